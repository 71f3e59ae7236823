// PreproSupEl: the super-element preprocessor: lays a graded lattice over the reference square
// or cube, maps it through the super element's own geometry functions and connects the points
// into elements of the partition's type (quadrilaterals, triangles, hexahedra, tetrahedra).
#pragma once

#include "prep/GeometrySupEl.h"
#include "prep/PartitionSupEl.h"
#include "prep/Prepro.h"

class GridFE;

class PreproSupEl : public Prepro {
public:
  static constexpr const char* type_info = "PreproSupEl";

  // A new default geometry and partition.
  PreproSupEl();
  // Holds the given objects (shared, not copied).
  PreproSupEl(GeometrySupEl& g, PartitionSupEl& p);
  PreproSupEl(const PreproSupEl&);
  PreproSupEl& operator=(const PreproSupEl&);
  ~PreproSupEl() override = default;

  bool ok() const override;
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom.getRef(); }
  Geometry& geometry() override { return geom.getRef(); }
  const Partition& partition() const override { return part.getRef(); }
  Partition& partition() override { return part.getRef(); }
  const GeometrySupEl& geometry_SE() const { return geom.getRef(); }
  GeometrySupEl& geometry_SE() { return geom.getRef(); }
  const PartitionSupEl& partition_SE() const { return part.getRef(); }
  PartitionSupEl& partition_SE() { return part.getRef(); }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  const char* getInfo() const override { return type_info; }
  PreproSupEl* cast2PreproSupEl() const override { return const_cast<PreproSupEl*>(this); }

  // The reference lattice of (nx+1)(ny+1) points on [-1,1]^2: index (ny+1 x nx+1) gets each
  // point's number, coor its coordinates; inner points first, then the boundary anticlockwise
  // from the lower left corner.
  static void makeFullNodeMat(int nx, double dx, int ny, double dy, Mat_double& coor,
                              MatSimple_int& index);
  // Sizes the grid and places every lattice point of makeFullNodeMat as the node of its number.
  static void makeNodeGrid(const GeometrySupEl& geo, const PartitionSupEl& part,
                           MatSimple_int& index, GridFE& grid, int nne);
  // Marks the nodes of the lattice edges with the indicators of the super element's sides.
  static void putBound2Grid(const GeometrySupEl& geo, MatSimple_int& index, GridFE& grid);
  // Every component of x graded in [-1,1] by the grading of its direction.
  static void calcGrading(const Ptv0ddouble& grading, Ptv0ddouble& x);

  static void generateB4n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateB8n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateB9n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateT3n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateT6n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateB8n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateB20n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateB27n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);
  static void generateT4n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid);

private:
  Handle_GeometrySupEl geom;
  Handle_PartitionSupEl part;
};
