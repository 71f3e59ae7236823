// FieldFV: the scalar finite-volume field, one value per dof (computational node of a volume or
// of a boundary face) of a GridFV; stored in simres datasets as its value vector, and turned
// into a nodal finite-element field on the grid's finite-element grid for plotting.
#pragma once

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "fvm/GridFV.h"
#include "gen/FieldWithPtValues.h"
#include "la/Vec.h"
#include "templates/Ptv.h"
#include "templates/VecSimplest.h"

class FieldFE;
class FieldFunc;

class FieldFV : public FieldWithPtValues {
public:
  static constexpr const char* type_info = "FieldFV";

  FieldFV();
  // Zero values, one per dof of grid.
  FieldFV(const GridFV& grid, const char* name);
  // The values are the given vector (shared: changing one changes the other).
  FieldFV(const GridFV& grid, Vec_double& values, const char* name);
  // Refused: fields are passed by reference or handle (ends the run).
  FieldFV(const FieldFV& f);
  ~FieldFV() override;

  // --- dimensions (true when new value storage was made)
  bool redim(const GridFV& grid, const char* name);
  bool redim(const GridFV& grid, const Vec_double& values, const char* name);
  // Fresh zero values on f's grid.
  bool redim(const FieldFV& f, const char* name);
  // g must be a GridFV in order: fresh zero values on it.
  void attach(Grid& g) override;
  // No grid or no values.
  bool empty() const { return !grid_.ok() || !values_.ok(); }
  bool ok() const override;

  // --- assignment and filling
  // A copy of f's values (fresh storage on f's grid when the lengths differ); f's name when this
  // field has none. A field that is not in order ends the run.
  FieldFV& operator=(const FieldFV& f);
  FieldFV& operator=(const FieldFunc& f);
  // Every dof's value: the function at the dof's coordinates and time t.
  void fill(const FieldFunc& f, double t);
  void fill(double a) override;
  void add(double a) override;
  void mult(double a) override;
  void apply(double (*f)(double)) override;
  // Does nothing (finite-volume fields take no sums of other fields).
  void add(Field& f, int p, double c) override;
  // Swaps the value vectors (each field keeps its grid).
  void exchangeValues(FieldFV& other);

  // --- values (indices one-based, not checked); times are not used
  double& valueDof(int i) { return (*values_)(i); }
  double valueDof(int i) const { return (*values_)(i); }
  double& valuePoint(int i) override { return (*values_)(i); }
  double valuePoint(int i) const override { return (*values_)(i); }
  double& valueNode(int i, double) { return (*values_)(i); }
  double valueNode(int i, double t = 0) const override;
  Ptv0ddouble getPt(int i) const override;
  int getNoPoints() const override { return grid_.ok() ? grid_->getNoDofs() : 0; }
  int getNoValues() const override { return values_.ok() ? values_->size() : 0; }
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;
  // Finite-volume fields have no point evaluation: both end the run.
  double valuePt(const Ptv0ddouble& x, double t = 0) override;
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = 0) override;

  // --- access
  GridFV& grid() { return grid_.getRef(); }
  const GridFV& grid() const { return grid_.getRef(); }
  Vec_double& values() { return values_.getRef(); }
  const Vec_double& values() const { return values_.getRef(); }
  Vector_double& valuesVec() override { return values_.getRef(); }
  const Vector_double& valuesVec() const override { return values_.getRef(); }
  GridWithPts& getGridWithPts() override { return grid_.getRef(); }
  const GridWithPts& getGridWithPts() const override { return grid_.getRef(); }
  Grid* getGridBase() override { return grid_.getPtr(); }

  // --- conversion to nodal values on the grid's finite-element grid
  // fe becomes "field_fe" on that grid: the values themselves on a vertex-centred (CVFE) grid,
  // else per node i the value of volume i (getVol2ElmValue); nodes past the volumes keep 0.
  void fieldFV2FieldFE(FieldFE& fe);
  // The value for node i from volume i: its own value, the value of its one boundary face, or
  // the inverse-distance mean (seen from node i) of its dof and its boundary faces' dofs.
  double getVol2ElmValue(int i);
  // The inverse-distance mean of the boundary-face dofs at boundary vertex v; false (value
  // untouched) where fewer than two boundary faces meet.
  bool getBoVertexValue(int v, double& value);

  // --- text and stored record
  // The grid file, then the values under "Finite volume field "<name>", point values".
  void print(Os os) const override;
  // Reads a grid file and its values; the field takes them only when both were read whole.
  void scan(Is is);
  // The value vector alone (the dataset stores the grid apart).
  void unloadData(Os os) const override;
  // A record of exactly one value per dof of the field's grid replaces the values; any other
  // record is reported and leaves them as they were.
  void loadData(Is is) override;
  // Values by the field's scale, coordinates by the grid's.
  Field& scale() override;
  Field& unscale() override;

  const char* getInfo() const override { return type_info; }
  FieldFV* cast2FieldFV() const override { return const_cast<FieldFV*>(this); }

private:
  bool reallocate(const GridFV& grid, const Vec_double* values, const char* name);
  // The finite-element grid in order, or null after the fatal error at where.
  GridFE* checkedGridFE(const char* where);

  Handle_GridFV grid_;
  Handle<Vec_double> values_;
};

using Handle_FieldFV = Handle<FieldFV>;

extern template class VecSimplest<Handle_FieldFV>;
using VecSimplest_Handle_FieldFV = VecSimplest<Handle_FieldFV>;
