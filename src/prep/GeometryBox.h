// GeometryBox: an axis-parallel box in one, two or three dimensions, the domain of the box
// preprocessor; text form "d=2 [0,1]x[0,2]" (the key before '=' and words between d and the
// first interval, as in "d=2, domain: [0,1]x[0,2]", are free).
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
  // Reads "d=2 [0,1]x[0,2]" whole: d intervals of two numbers joined by 'x', nothing after them.
  // A text that breaks off or goes on, or an interval that is reversed or empty (lower >=
  // upper), is reported and leaves the geometry as it was.
  void scan(Is is) override;
  // The same, leaving what follows the last interval unread (a shape's values after its box);
  // false after a report.
  bool scanBox(Is is);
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
