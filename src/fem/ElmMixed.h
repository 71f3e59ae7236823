// Mixed elements: the geometry of a box or simplex element with a basis of its own on separate
// basis nodes, for mixed and stabilised formulations. Four families, each written once over
// its geometry element: one constant function (ElmConstBasis), the linear functions of the
// vertices on a quadratic geometry (ElmVertexBasis), the linear simplex functions enriched by
// an interior bubble (ElmBubbleBasis) and the nonconforming linear functions with nodes at the
// side midpoints or face centroids (ElmNonconforming). Geometry, sides, point search and
// drawing are the geometry element's.
#pragma once

#include "fem/ElmDef.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmT4n3D.h"
#include "fem/ElmTensorProd.h"

// One basis function, 1 everywhere, with its node at the centroid.
template <class Geometry, int Type, ElmClassName Name> class ElmConstBasis : public Geometry {
public:
  ElmConstBasis();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;
};

// The basis of the lower-order element Basis (its nodes, functions and basis side table) on
// the geometry of Geometry: linear functions of the vertices on a quadratic element.
template <class Geometry, class Basis, int Type, ElmClassName Name>
class ElmVertexBasis : public Geometry {
public:
  ElmVertexBasis();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { basis_.basisFunc(N, xi); }
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    basis_.dLocBasisFunc(dN, xi);
  }
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override {
    basis_.d2LocBasisFunc(d2N, xi);
  }
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;

private:
  Basis basis_;
};

// The barycentric functions of a linear simplex (nsd + 1 vertices) and the bubble
// (nsd+1)^(nsd+1) times the product of all of them, which vanishes on the boundary and is 1 at
// the centroid, its basis node.
template <class Simplex, int Type, ElmClassName Name> class ElmBubbleBasis : public Simplex {
public:
  ElmBubbleBasis();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;

private:
  double bubbleFactor_;
};

// Nonconforming linear functions of a linear simplex: function s is 1 - nsd * lambda_v, v the
// vertex opposite side s; it is 1 at the centroid of side s (its basis node) and 0 at the
// centroids of the other sides.
template <class Simplex, int Type, ElmClassName Name> class ElmNonconforming : public Simplex {
public:
  ElmNonconforming();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;

private:
  int opposite_[4]; // the vertex opposite side s + 1 (one-based vertex number)
};

using ElmB2gn1bn1D = ElmConstBasis<ElmB2n1D, 14, "ElmB2gn1bn1D">;
using ElmB4gn1bn2D = ElmConstBasis<ElmB4n2D, 15, "ElmB4gn1bn2D">;
using ElmB8gn1bn3D = ElmConstBasis<ElmB8n3D, 16, "ElmB8gn1bn3D">;
using ElmB27gn1bn3D = ElmConstBasis<ElmB27n3D, 41, "ElmB27gn1bn3D">;
using ElmT3gn1bn2D = ElmConstBasis<ElmT3n2D, 13, "ElmT3gn1bn2D">;
using ElmT4gn1bn3D = ElmConstBasis<ElmT4n3D, 38, "ElmT4gn1bn3D">;
using ElmT10gn1bn3D = ElmConstBasis<ElmT10n3D, 39, "ElmT10gn1bn3D">;
using ElmB9gn4bn2D = ElmVertexBasis<ElmB9n2D, ElmB4n2D, 22, "ElmB9gn4bn2D">;
using ElmB27gn8bn3D = ElmVertexBasis<ElmB27n3D, ElmB8n3D, 40, "ElmB27gn8bn3D">;
using ElmT6gn3bn2D = ElmVertexBasis<ElmT6n2D, ElmT3n2D, 33, "ElmT6gn3bn2D">;
using ElmT10gn4bn3D = ElmVertexBasis<ElmT10n3D, ElmT4n3D, 34, "ElmT10gn4bn3D">;
using ElmT3gn4bn2D = ElmBubbleBasis<ElmT3n2D, 30, "ElmT3gn4bn2D">;
using ElmT4gn5bn3D = ElmBubbleBasis<ElmT4n3D, 37, "ElmT4gn5bn3D">;
using ElmT3gn3bn2D = ElmNonconforming<ElmT3n2D, 35, "ElmT3gn3bn2D">;
using ElmT4gn4bn3D = ElmNonconforming<ElmT4n3D, 36, "ElmT4gn4bn3D">;

extern template class ElmConstBasis<ElmB2n1D, 14, "ElmB2gn1bn1D">;
extern template class ElmConstBasis<ElmB4n2D, 15, "ElmB4gn1bn2D">;
extern template class ElmConstBasis<ElmB8n3D, 16, "ElmB8gn1bn3D">;
extern template class ElmConstBasis<ElmB27n3D, 41, "ElmB27gn1bn3D">;
extern template class ElmConstBasis<ElmT3n2D, 13, "ElmT3gn1bn2D">;
extern template class ElmConstBasis<ElmT4n3D, 38, "ElmT4gn1bn3D">;
extern template class ElmConstBasis<ElmT10n3D, 39, "ElmT10gn1bn3D">;
extern template class ElmVertexBasis<ElmB9n2D, ElmB4n2D, 22, "ElmB9gn4bn2D">;
extern template class ElmVertexBasis<ElmB27n3D, ElmB8n3D, 40, "ElmB27gn8bn3D">;
extern template class ElmVertexBasis<ElmT6n2D, ElmT3n2D, 33, "ElmT6gn3bn2D">;
extern template class ElmVertexBasis<ElmT10n3D, ElmT4n3D, 34, "ElmT10gn4bn3D">;
extern template class ElmBubbleBasis<ElmT3n2D, 30, "ElmT3gn4bn2D">;
extern template class ElmBubbleBasis<ElmT4n3D, 37, "ElmT4gn5bn3D">;
extern template class ElmNonconforming<ElmT3n2D, 35, "ElmT3gn3bn2D">;
extern template class ElmNonconforming<ElmT4n3D, 36, "ElmT4gn4bn3D">;
