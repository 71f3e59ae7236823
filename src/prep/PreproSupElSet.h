// PreproSupElSet: meshes every super element of a set with PreproSupEl, merges the nodes that
// coincide (within the comparison tolerance) and numbers the result into one grid: nodes
// without boundary indicators first. Also writes a grid of nine-node quadrilaterals as a pair
// of set files, one super element per element.
#pragma once

#include "prep/GeometrySupElSet.h"
#include "prep/PartitionSupElSet.h"
#include "prep/Prepro.h"

class GridFE;

class PreproSupElSet : public Prepro {
public:
  static constexpr const char* type_info = "PreproSupElSet";

  PreproSupElSet();
  PreproSupElSet(GeometrySupElSet& g, PartitionSupElSet& p);
  PreproSupElSet(const PreproSupElSet&);
  PreproSupElSet& operator=(const PreproSupElSet&);
  ~PreproSupElSet() override = default;

  bool ok() const override;
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom.getRef(); }
  Geometry& geometry() override { return geom.getRef(); }
  const Partition& partition() const override { return part.getRef(); }
  Partition& partition() override { return part.getRef(); }
  const GeometrySupElSet& geometrySupElSet() const { return geom.getRef(); }
  GeometrySupElSet& geometrySupElSet() { return geom.getRef(); }
  const PartitionSupElSet& partitionSupElSet() const { return part.getRef(); }
  PartitionSupElSet& partitionSupElSet() { return part.getRef(); }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  // The same for the two answers given; a refusal names the file an answer names.
  void scanAnswers(const String& geometry, const String& partition);
  const char* getInfo() const override { return type_info; }
  PreproSupElSet* cast2PreproSupElSet() const override { return const_cast<PreproSupElSet*>(this); }

  // Meshes and glues the super elements into grid (untouched when a super element fails).
  void generateGmesh(GeometrySupElSet& geo, PartitionSupElSet& part, GridFE& grid);
  // Every super element divided 2 x 2 (x 2) into elements of its own type.
  void generateSupElSetMesh(GeometrySupElSet& geo, GridFE& grid);
  // basename.geom and basename.part: one eight-node super element, divided 4 x 4 into
  // four-node quadrilaterals, per nine-node element of the grid.
  static void writeGridInSupelFormat(GridFE& grid, const String& basename);

private:
  Handle_GeometrySupElSet geom;
  Handle_PartitionSupElSet part;
};
