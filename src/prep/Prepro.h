// Prepro: a grid preprocessor: it owns a Geometry and a Partition of matching kinds, reads them
// from menu answers or text, and fills a finite-element grid from them in generateMesh.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "prep/Geometry.h"
#include "prep/Partition.h"

class Grid;
class GridFE;
class MenuSystem;
class PreproBox;
class PreproSupEl;
class PreproSupElSet;
class PreproGeomPack;
class PreproStdGeom;
class PreproLaplace;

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
};

using Handle_Prepro = Handle<Prepro>;
