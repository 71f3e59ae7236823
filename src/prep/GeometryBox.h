// GeometryBox: an axis-parallel box in one, two or three dimensions, the domain of the box
// preprocessor; text form "d=2 [0,1]x[0,2]" (words between the numbers are free).
#pragma once

#include "bt/String.h"
#include "prep/Geometry.h"
#include "templates/Ptv.h"

class GeometryBox : public Geometry {
public:
  static constexpr const char* type_info = "GeometryBox";

  GeometryBox() = default;
  GeometryBox(const GeometryBox& g);
  GeometryBox& operator=(const GeometryBox&);
  ~GeometryBox() override = default;

  // Resizes both corners; true when d differs from the old dimension.
  bool redim(int d);
  bool ok() const override { return nsd > 0 && lower.ok() && upper.ok(); }
  void print(Os os) const override;
  String print() const;
  // Reads "d=2 [0,1]x[0,2]". A text that breaks off, or an interval that is reversed or empty
  // (lower >= upper), is reported and leaves the geometry as it was.
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  GeometryBox* cast2GeometryBox() const override { return const_cast<GeometryBox*>(this); }

  int getNoSpaceDim() const { return nsd; }
  double getMin(int i) const { return lower(i); }
  double getMax(int i) const { return upper(i); }
  void setBox(int i, double min, double max) {
    lower(i) = min;
    upper(i) = max;
  }

private:
  int nsd = 0;
  Ptv0ddouble lower, upper;
};

using Handle_GeometryBox = Handle<GeometryBox>;
