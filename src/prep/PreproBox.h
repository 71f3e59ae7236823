// PreproBox: the box preprocessor: a structured grid over an axis-parallel box in one to three
// dimensions, graded per direction, of box elements of any tensor-product order, or of
// triangles, tetrahedra or prisms made by splitting the boxes.
#pragma once

#include "prep/GeometryBox.h"
#include "prep/PartitionBox.h"
#include "prep/Prepro.h"

class GridFE;

class PreproBox : public Prepro {
public:
  static constexpr const char* type_info = "PreproBox";

  // A new empty geometry and partition.
  PreproBox();
  // Holds the given objects (shared, not copied).
  PreproBox(GeometryBox& g, PartitionBox& p);
  ~PreproBox() override = default;

  bool ok() const override;
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom.getRef(); }
  Geometry& geometry() override { return geom.getRef(); }
  const Partition& partition() const override { return part.getRef(); }
  Partition& partition() override { return part.getRef(); }
  const GeometryBox& geometryBox() const { return geom.getRef(); }
  GeometryBox& geometryBox() { return geom.getRef(); }
  const PartitionBox& partitionBox() const { return part.getRef(); }
  PartitionBox& partitionBox() { return part.getRef(); }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  const char* getInfo() const override { return type_info; }
  PreproBox* cast2PreproBox() const override { return const_cast<PreproBox*>(this); }

  // The box mesh alone, without splitting.
  void generateBoxMesh(GridFE& grid);
  // Maps a uniformly spaced x in [a,b] into [a,b]: g > 0 crowds the nodes towards both ends
  // (g > 1) or the middle (g < 1), g < 0 towards b (|g| > 1) or a (|g| < 1).
  static double meshGrading1D(double x, double a, double b, double g);
  // Every quadrilateral into two triangles along its shorter diagonal (the second one when
  // both are equally long), every hexahedron of a lattice grid into six (sixTetrahedra) or five
  // tetrahedra.
  static void box2triangle(GridFE& grid, bool sixTetrahedra);
  // Every 8-node hexahedron into two prisms.
  static void box2prism(GridFE& grid);

private:
  Handle_GeometryBox geom;
  Handle_PartitionBox part;
};
