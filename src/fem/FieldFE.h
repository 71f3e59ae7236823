// FieldFE: the scalar finite-element field, one value per degree of freedom of a basis-function
// grid over a finite-element grid; evaluated inside an element through a FiniteElement (with
// the element's local values cached between points), in an element at a local point and at any
// point by a grid search; its stored record is the value vector. On a lattice grid the values are
// also seen as a multi-index array over the lattice points (the same storage).
#pragma once

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"
#include "gen/FieldWithPtValues.h"
#include "la/ArrayGen.h"
#include "la/Vec.h"
#include "templates/Ptv.h"

class FieldFunc;
class FieldLattice;
class MxMapping;

class FieldFE : public FieldWithPtValues {
public:
  static constexpr const char* type_info = "FieldFE";

  FieldFE();
  FieldFE(const GridFE& grid, const char* name);
  FieldFE(const GridFE& grid, const Vec_double& values, const char* name);
  FieldFE(const BasisFuncGrid& bfg, const char* name);
  FieldFE(const BasisFuncGrid& bfg, const Vec_double& values, const char* name);
  // Refused: fields are passed by reference or handle (ends the run).
  FieldFE(const FieldFE& f);
  ~FieldFE() override;

  // --- dimensions
  bool redim(const GridFE& grid, const char* name);
  bool redim(const FieldFE& other, const char* name);
  bool redim(const GridFE& grid, const Vec_double& values, const char* name);
  bool redim(const BasisFuncGrid& bfg, const char* name);
  bool redim(const BasisFuncGrid& bfg, const Vec_double& values, const char* name);
  bool compatible(const GridFE& grid) const;
  void attach(Grid& g) override;
  bool update();
  bool empty() const;

  // --- access
  GridFE& grid() { return mesh.getRef(); }
  const GridFE& grid() const { return mesh.getRef(); }
  BasisFuncGrid& grid4basisFunc() { return bfnodes.getRef(); }
  const BasisFuncGrid& grid4basisFunc() const { return bfnodes.getRef(); }
  Vec_double& values() { return nodal_values.getRef(); }
  const Vec_double& values() const { return nodal_values.getRef(); }
  GridWithPts& getGridWithPts() override { return mesh.getRef(); }
  const GridWithPts& getGridWithPts() const override { return mesh.getRef(); }
  // The grid the field is stored with: the geometry grid when the basis is isoparametric
  // (it holds nothing of its own), else the basis-function grid.
  Grid* getGridBase() override;
  Vector_double& valuesVec() override { return nodal_values.getRef(); }
  const Vector_double& valuesVec() const override { return nodal_values.getRef(); }
  ArrayGen_double* latticeIndex() const { return const_cast<ArrayGen_double*>(lattice.getPtr()); }
  int getNoValues() const override { return nodal_values.ok() ? nodal_values->size() : 0; }
  int getNoPoints() const override { return bfnodes.ok() ? bfnodes->getNoNodes() : 0; }
  int getNoNodes() const { return getNoPoints(); }
  double& valuePoint(int i) override { return (*nodal_values)(i); }
  double valuePoint(int i) const override { return (*nodal_values)(i); }
  double& valueNode(int i, double = 0) { return (*nodal_values)(i); }
  double valueNode(int i, double t = 0) const override;
  Ptv0ddouble getPt(int i) const override { return bfnodes->getCoor(i); }
  void localValues(VecSimple_double& v, int e) const;
  bool valueNodeRepresentation() const;
  bool simpleTopology() const;
  bool isLattice(int nsd) const;
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;

  // --- arithmetic (each drops the element cache)
  void fill(double a) override;
  void add(double a) override;
  void mult(double a) override;
  void apply(double (*f)(double)) override;
  void add(const FieldFE& other);
  void add(Field& other, int p, double a) override;
  // The values of a vector of exactly one entry per value (another length is refused).
  void fill(const Vector_double& v);

  // --- evaluation
  double valueFEM(const FiniteElement& fe, double t = -99999) override;
  void derivativeFEM(Ptv0ddouble& grad, const FiniteElement& fe, double t = -99999) override;
  void hessianFEM(Ptv0ddouble& hess, const FiniteElement& fe, double t = -99999) override;
  double valueElm(int e, const Ptv0ddouble& local, double t = -99999);
  void derivativeElm(Ptv0ddouble& grad, int e, const Ptv0ddouble& local, double t = -99999);
  void hessianElm(Ptv0ddouble& hess, int e, const Ptv0ddouble& local, double t = -99999);
  double valuePt(int& e, Ptv0ddouble& local, const Ptv0ddouble& x, double t = -99999);
  double valuePt(const Ptv0ddouble& x, double t = -99999) override;
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = -99999) override;
  void hessianPt(Ptv0ddouble& hess, const Ptv0ddouble& x, double t = -99999) override;
  void derivativeNode(Ptv0ddouble& d, int node, double t = -99999) override;
  // Gathers the local values of fe's current element (or notes which grid fe is on).
  void precompute4interpolation(const FiniteElement& fe);
  // The element of the last gathering, and its local values (null when the element context was
  // on another basis and nothing was gathered).
  int cachedElement() const { return cached_elm; }
  const Vec_double* cachedLocalValues() const { return diff_bfg ? nullptr : &local_values; }
  // How many times the local values were gathered (for tests of the cache).
  long getNoGathers() const { return gathers; }

  // --- transfer between fields and grids
  void interpolate(const FieldFE& src);
  void interpolate(const FieldLattice& src);
  FieldFE& operator=(const FieldFE& src);
  FieldFE& operator=(const FieldLattice& src);
  FieldFE& operator=(const FieldFunc& f);
  void fill(const FieldFunc& f, double t);
  void exchangeValues(FieldFE& other);
  bool updateNodalNumbering();

  // --- input and output
  void print(Os os) const override;
  void scan(Is is);
  void unloadData(Os os) const override;
  void loadData(Is is) override;
  Field& scale() override;
  Field& unscale() override;
  bool ok() const override;

  const char* getInfo() const override { return type_info; }
  FieldFE* cast2FieldFE() const override { return const_cast<FieldFE*>(this); }

protected:
  bool reallocate(const GridFE& grid, const Vec_double* values, const BasisFuncGrid* bfg,
                  const char* name);
  void invalidate() { cached_elm = -1; }
  // Binds the values (and the lattice view) to a given vector on a lattice grid.
  void bindLatticeValues(const Vec_double& values);
  // A new value array over the lattice points of the grid, zero.
  void newLatticeValues();
  String where(const char* function) const;

  Handle_GridFE mesh;
  Handle<Vec_double> nodal_values;
  Handle_FiniteElement fe_own;
  Handle_BasisFuncGrid bfnodes;
  Handle<ArrayGen_double> lattice;
  bool made_own_bfg = false;
  int cached_elm = -1;
  Vec_double local_values;
  bool diff_bfg = false;
  bool diff_grid = false;
  int cached_nbf = 0;
  const BasisFuncGrid* cached_bfg = nullptr; // the basis grid last compared with
  bool diff_bfg_last = false;                // and the answer
  int pt_eval_counter = 0;
  bool renumbered = false;
  long gathers = 0;
  bool mixed_mapping = false; // the cached element's basis needs the mixed mapping
  Handle<MxMapping> mapping;  // made at the first evaluation of such an element
};

using Handle_FieldFE = Handle<FieldFE>;
