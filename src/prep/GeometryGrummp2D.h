// GeometryGrummp2D: the geometry of the GRUMMP preprocessor: the dimension (2) and the base
// name of GRUMMP's files: <base>.poly (the boundary), <base>.mesh (a mesh to refine) and
// <base>.grid (the result) ("d=2 basename=mypoly").
#pragma once

#include "prep/Geometry.h"

class GeometryGrummp2D : public Geometry {
public:
  ~GeometryGrummp2D() override = default;
  // The three file names are set.
  bool ok() const override;
  // The dimension and the base name (nothing while the dimension is 0).
  void print(Os os) const override;
  // "=" and the dimension (must be 2), then "=" and the base name (cut at its first '.').
  void scan(Is is) override;

  int nsd = 2;
  String basename, polyfile, meshfile, gridfile;
};
