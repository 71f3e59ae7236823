// MovingLS: nodal values of a vector finite-element field fitted by moving least squares to
// values known at integration points: at each node a polynomial of the chosen basis is fitted,
// with Gaussian weights, to the values at the points of the elements around the node.
#pragma once

#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "fem/GlobalPolynSpace.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class FieldsFE;
class FieldsFEatItgPt;
class GridFE;
class Mat_double;
class Vec_double;

class MovingLS : public HandleId {
public:
  // Basis "QuadPolyn", weight constant 1.
  MovingLS();
  ~MovingLS() override;

  void setBasisType(const String& name);
  const String& getBasisType() const { return basis_name; }
  // For each node, the elements whose points enter its fit: the elements around the node, or,
  // when they hold too few points for the basis, those elements and their neighbours.
  void initSupport(GridFE& grid, const FieldsFEatItgPt& data);
  // The elements of node n's support, in order.
  int getNoSupportElms(int n) const { return support_start[n] - support_start[n - 1]; }
  int getSupportElm(int n, int k) const { return support_elms[support_start[n - 1] + k - 1]; }

  // out's nodal values: component h of out is the fit of stored component components(h) (all
  // stored components in order without a list).
  void smoothFields(FieldsFE& out, const FieldsFEatItgPt& data,
                    const VecSimple_int* components = nullptr);
  // The fit of one stored component at one node (u and its gradient).
  void value(double& u, Ptv0ddouble& grad, const FieldsFEatItgPt& data, int component, int node);
  // The fit of the values f(i) at the points in the rows of P, evaluated at x.
  void value(double& u, Ptv0ddouble& grad, const Vec_double& f, const Mat_double& P,
             const Ptv0ddouble& x);
  // exp(-c^2 sum_k (d_k / h_k)^2) with h the radius of the current fit (directions in which the
  // radius is 0 do not count).
  double weight(const Ptv0ddouble& d) const { return weight(d.data(), d.n); }

private:
  bool supportFits(const GridFE& grid) const;
  void ensureSupport(GridFE& grid, const FieldsFEatItgPt& data);
  // The points of node n's support into pts (row-major, nsd columns); their count.
  int gatherPoints(const FieldsFEatItgPt& data, int n, int nsd);
  int gatherValues(const FieldsFEatItgPt& data, int n, int component);
  // The fit over m points of the work arrays at x: u and (when grad is given) its gradient.
  void fit(int m, int nsd, const double* x, double& u, double* grad);
  double weight(const double* d, int nsd) const;
  // LU of the n x n matrix in lu (row-major) in place, without (perm null) or with scaled
  // partial pivoting; false at a pivot that vanishes against the matrix's size.
  static bool factorize(double* lu, int n, int* perm, double* scale);
  static void solve(const double* lu, int n, const int* perm, double* b);

  Handle_GlobalPolynSpace basis;
  String basis_name;
  double c = 1.0;
  // The support table in compressed rows: node n's elements are support_elms[start[n-1] ..
  // start[n]), for the grid it was built on.
  std::vector<int> support_start, support_elms;
  const GridFE* support_grid = nullptr;
  int support_nel = 0;
  double radius[3] = {0, 0, 0};
  // Work storage of one fit, kept between fits.
  std::vector<double> pts, vals, p, A, lu, rhs, scale;
  std::vector<int> perm;
};

using Handle_MovingLS = Handle<MovingLS>;
