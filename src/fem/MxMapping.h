// MxMapping: the transformation of the basis functions of the two-dimensional vector side
// elements (u and v components on triangle sides): the components are combined through the
// element's Jacobian, scaled by 1/sqrt(det J) and oriented by one sign per side so that side
// normals point the same way in neighbouring elements. Also the unit normal and tangent of a
// triangle side and the side on which a local point lies. The transformation applies only while
// the class-wide switch useSpecialMapping is on.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "fem/grid/BasisFuncGrid.h"
#include "la/Mat.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class FieldsFE;
class FiniteElement;
class MxFiniteElement;

class MxMapping : public HandleId {
public:
  // The mapping of a mixed element's components. The mixed element owns the mapping; the
  // mapping only points back to it.
  explicit MxMapping(const MxFiniteElement& mfe);
  // The mapping of one vector side element: a mixed element of it and its partner component
  // (u and v) is made and owned here.
  explicit MxMapping(const FiniteElement& fe);
  ~MxMapping() override;
  MxMapping(const MxMapping&) = delete;
  MxMapping& operator=(const MxMapping&) = delete;

  // Recomputes the side normals and signs of the mixed element's current element.
  void refill();
  // Mapped basis function i of component c (and its derivative along d) at the current point.
  double N(int c, int i);
  double dN(int c, int i, int d);
  // The same at fe's current element and local point, for the component of the constructor
  // from one element.
  double N(const FiniteElement& fe, int i);
  double dN(const FiniteElement& fe, int i, int d);

  const Ptv0ddouble& getNormalVector(int side);
  const Ptv0ddouble& getNormalVector2D(int side);
  const Ptv0ddouble& getNormalVector3D(int side);
  const Ptv0ddouble& getTangentVector(int side);
  // The side on which the local point xi lies, 0 when none.
  int determineSide(const Ptv0ddouble& xi);
  static int determineSide2D(const Ptv0ddouble& xi);
  static int determineSide3D(const Ptv0ddouble& xi);

  static void useSpecialMapping(bool on) { use_special_mapping = on; }
  static bool use_special_mapping;
  bool ok() const { return true; }
  void print() const {}

  int getSign(int i) const { return signs(i); }

private:
  // Refills the normals when the mixed element moved to another element.
  void refresh();
  // sum over j of sign_i J(j, c) phi_j / sqrt(det J), phi_j = value(j) of component j (J(r, c)
  // = dx_c/dxi_r), so that the mapped functions keep the normal components of their sides.
  template <class Value> double mapped(int c, int i, Value&& value);
  void attachTo(MxFiniteElement& mfe);
  // Dimension, basis-function count, signs and normal rows from component 1's element.
  void sizeFromFirstComponent();
  // Places the mixed element on fe's element and local point.
  void follow(const FiniteElement& fe);

  int elm_no = 0;
  int nsd = 0;
  int nbf = 0;
  bool from_mixed = false;
  int comp = 0;
  MxFiniteElement* mixed = nullptr;      // not owned when made from a mixed element
  Handle<MxFiniteElement> own_mixed;     // made and owned for a single side element
  Handle<FieldsFE> collector;            // that element and its partner component as fields
  MatSimple_double normals;              // row s: the unnormalised normal of side s
  VecSimple_int signs;                   // one per basis function
  const Mat_double* node_coor = nullptr; // the geometry nodes of the current element
  Ptv0ddouble normal;
  Ptv0ddouble tangent;
};

using Handle_MxMapping = Handle<MxMapping>;
