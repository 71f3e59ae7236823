/*
 * Turns the values of side-element basis functions on the reference triangle into values on the
 * actual element, and supplies side normals, tangents and side numbers. refill() derives the side
 * normals and orientation signs from the corner coordinates, and mapped() combines them with the
 * Jacobian of component 1. Most queries call refresh() first, which repeats refill() when the
 * mixed element has moved on. A mapping made from one side element builds its own two-component
 * mixed element, and follow() keeps that on the caller's element and point.
 */
#include "fem/MxMapping.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FieldsFE.h"
#include "fem/MxFiniteElement.h"

// Shared by all mappings and off at the start; while it is off, N() and dN() return the plain
// component values.
bool MxMapping::use_special_mapping = false;

namespace {
constexpr double eps = 1.1920928955078125e-07; // 2^-23

double norm(const Ptv0ddouble& v) {
  double s = 0;
  for (int k = 1; k <= v.n; ++k)
    s += v(k) * v(k);
  return std::sqrt(s);
}
} // namespace

MxMapping::MxMapping(const MxFiniteElement& mfe) {
  from_mixed = true;
  attachTo(const_cast<MxFiniteElement&>(mfe));
}

void MxMapping::attachTo(MxFiniteElement& mfe) {
  mixed = &mfe;
  sizeFromFirstComponent();
  refill();
}

// Must run before normals and signs are written. There are nsd + 1 sides, so a triangle gets a 3 x
// 2 table; the signs start at 1 and stay so where refill() computes no normals.
void MxMapping::sizeFromFirstComponent() {
  FiniteElement& first = mixed->component(1);
  node_coor = &first.geomtNodeCoor();
  nsd = first.getNoSpaceDim();
  nbf = first.getElmDef().getNoBasisFunc();
  signs.redim(nbf);
  signs.fill(1);
  normals.redim(nsd + 1, std::max(nsd, 1));
  normals.fill(0.0);
}

// The u element becomes component 1 and the v element component 2, whichever was passed in,
// because mapped() takes component j as the part along local coordinate j. The type of element 1
// stands for the whole grid. No element is loaded yet, so nsd stays 0 until refill() finds one.
MxMapping::MxMapping(const FiniteElement& fe) {
  from_mixed = false;
  const BasisFuncGrid& own = fe.grid4basisFunc();
  const String type = own.getElmType(1);
  String other;
  if (type == "ElmT3gn3bn2Du" || type == "ElmT3gn9bn2Du") {
    comp = 1;
    other = type == "ElmT3gn3bn2Du" ? "ElmT3gn3bn2Dv" : "ElmT3gn9bn2Dv";
  } else if (type == "ElmT3gn3bn2Dv" || type == "ElmT3gn9bn2Dv") {
    comp = 2;
    other = type == "ElmT3gn3bn2Dv" ? "ElmT3gn3bn2Du" : "ElmT3gn9bn2Du";
  } else {
    errorFP("MxMapping::MxMapping(FiniteElement& fe)", "the element type %s is not valid",
            type.c_str());
    return; // no mixed element: every value is 0
  }
  // The element's component and its partner as two fields sharing one value vector, collected
  // as the mixed formulation whose mapping gives this component's values.
  Handle_BasisFuncGrid partner(new BasisFuncGrid(own.grid()));
  partner->setElmType(other);
  const char* x_name = "MxMappings_local_x_field";
  const char* y_name = "MxMappings_local_y_field";
  Handle_FieldFE mine(new FieldFE(own, comp == 1 ? x_name : y_name));
  Handle_FieldFE theirs(new FieldFE(*partner, mine->values(), comp == 1 ? y_name : x_name));
  collector.rebind(new FieldsFE(2, "MxMappings_local_Field_collector"));
  collector->attach(comp == 1 ? *mine : *theirs, 1);
  collector->attach(comp == 1 ? *theirs : *mine, 2);
  own_mixed.rebind(new MxFiniteElement(*collector));
  own_mixed->setItgRuleManager(1);
  mixed = own_mixed.getPtr();
}

MxMapping::~MxMapping() = default;

void MxMapping::refill() {
  if (!mixed)
    return;
  // The mapping of one side element is sized when its mixed element holds its first element:
  // from then on its values are mapped like those of a mixed element's components.
  if (!from_mixed && nsd == 0 && mixed->component(1).getElmNo() > 0)
    sizeFromFirstComponent();
  FiniteElement& first = mixed->component(1);
  elm_no = first.getElmNo();
  node_coor = &first.geomtNodeCoor();
  const int k = first.getElmDef().getNoBasisNodesOnSide(1);
  if (nsd != 2 || node_coor->rows() < 3)
    return;
  const Mat_double& X = *node_coor;
  const double x1 = X(1, 1), y1 = X(1, 2), x2 = X(2, 1), y2 = X(2, 2), x3 = X(3, 1), y3 = X(3, 2);
  // On the triangle (0,0), (1,0), (0,1) these are (0,1), (1,1) and (1,0), so all three signs are 1
  // there.
  const double n[3][2] = {{y1 - y2, x2 - x1}, {y3 - y2, x2 - x3}, {y3 - y1, x1 - x3}};
  for (int s = 1; s <= 3; ++s) {
    normals(s, 1) = n[s - 1][0];
    normals(s, 2) = n[s - 1][1];
    const double nx = n[s - 1][0], ny = n[s - 1][1];
    // The sign turns the normal towards positive x, or towards positive y when x vanishes, so it
    // depends on the side and not on the element. The neighbour (1,1), (0,1), (1,0) gets (-1,-1)
    // for the shared side 2; its sign -1 turns that into (1,1), as seen from the first triangle.
    const int sigma = (nx < -eps || (eq(nx, 0, eps) && ny < -eps)) ? -1 : 1;
    // The k functions of side s are numbered (s - 1) k + 1 .. s k.
    for (int i = (s - 1) * k + 1; i <= s * k && i <= nbf; ++i)
      signs(i) = sigma;
  }
}

void MxMapping::refresh() {
  if (mixed && mixed->component(1).getElmNo() != elm_no)
    refill();
}

// Needs det J > 0. With J = diag(4, 1), det J is 4 and the scale 1/2, so component 1 becomes 2
// phi_1 and component 2 becomes phi_2 / 2, each times the sign. For dN() only phi is
// differentiated, which suits a Jacobian that is constant over the element.
template <class Value> double MxMapping::mapped(int c, int i, Value&& value) {
  refresh();
  FiniteElement& first = mixed->component(1);
  const Mat_double& J = first.JacobiMatrix();
  const double scale = 1.0 / std::sqrt(first.detJ());
  double sum = 0;
  for (int j = 1; j <= nsd && j <= mixed->getNoComponents(); ++j)
    sum += J(j, c) * value(j); // dx_c/dxi_j: normal components carry over to the element
  // Each basis function belongs to one side: its orientation sign applies to all components.
  return signs(i) * sum * scale;
}

double MxMapping::N(int c, int i) {
  if (!mixed)
    return 0;
  // Components beyond the space dimension, such as component 3 in 2D, are no part of the vector
  // and pass through unmapped.
  if (use_special_mapping && c <= nsd)
    return mapped(c, i, [&](int j) { return mixed->component(j).N(i); });
  return mixed->component(c).N(i);
}

double MxMapping::dN(int c, int i, int d) {
  if (!mixed)
    return 0;
  if (use_special_mapping && c <= nsd)
    return mapped(c, i, [&](int j) { return mixed->component(j).dN(i, d); });
  return mixed->component(c).dN(i, d);
}

double MxMapping::N(const FiniteElement& fe, int i) {
  if (!mixed)
    return 0;
  follow(fe);
  return N(comp, i);
}

double MxMapping::dN(const FiniteElement& fe, int i, int d) {
  if (!mixed)
    return 0;
  follow(fe);
  return dN(comp, i, d);
}

// The element goes first and the point second, so the point data are checked against the newly
// loaded element. refill() is called here because the mixed element knows nothing of this mapping.
void MxMapping::follow(const FiniteElement& fe) {
  if (fe.getElmNo() != mixed->component(1).getElmNo()) {
    mixed->refill(fe.getElmNo(), nullptr);
    refill();
  }
  // The point too, also within the same element.
  if (!(fe.getLocalEvalPt() == mixed->component(1).getLocalEvalPt()) ||
      !mixed->component(comp).currentPointData())
    mixed->setLocalEvalPt(fe.getLocalEvalPt());
}

// The result is a member that the next normal query overwrites, so copy it to keep it. A side
// outside 1 to 3 gives the zero vector.
const Ptv0ddouble& MxMapping::getNormalVector2D(int side) {
  refresh();
  normal.redim(nsd);
  normal.fill(0.0);
  if (side < 1 || side > 3 || nsd != 2)
    return normal;
  normal(1) = normals(side, 1);
  normal(2) = normals(side, 2);
  const double len = norm(normal);
  for (int k = 1; k <= 2; ++k)
    normal(k) = normal(k) / len * signs(std::min(side, nbf));
  return normal;
}

const Ptv0ddouble& MxMapping::getTangentVector(int side) {
  refresh();
  tangent.redim(nsd);
  tangent.fill(0.0);
  if (side < 1 || side > 3 || nsd != 2 || !node_coor)
    return tangent;
  const Mat_double& X = *node_coor;
  const int a = side, b = side % 3 + 1; // side 1: P1 to P2, 2: P2 to P3, 3: P3 to P1
  for (int k = 1; k <= 2; ++k)
    tangent(k) = X(b, k) - X(a, k);
  const double len = norm(tangent);
  for (int k = 1; k <= 2; ++k)
    tangent(k) = tangent(k) / len * signs(std::min(side, nbf));
  return tangent;
}

const Ptv0ddouble& MxMapping::getNormalVector(int side) {
  if (nsd == 2)
    return getNormalVector2D(side);
  if (nsd == 3)
    return getNormalVector3D(side);
  refresh();
  normal.redim(nsd);
  normal.fill(0.0);
  return normal;
}

const Ptv0ddouble& MxMapping::getNormalVector3D(int) {
  refresh();
  errorFP("MxMapping :: getNormalVector3D (int side)", "Not yet implemented");
  normal.redim(nsd);
  normal.fill(-99999);
  return normal;
}

// At a corner the order of the tests decides: (0,0) and (1,0) give side 1, (0,1) gives side 3.
int MxMapping::determineSide2D(const Ptv0ddouble& xi) {
  if (eq(xi(2), 0, eps))
    return 1;
  if (eq(xi(1), 0, eps))
    return 3;
  if (eq(xi(1) + xi(2), 1, eps))
    return 2;
  return 0;
}

// The slanted side is tested before xi(1) here, unlike in 2D, so the corner (0,1,0) gives side 2.
int MxMapping::determineSide3D(const Ptv0ddouble& xi) {
  if (eq(xi(2), 0, eps))
    return 1;
  if (eq(xi(1) + xi(2) + xi(3), 1, eps))
    return 2;
  if (eq(xi(1), 0, eps))
    return 3;
  if (eq(xi(3), 0, eps))
    return 4;
  return 0;
}

int MxMapping::determineSide(const Ptv0ddouble& xi) {
  refresh();
  if (nsd == 2)
    return determineSide2D(xi);
  if (nsd == 3)
    return determineSide3D(xi);
  return 0;
}
