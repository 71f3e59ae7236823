// GeometryTriangle: the geometry of the Triangle preprocessor: the base name of a Triangle
// ".poly" file that already exists ("filename=mytriangle").
#pragma once

#include "prep/Geometry.h"

class GeometryTriangle : public Geometry {
public:
  ~GeometryTriangle() override = default;
  // A non-empty file name.
  bool ok() const override { return !filename.empty(); }
  // Not offered (fatal).
  void print(Os os) const override;
  // Skips past the next '=' and reads one word as the file name.
  void scan(Is is) override;

  String filename;
};
