// Member bodies of the mixed-element families (ElmMixed.h).
#pragma once

#include "fem/ElmMixed.h"

// --- one constant function ---

template <class G, int Type, ElmClassName Name> ElmConstBasis<G, Type, Name>::ElmConstBasis() {
  // The Geometry constructor has already run, so centroid_ is ready to serve as the single node.
  // Zero basis nodes per side means there is no side table to fill.
  this->setSeparateBasis(1, 0, 0, true, false, Type);
  for (int d = 1; d <= this->nsd_; ++d)
    this->basisCoor_(1, d) = this->centroid_(d);
}

template <class G, int Type, ElmClassName Name>
void ElmConstBasis<G, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble&) const {
  N(1) = 1;
}

template <class G, int Type, ElmClassName Name>
void ElmConstBasis<G, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble&) const {
  for (int d = 1; d <= this->nsd_; ++d)
    dN(1, d) = 0;
}

template <class G, int Type, ElmClassName Name>
void ElmConstBasis<G, Type, Name>::d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const {
  ElmDef::d2LocBasisFunc(d2N, xi); // 1 x nsd x nsd zeros
}

// --- the vertex functions of a lower-order element ---

template <class G, class B, int Type, ElmClassName Name>
ElmVertexBasis<G, B, Type, Name>::ElmVertexBasis() {
  // basis_ is fully built before this body runs, so its tables can be read here. The count taken
  // from side 1 is applied to all sides.
  const int nodes = basis_.getNoBasisFunc(), perSide = basis_.getNoBasisNodesOnSide(1);
  this->setSeparateBasis(nodes, perSide, 1, true, true, Type);
  for (int i = 1; i <= nodes; ++i)
    for (int d = 1; d <= this->nsd_; ++d)
      this->basisCoor_(i, d) = basis_.getLocalBasisCoor(i)(d);
  // Copying row by row needs both elements to number their sides alike: side 3 of the triangle
  // joins vertices 1 and 3 in the linear and the quadratic element.
  for (int s = 1; s <= this->sides_; ++s)
    for (int k = 1; k <= perSide; ++k)
      this->sideBasisNodes_(s, k) = basis_.getBasisNodeOnSide(s, k);
}

// --- barycentric functions and a bubble ---

namespace elmmixed {

// The barycentric coordinates lambda_0 = 1 - sum xi, lambda_k = xi_k of a simplex point.
inline void barycentric(const Ptv0ddouble& xi, int nsd, double lambda[4]) {
  // Index k belongs to vertex k + 1, because the vertices are numbered from one.
  lambda[0] = 1;
  for (int k = 1; k <= nsd; ++k) {
    lambda[k] = xi(k);
    lambda[0] -= xi(k);
  }
}

// The product of lambda_0..lambda_nsd without the factors a and b (-1: none left out).
inline double productWithout(const double lambda[4], int nsd, int a, int b) {
  // Multiplying the remaining factors, rather than dividing the full product by lambda_a, keeps
  // the result defined on the boundary, where lambda_a can be zero.
  double p = 1;
  for (int k = 0; k <= nsd; ++k)
    if (k != a && k != b)
      p *= lambda[k];
  return p;
}

} // namespace elmmixed

template <class S, int Type, ElmClassName Name> ElmBubbleBasis<S, Type, Name>::ElmBubbleBasis() {
  const int n = this->nsd_;
  // On the triangle this gives 4 functions, 2 nodes per side and degree 3, the degree of a product
  // of three linear factors.
  this->setSeparateBasis(n + 2, n, n + 1, false, true, Type);
  // At the centroid each lambda is 1 / (n + 1), so the triangle needs 3 * 3 * 3 = 27 and the
  // tetrahedron 4^4 = 256 to bring the bubble to 1.
  bubbleFactor_ = 1;
  for (int k = 0; k <= n; ++k)
    bubbleFactor_ *= n + 1;
  for (int i = 1; i <= n + 1; ++i)
    for (int d = 1; d <= n; ++d)
      this->basisCoor_(i, d) = this->geomtCoor_(i, d);
  for (int d = 1; d <= n; ++d)
    this->basisCoor_(n + 2, d) = this->centroid_(d);
  // The bubble node n + 2 enters no row, since its function vanishes on the sides. A side of the
  // linear simplex has exactly n nodes, all vertices, so the geometry table fits column for
  // column.
  for (int s = 1; s <= this->sides_; ++s)
    for (int k = 1; k <= n; ++k)
      this->sideBasisNodes_(s, k) = this->sideNodes_(s, k);
}

template <class S, int Type, ElmClassName Name>
void ElmBubbleBasis<S, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble& xi) const {
  const int n = this->nsd_;
  double l[4];
  elmmixed::barycentric(xi, n, l);
  for (int k = 0; k <= n; ++k)
    N(k + 1) = l[k];
  N(n + 2) = bubbleFactor_ * elmmixed::productWithout(l, n, -1, -1);
}

template <class S, int Type, ElmClassName Name>
void ElmBubbleBasis<S, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const {
  const int n = this->nsd_;
  double l[4];
  elmmixed::barycentric(xi, n, l);
  // Of the factors, only lambda_0 and lambda_j change with xi_j, so the product rule leaves two
  // terms. At the triangle's centroid they cancel: 27 * (1/9 - 1/9) = 0.
  for (int j = 1; j <= n; ++j) {
    dN(1, j) = -1;
    for (int k = 1; k <= n; ++k)
      dN(k + 1, j) = k == j ? 1 : 0;
    // d lambda_0 / d xi_j = -1, d lambda_j / d xi_j = 1.
    dN(n + 2, j) = bubbleFactor_ *
                   (elmmixed::productWithout(l, n, j, -1) - elmmixed::productWithout(l, n, 0, -1));
  }
}

template <class S, int Type, ElmClassName Name>
void ElmBubbleBasis<S, Type, Name>::d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const {
  const int n = this->nsd_;
  // Whatever layout the caller passes is replaced, and the zero fill already gives the linear
  // functions their second derivatives; only the bubble's row is written below.
  d2N.redim(n + 2, n, n);
  d2N.fill(0.0);
  double l[4];
  elmmixed::barycentric(xi, n, l);
  const double c = bubbleFactor_;
  // The pure derivative comes from lambda_0 * lambda_i alone, the mixed one from lambda_0 *
  // lambda_i * lambda_j. At the triangle's centroid they are -2 * 27 / 3 = -18 and 27 * (1/3 - 1/3
  // - 1/3) = -9.
  for (int i = 1; i <= n; ++i) {
    d2N(n + 2, i, i) = -2 * c * elmmixed::productWithout(l, n, 0, i);
    for (int j = i + 1; j <= n; ++j)
      d2N(n + 2, i, j) = d2N(n + 2, j, i) =
          c * (elmmixed::productWithout(l, n, i, j) - elmmixed::productWithout(l, n, 0, i) -
               elmmixed::productWithout(l, n, 0, j));
  }
}

// --- nonconforming functions ---

template <class S, int Type, ElmClassName Name>
ElmNonconforming<S, Type, Name>::ElmNonconforming() {
  const int n = this->nsd_, sides = this->sides_, perSide = this->geomtNodesPerSide_;
  this->setSeparateBasis(sides, 1, 1, true, false, Type);
  for (int s = 1; s <= sides; ++s) {
    // The centroid of side s, and the one vertex that is not on it.
    bool onSide[5] = {};
    // The averages are accumulated with +=, so basisCoor_ has to be zero when the loop starts.
    for (int k = 1; k <= perSide; ++k) {
      const int v = this->sideNodes_(s, k);
      onSide[v] = true;
      for (int d = 1; d <= n; ++d)
        this->basisCoor_(s, d) += this->geomtCoor_(v, d) / perSide;
    }
    // A side holds n of the n + 1 vertices, so exactly one is found: for tetrahedron side 1 with
    // vertices 1, 2, 4 it is vertex 3.
    for (int v = 1; v <= n + 1; ++v)
      if (!onSide[v])
        opposite_[s - 1] = v;
    this->sideBasisNodes_(s, 1) = s;
  }
}

template <class S, int Type, ElmClassName Name>
void ElmNonconforming<S, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble& xi) const {
  const int n = this->nsd_;
  double l[4];
  elmmixed::barycentric(xi, n, l);
  // On triangle side 1 the opposite vertex is 3, so N(1) = 1 - 2 * eta: 1 at (0.5, 0) and 0 at
  // (0.5, 0.5). The functions sum to (n + 1) - n = 1.
  for (int s = 1; s <= n + 1; ++s)
    N(s) = 1 - n * l[opposite_[s - 1] - 1];
}

template <class S, int Type, ElmClassName Name>
void ElmNonconforming<S, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble&) const {
  const int n = this->nsd_;
  for (int s = 1; s <= n + 1; ++s) {
    const int v = opposite_[s - 1] - 1; // barycentric index of the opposite vertex
    for (int j = 1; j <= n; ++j)
      dN(s, j) = v == 0 ? n : v == j ? -n : 0;
  }
}

template <class S, int Type, ElmClassName Name>
void ElmNonconforming<S, Type, Name>::d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const {
  ElmDef::d2LocBasisFunc(d2N, xi); // zeros
}
