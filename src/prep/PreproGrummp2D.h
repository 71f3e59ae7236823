// PreproGrummp2D: a 2D triangle grid from GRUMMP's mesher gmp_tri.exe, started without a shell
// as "gmp_tri.exe -i <base> -q <quality> -s <scale> -g <1|0>": a new mesh of the boundary in
// <base>.poly, or the refinement of the mesh in <base>.mesh; the mesher leaves <base>.grid,
// which is read into the grid and removed. A missing input or a failed run leaves the grid as
// it was.
#pragma once

#include "prep/GeometryGrummp2D.h"
#include "prep/PartitionGrummp2D.h"
#include "prep/Prepro.h"

class PreproGrummp2D : public Prepro {
public:
  static constexpr const char* type_info = "PreproGrummp2D";

  PreproGrummp2D() = default;
  ~PreproGrummp2D() override = default;

  // The file names and the options are set.
  bool ok() const override { return geom.ok() && part.ok(); }
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom; }
  Geometry& geometry() override { return geom; }
  const Partition& partition() const override { return part; }
  Partition& partition() override { return part; }
  const GeometryGrummp2D& geometryGrummp2d() const { return geom; }
  GeometryGrummp2D& geometryGrummp2d() { return geom; }
  const PartitionGrummp2D& partitionGrummp2d() const { return part; }
  PartitionGrummp2D& partitionGrummp2d() { return part; }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  // Reads "gmp geom" and "gmp part"; both must be two-dimensional.
  void scan(MenuSystem& menu) override;
  const char* getInfo() const override { return type_info; }
  virtual void print(Os os) const;
  PreproGrummp2D* cast2PreproGrummp2D() const override { return const_cast<PreproGrummp2D*>(this); }
  // The words of the last mesher run.
  const String& lastCommand() const { return command; }

private:
  GeometryGrummp2D geom;
  PartitionGrummp2D part;
  String command;
};
