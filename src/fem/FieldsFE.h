// FieldsFE: the vector finite-element field, one scalar FieldFE per component (shared by
// handle), each on its own basis-function grid; evaluated component by component at a point, in
// an element or at a node, filled from values or functions, and compared, interpolated and
// summarised as a whole.
#pragma once

#include "fem/FieldFE.h"
#include "fem/MxFiniteElement.h"
#include "gen/FieldsWithPtValues.h"
#include "templates/Ptm.h"
#include "templates/VecSimplest.h"

class FieldsFunc;
class FieldsLattice;

extern template class VecSimplest<Handle_FieldFE>;
using VecSimplest_Handle_FieldFE = VecSimplest<Handle_FieldFE>;

class FieldsFE : public FieldsWithPtValues {
public:
  static constexpr const char* type_info = "FieldsFE";

  FieldsFE() = default;
  FieldsFE(int n, const char* name) { redim(n, name); }
  FieldsFE(GridFE& g, const char* name) { redim(g, name); }
  FieldsFE(GridFE& g, int n, const char* name) { redim(g, n, name); }
  FieldsFE(BasisFuncGrid& b, int n, const char* name) { redim(b, n, name); }
  ~FieldsFE() override;

  // n empty component slots (the old components released when n changes) and the name.
  void redim(int n, const char* name) override;
  // n components on g (or b) named "<name>_<i>"; an existing component is re-dimensioned.
  bool redim(GridFE& g, int n, const char* name);
  bool redim(BasisFuncGrid& b, int n, const char* name);
  // One component per space dimension of g.
  void redim(GridFE& g, const char* name) { redim(g, g.getNoSpaceDim(), name); }
  void attach(FieldFE& f, int i);
  void attach(Field& f, int i) override;
  // The components of other, shared.
  void attach(FieldsFE& other);

  FieldFE& component(int i) override { return components(i).getRef(); }
  const FieldFE& component(int i) const override { return components(i).getRef(); }
  FieldFE& operator()(int i) { return component(i); }
  const FieldFE& operator()(int i) const { return component(i); }
  Field* getFieldBase(int i) const override { return const_cast<FieldFE*>(components(i).getPtr()); }
  int getNoFields() const override { return components.size(); }
  bool empty() const { return components.size() == 0; }
  int getNoValues() const override;
  Grid* getGridBase() override;
  bool isoparametric() const;
  bool valueNodeRepresentation() const;
  bool simpleTopology() const;
  // The same number of components, pairwise with the same number of values.
  bool compatible(const FieldsFE& other) const;

  void fill(double v);
  void fill(const Ptv0ddouble& v);
  void fill(const FieldsFunc& f, double t);
  bool update();
  bool updateNodalNumbering();
  // m(j) = |(component values j)|, m made on component 1's basis grid when empty.
  void magnitude(FieldFE& m);
  void interpolate(const FieldsFE& src);
  FieldsFE& operator=(const FieldsFE& src);
  // One nodal component per component of src on one box-element grid, named "<src name>_fem".
  FieldsFE& operator=(const FieldsLattice& src);

  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = -99999) override;
  void valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t = -99999) override;
  void valueNode(Ptv0ddouble& v, int node, double t = -99999) const override;
  void gradientPt(Ptm_double& g, const Ptv0ddouble& x, double t = -99999) override;

  // --- evaluation through a mixed element whose component i serves field component i
  // v(i) = sum over the basis functions j of mfe's component i of mfe.N(i, j) times the local
  // value j of field component i (gathered again when its element changed).
  void valueMxFEM(Ptv0ddouble& v, const MxFiniteElement& mfe, double t = -99999);
  // G(i, d): the derivative of component i along d, with mfe.dN(i, j, d).
  virtual void derivativeMxFEM(Ptm_double& G, MxFiniteElement& mfe);
  // Gathers every component's local values of mfe's current element.
  void precompute4interpolation(MxFiniteElement& mfe);
  // A mixed element over the components' basis grids, kept in the field.
  void initSpecialMapping();
  MxFiniteElement* getMxFiniteElement() const {
    return const_cast<MxFiniteElement*>(mxfe.getPtr());
  }
  bool specialMappingInUse() const { return special_mapping; }

  bool ok() const override;
  void print(Os os, const char* header = nullptr) const override;
  const char* getInfo() const override { return type_info; }
  FieldsFE* cast2FieldsFE() const override { return const_cast<FieldsFE*>(this); }

private:
  String where(const char* function) const;
  // The components mfe can serve (reported when it has fewer than the field).
  int mixedComponents(const MxFiniteElement& mfe, const char* function) const;
  // Component i's local values of fe's element, null when fe is on another basis.
  const Vec_double* mixedLocalValues(int i, const FiniteElement& fe);

  VecSimplest_Handle_FieldFE components;
  Handle_MxFiniteElement mxfe;
  bool special_mapping = false;
  bool renumbered = false;
};

using Handle_FieldsFE = Handle<FieldsFE>;
