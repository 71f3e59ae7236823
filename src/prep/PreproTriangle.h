// PreproTriangle: meshes a 2D region with linear triangles by the outside mesher Triangle:
// runs "triangle <switches> in" on a copy of the existing file <name>.poly in a folder of the
// run's own, then the converter "trimport in", which leaves the grid file in.grid there; that
// file is read into the grid, and the folder is removed whatever the outcome. Both programs are
// started without a shell; when shell commands are deferred, their command lines go to the case's
// ".unix" script and no grid is made now. A failed run leaves the grid as it was.
#pragma once

#include <functional>
#include <string>

#include "prep/GeometryTriangle.h"
#include "prep/PartitionTriangle.h"
#include "prep/Prepro.h"

class PreproTriangle : public Prepro {
public:
  static constexpr const char* type_info = "PreproTriangle";

  PreproTriangle() = default;
  ~PreproTriangle() override = default;

  // Both descriptions are ok.
  bool ok() const override { return geom.ok() && part.ok(); }
  void generateMesh(Grid& grid) override;
  // What puts the region into the file base + ".poly" (false with why when it could not).
  using RegionWriter = std::function<bool(const std::string& base, std::string& why)>;
  // Meshes the region put writes, in a folder of the run's own (base is a name in it), with the
  // partition's switches; the mesher's reports name the region's file shownBase + ".poly".
  void meshRegion(const RegionWriter& put, const String& shownBase, Grid& grid);
  const Geometry& geometry() const override { return geom; }
  Geometry& geometry() override { return geom; }
  const Partition& partition() const override { return part; }
  Partition& partition() override { return part; }
  const GeometryTriangle& geometryTriangle() const { return geom; }
  GeometryTriangle& geometryTriangle() { return geom; }
  const PartitionTriangle& partitionTriangle() const { return part; }
  PartitionTriangle& partitionTriangle() { return part; }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  // Reads the answers "Triangle geometry" and "Triangle partition".
  void scan(MenuSystem& menu) override;
  const char* getInfo() const override { return type_info; }
  PreproTriangle* cast2PreproTriangle() const override { return const_cast<PreproTriangle*>(this); }

private:
  GeometryTriangle geom;
  PartitionTriangle part;
};
