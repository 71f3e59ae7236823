// FieldScatPt: a scalar field with one value at every point of a scattered-point grid; there is
// no interpolation between the points. Text form: "nsd npoints 1" and one line per point with
// its coordinates and value.
#pragma once
#include "gen/FieldWithPtValues.h"
#include "gen/GridScatPt.h"
#include "la/Vec.h"

class FieldFunc;

class FieldScatPt : public FieldWithPtValues {
public:
  static constexpr const char* type_info = "FieldScatPt";

  explicit FieldScatPt(const char* name = nullptr) : FieldWithPtValues(name) {}
  FieldScatPt(GridScatPt& g, const char* name);
  ~FieldScatPt() override = default;

  void redim(GridScatPt& g, const char* name) { reallocate(g, name); }
  // Binds g (which must have points) and makes a new value vector of its size.
  void reallocate(GridScatPt& g, const char* name);
  void attach(Grid& g) override;
  // Value i becomes f at point i.
  FieldScatPt& operator=(const FieldFunc& f);
  // The values become a copy of v; a vector of another length is refused.
  void fill(const Vector_double& v);

  bool ok() const override;
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;
  double valuePt(const Ptv0ddouble& x, double t = 0) override;
  double valueNode(int i, double = 0) const override { return vals->operator()(i); }
  double& valueNode(int i) { return vals->operator()(i); }
  void fill(double a) override { vals->fill(a); }
  void add(double a) override { vals->add(a); }
  void mult(double a) override { vals->mult(a); }
  void apply(double (*f)(double)) override { vals->apply(f); }
  void add(Field& f, int p, double a) override;
  Field& scale() override;
  Field& unscale() override;
  void print(Os os) const override;
  // Reads the text form, replacing grid and values; data that ends early changes nothing.
  void scan(Is is);
  Grid* getGridBase() override { return gridH.getPtr(); }
  // Reads what unloadData writes; a count other than the grid's points is refused.
  void loadData(Is is) override;
  void unloadData(Os os) const override;
  const char* getInfo() const override { return type_info; }
  FieldScatPt* cast2FieldScatPt() const override { return const_cast<FieldScatPt*>(this); }

  double& valuePoint(int i) override { return vals->operator()(i); }
  double valuePoint(int i) const override { return vals->operator()(i); }
  Ptv0ddouble getPt(int i) const override { return grid().getPt(i); }
  int getNoNodes() const { return grid().getNoPoints(); }
  int getNoPoints() const override { return grid().getNoPoints(); }
  int getNoValues() const override { return vals.ok() ? vals->size() : 0; }
  GridWithPts& getGridWithPts() override { return grid(); }
  const GridWithPts& getGridWithPts() const override { return grid(); }
  Vector_double& valuesVec() override { return vals.getRef(); }
  const Vector_double& valuesVec() const override { return vals.getRef(); }
  GridScatPt& grid() { return gridH.getRef(); }
  const GridScatPt& grid() const { return gridH.getRef(); }
  Vec_double& values() { return vals.getRef(); }
  const Vec_double& values() const { return vals.getRef(); }
  Handle<Vec_double>& valuesHandle() { return vals; }

private:
  // The value scale acts on the value vector (attached when it was not).
  void attachValues();

  Handle_GridScatPt gridH;
  Handle<Vec_double> vals;
};

using Handle_FieldScatPt = Handle<FieldScatPt>;
extern template class VecSimplest<Handle_FieldScatPt>;
using VecSimplest_Handle_FieldScatPt = VecSimplest<Handle_FieldScatPt>;
