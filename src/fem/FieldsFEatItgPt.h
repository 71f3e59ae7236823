// FieldsFEatItgPt: a vector of values at every integration point of every element of a grid
// (gradients, fluxes, quantities a simulator derives point by point), the form from which nodal
// fields are smoothed and element means are taken.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "la/ArrayGen.h"
#include "templates/Ptv.h"
#include "templates/VecSort.h"

class ElmItgRules;
class FEM;
class Field;
class FieldFE;
class FiniteElement;
class GridFE;

class FieldsFEatItgPt : public HandleId {
public:
  // The name is not stored.
  explicit FieldsFEatItgPt(const char* name = nullptr);
  ~FieldsFEatItgPt() override;
  FieldsFEatItgPt(const FieldsFEatItgPt&) = delete;
  // Sizes, values and points of src; shares its element context, rules and grid.
  FieldsFEatItgPt& operator=(const FieldsFEatItgPt& src);

  // Values (elements x points x components), zero when the size changed; with point_dims > 0
  // also the point coordinates. True when the values changed size.
  bool redim(int elements, int points, int components, int point_dims);

  // factor * k * grad u at the points of the rule (type, relative order) of every element of u's
  // grid; k (evaluated at time t) may be null.
  void gradient(const FieldFE& u, NumItgPoints type, int relative_order, Field* k, double factor,
                double t, bool store_points);
  // What fem.derivedQuantitiesAtItgPt gives at every point of every element of grid.
  void derivedQuantitiesAtItgPt(FEM& fem, GridFE& grid, int components, NumItgPoints type,
                                int relative_order, bool store_points);

  // The global coordinates of point i of element e.
  Ptv0ddouble getItgPt(int e, int i) const;
  GridFE& grid();
  const GridFE& grid() const;
  bool hasGrid() const { return grid_.ok(); }
  void detach();

  // --- the stored data
  int getNoElms() const { return nel; }
  // The largest number of points in an element, and element e's own.
  int getNoItgPts() const { return max_points; }
  int getNoItgPts(int e) const { return counts.size() > 0 ? counts(e) : max_points; }
  int getNoFields() const { return ncomp; }
  double value(int e, int i, int c) const { return (*values_)(e, i, c); }
  double& value(int e, int i, int c) { return (*values_)(e, i, c); }
  bool hasValues() const { return values_.ok(); }
  const ArrayGen_double& values() const { return values_.getRef(); }
  bool hasPoints() const { return points_.ok(); }
  NumItgPoints getPointType() const { return point_type; }
  int getRelativeOrder() const { return relative_order; }
  // The per-element point counts (empty when every element has the largest number).
  const VecSort_int& getPointCounts() const { return counts; }

private:
  // The shared sweep over every point of every element of g; at_point(fe, e, i) stores the
  // values of point i of element e.
  template <class AtPoint>
  void sweep(GridFE& g, int components, NumItgPoints type, int relative_order, bool store_points,
             AtPoint at_point);

  Handle<ArrayGen_double> values_;
  mutable Handle<FiniteElement> fe_;
  Handle<ElmItgRules> rules_;
  Handle<GridFE> grid_;
  NumItgPoints point_type = GAUSS_POINTS;
  int relative_order = -1;
  int nel = 0;
  int max_points = 0;
  int ncomp = 0;
  int point_dims = 0;
  Handle<ArrayGen_double> points_;
  VecSort_int counts;
};

using Handle_FieldsFEatItgPt = Handle<FieldsFEatItgPt>;
