// PointInterpolation: a field's values at fixed points, for outputs that evaluate the same points
// at every step. Each point's element is found in the field's grid once, with the basis
// functions' values there; each later value is a weighted sum of the field's nodal values, with
// no search and no element context (the sum FieldFE::valuePt forms, in the same order).
#pragma once

#include <vector>

#include "templates/Ptv.h"

class FieldFE;

class PointInterpolation {
public:
  // The value of a point the field's grid does not hold.
  static constexpr double noValue = -99999;

  // Finds the points in the field's grid (replacing any points found before); a point outside
  // the grid's box is outside without a search (and without the search's report). False, with
  // no points kept, when the field's basis functions are not those of its nodal values (the mixed
  // mapping of vector side elements): such a field is evaluated by valuePt.
  bool bind(FieldFE& field, const std::vector<Ptv0ddouble>& points);
  int size() const { return static_cast<int>(start.size()) - 1; }
  // The value at point i (0-based) of a field on the grid and basis of the field bound.
  double value(const FieldFE& field, int i) const;

private:
  std::vector<int> start{0}; // point i's weights are [start[i], start[i + 1]); none: outside
  std::vector<int> index;    // 1-based positions in the field's nodal values
  std::vector<double> weight;
};
