// FieldLattice: the finite-difference scalar field, one real value at every point of a lattice,
// kept in a multi-index array indexed by the lattice's own point indices (optionally widened by
// ghost layers), evaluated anywhere by multilinear interpolation.
#pragma once
#include "bt/CharPack.h"
#include "fdm/GridLattice.h"
#include "gen/FieldWithPtValues.h"
#include "la/ArrayGenSel.h"
#include "templates/VecSimplest.h"

class FieldFunc;

class FieldLattice : public FieldWithPtValues {
public:
  static constexpr const char* type_info = "FieldLattice";

  // No grid, no values.
  FieldLattice() = default;
  // Plain storage on g, values 0.
  FieldLattice(const GridLattice& g, const char* name);
  // Plain storage with a copy of a's shape, base and values.
  FieldLattice(const GridLattice& g, ArrayGen_double& a, const char* name);
  // The field uses a itself.
  FieldLattice(const GridLattice& g, ArrayGenSel_double& a, const char* name);
  // Storage over the lattice's index box widened by ghostLayers on every side, values 0.
  FieldLattice(const GridLattice& g, int ghostLayers, const char* name);
  // Storage for one component of a staggered lattice (a private copy of a staggered grid when
  // makeGridCopy is set).
  FieldLattice(const GridLattice& g, GridLattice::Component c, const char* name,
               bool makeGridCopy = true);
  FieldLattice(const GridLattice& g, GridLattice::Component c, int ghostLayers, const char* name,
               bool makeGridCopy = true);
  ~FieldLattice() override = default;

  // Each returns true when fresh storage was made, false when a given array is copied or used.
  bool redim(const GridLattice& g, const char* name);
  bool redim(const GridLattice& g, const ArrayGen_double& a, const char* name);
  bool redim(const GridLattice& g, ArrayGenSel_double& a, const char* name);
  bool redim(const GridLattice& g, int ghostLayers, const char* name);
  bool redim(const GridLattice& g, GridLattice::Component c, const char* name,
             bool makeGridCopy = true);
  bool redim(const GridLattice& g, GridLattice::Component c, int ghostLayers, const char* name,
             bool makeGridCopy = true);
  // Storage on the other field's grid, no ghost layers.
  bool redim(const FieldLattice& other, const char* name);

  // --- access
  GridLattice& grid() { return gridH.getRef(); }
  const GridLattice& grid() const { return gridH.getRef(); }
  ArrayGenSel_double& values() { return vals.getRef(); }
  const ArrayGenSel_double& values() const { return vals.getRef(); }
  // The value array as a plain multi-index array (warns for a field with ghost layers).
  ArrayGen_double& values0();
  const ArrayGen_double& values0() const;
  bool empty() const { return !gridH.ok() || !vals.ok(); }
  bool ghostBoundary() const { return ghost != 0; }
  int fictBoundary() const { return ghost; }
  int getNoSpaceDim() const { return nsd; }

  double& valueIndex(const Ptv0dint& index);
  double valueIndex(const Ptv0dint& index) const;
  double& valueIndex(int i) { return (*vals)(i); }
  double valueIndex(int i) const { return (*vals)(i); }
  double& valueIndex(int i, int j) { return (*vals)(i, j); }
  double valueIndex(int i, int j) const { return (*vals)(i, j); }
  double& valueIndex(int i, int j, int k) { return (*vals)(i, j, k); }
  double valueIndex(int i, int j, int k) const { return (*vals)(i, j, k); }
  // The entry at the whole index (x - indexBase) of a staggered lattice, per direction.
  double& valueIndex(double x) { return (*vals)(shifted(1, x)); }
  double valueIndex(double x) const { return (*vals)(shifted(1, x)); }
  double& valueIndex(double x, double y) { return (*vals)(shifted(1, x), shifted(2, y)); }
  double valueIndex(double x, double y) const { return (*vals)(shifted(1, x), shifted(2, y)); }
  double& valueIndex(double x, double y, double z) {
    return (*vals)(shifted(1, x), shifted(2, y), shifted(3, z));
  }
  double valueIndex(double x, double y, double z) const {
    return (*vals)(shifted(1, x), shifted(2, y), shifted(3, z));
  }

  // --- values and arithmetic
  void fill(double a) override { values().fill(a); }
  void add(double a) override { values().add(a); }
  void mult(double a) override { values().mult(a); }
  void apply(double (*f)(double)) override { values().apply(f); }
  void add(Field& f, int p, double c) override;
  // Every lattice point gets f(x, t); ghost entries are left as they are.
  void fill(const FieldFunc& f, double t);
  FieldLattice& operator=(const FieldFunc& f);
  FieldLattice& operator=(const FieldLattice& f);
  // Copies a into the value array; arrays of another length are refused.
  void value(const ArrayGenSel_double& a);
  void copyWithoutGhostBoundary(const FieldLattice& f);
  // Swaps the value arrays of the two fields (each keeps its value scale on its new array).
  void exchangeValues(FieldLattice& other);
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;

  // --- evaluation (the time is not used)
  bool ok() const override;
  double valuePt(const Ptv0ddouble& x, double t = 0) override;
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = 0) override;
  // Inside an element: the point forms at the element's global evaluation point (a scaled field
  // is reported and evaluated unscaled).
  double valueFEM(const FiniteElement& fe, double t = 0) override;
  void derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t = 0) override;

  // --- grid and scaling
  void attach(Grid& g) override;
  Grid* getGridBase() override { return gridH.getPtr(); }
  Field& scale() override;
  Field& unscale() override;

  // --- stored, packed and printed forms
  void print(Os os) const override;
  void scan(Is is);
  void loadData(Is is) override;
  void unloadData(Os os) const override;
  void pack(CharPack& cp);
  void unpack(CharPack& cp, int nbytes);

  // --- fields with point values
  const char* getInfo() const override { return type_info; }
  FieldLattice* cast2FieldLattice() const override { return const_cast<FieldLattice*>(this); }
  double& valuePoint(int n) override { return (*vals)(grid().single2multiple(n, true)); }
  double valuePoint(int n) const override { return (*vals)(grid().single2multiple(n, true)); }
  Ptv0ddouble getPt(int n) const override { return grid().getPt(grid().single2multiple(n, true)); }
  int getNoPoints() const override { return grid().getNoPoints(); }
  int getNoValues() const override { return vals.ok() ? vals->size() : 0; }
  GridWithPts& getGridWithPts() override { return grid(); }
  const GridWithPts& getGridWithPts() const override { return grid(); }
  Vector_double& valuesVec() override { return values(); }
  const Vector_double& valuesVec() const override { return values(); }

private:
  // Plain storage on g (a copy of *a when given).
  bool reallocate(const GridLattice& g, const ArrayGen_double* a, const char* name);
  // Index-set storage on g: *a itself when given, otherwise a fresh array over the lattice's
  // index box widened by the ghost layers.
  bool reallocate(const GridLattice& g, ArrayGenSel_double* a, GridLattice::Component c,
                  int ghostLayers, const char* name, bool makeGridCopy);
  // Reports an array a that does not match the lattice in count of indices, lengths or base.
  void checkArray(const GridLattice& g, const ArrayGen_double& a) const;
  // The array matches the lattice in count of indices, lengths and base (nothing reported).
  static bool arrayFits(const GridLattice& g, const ArrayGen_double& a);
  // The array's lower index and number of indices in direction d (its index set's when bound).
  static void arrayRange(const ArrayGenSel_double& a, int d, int& lo, int& count);
  // The array's lower indices and numbers of indices in the nd directions.
  static void arrayShape(const ArrayGen_double& a, int nd, Ptv0dint& lo, Ptv0dint& count);
  // Whole index of direction d for the (possibly half) lattice index x.
  int shifted(int d, double x) const { return static_cast<int>(x - grid().indexBase(d)); }
  // The index lies within the value array.
  bool inArray(const Ptv0dint& index) const;
  // The value scale acts on the value array (attached again, with a warning, when it was not).
  void attachValues(const char* where);

  int nsd = 0;
  Handle_GridLattice gridH;
  Handle<ArrayGenSel_double> vals;
  int ghost = 0;
};

using Handle_FieldLattice = Handle<FieldLattice>;
extern template class VecSimplest<Handle_FieldLattice>;
using VecSimplest_Handle_FieldLattice = VecSimplest<Handle_FieldLattice>;
