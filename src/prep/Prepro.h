// Prepro: a grid preprocessor: it owns a Geometry and a Partition of matching kinds, reads them
// from menu answers or text, and fills a finite-element grid from them in generateMesh.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "prep/Geometry.h"
#include "prep/Partition.h"

class FieldFE;
class Grid;
class GridFE;
class MenuSystem;
class PreproBox;
class PreproSupEl;
class PreproSupElSet;
class PreproGeomPack;
class PreproStdGeom;
class PreproLaplace;
class PreproTriangle;
class PreproGrummp2D;

class Prepro : public virtual HandleId {
public:
  static constexpr const char* type_info = "Prepro";
  ~Prepro() override = default;

  // Ready for generateMesh.
  virtual bool ok() const = 0;
  // Overwrites the grid (which must be a GridFE) with the generated one.
  virtual void generateMesh(Grid& grid) = 0;
  virtual const Geometry& geometry() const = 0;
  virtual Geometry& geometry() = 0;
  virtual const Partition& partition() const = 0;
  virtual Partition& partition() = 0;
  // The preprocessor's menu items, and reading their answers into geometry and partition.
  virtual void define(MenuSystem&, int) {}
  virtual void scan(MenuSystem&) {}
  virtual const char* getInfo() const { return type_info; }
  virtual PreproBox* cast2PreproBox() const { return nullptr; }
  virtual PreproSupEl* cast2PreproSupEl() const { return nullptr; }
  virtual PreproSupElSet* cast2PreproSupElSet() const { return nullptr; }
  virtual PreproGeomPack* cast2PreproGeomPack() const { return nullptr; }
  virtual PreproStdGeom* cast2PreproStdGeom() const { return nullptr; }
  virtual PreproLaplace* cast2PreproLaplace() const { return nullptr; }
  virtual PreproTriangle* cast2PreproTriangle() const { return nullptr; }
  virtual PreproGrummp2D* cast2PreproGrummp2D() const { return nullptr; }

  // --- tools for finished grids (a node is interior when it carries no indicator)
  // passes times, every interior node to the mean of itself and its coupled nodes.
  static void smooth(GridFE& grid, int passes);
  // solid := flat (linear triangles) extruded into layers of prisms or tetrahedra between the
  // heights bottom and top (fields on flat, or constants), graded in height unless grading is
  // 1; with layerIndicators one more indicator per layer of nodes.
  static void triang2PrismOrTetra(GridFE& flat, GridFE& solid, FieldFE& bottom, FieldFE& top,
                                  int layers, bool tetrahedra, double grading,
                                  bool layerIndicators);
  static void triang2PrismOrTetra(GridFE& flat, GridFE& solid, double bottom, double top,
                                  int layers, bool tetrahedra, double grading,
                                  bool layerIndicators);
  static void triangle2prism(GridFE& flat, GridFE& solid, FieldFE& bottom, FieldFE& top, int layers,
                             double grading, bool layerIndicators) {
    triang2PrismOrTetra(flat, solid, bottom, top, layers, false, grading, layerIndicators);
  }
  static void triangle2prism(GridFE& flat, GridFE& solid, double bottom, double top, int layers,
                             double grading, bool layerIndicators) {
    triang2PrismOrTetra(flat, solid, bottom, top, layers, false, grading, layerIndicators);
  }
  static void triangle2tetra(GridFE& flat, GridFE& solid, FieldFE& bottom, FieldFE& top, int layers,
                             double grading, bool layerIndicators) {
    triang2PrismOrTetra(flat, solid, bottom, top, layers, true, grading, layerIndicators);
  }
  static void triangle2tetra(GridFE& flat, GridFE& solid, double bottom, double top, int layers,
                             double grading, bool layerIndicators) {
    triang2PrismOrTetra(flat, solid, bottom, top, layers, true, grading, layerIndicators);
  }
  // Every interior node moved in every direction by up to percent/(100 d) of the smallest
  // element size in that direction, at random (the simple uniform generator, seed truncated).
  static void randomNodePerturbation(GridFE& grid, int percent, double seed);
};

using Handle_Prepro = Handle<Prepro>;
