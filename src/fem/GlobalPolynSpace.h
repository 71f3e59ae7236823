// GlobalPolynSpace: the polynomial bases of the moving-least-squares fits, created by name:
// MultiLinPolyn (1, x, y, xy, z, xz, yz, xyz) and QuadPolyn (the multilinear functions of the
// earlier coordinates times each new one, then its square: 1, x, x^2, y, xy, y^2, ...).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "templates/Ptv.h"

class Mat_double;
class Vec_double;

class GlobalPolynSpace : public HandleId {
public:
  ~GlobalPolynSpace() override;
  // v = the basis functions at x (one per basis function, in table order).
  virtual void valuePt(Vec_double& v, const Ptv0ddouble& x) = 0;
  // d(j, k) = the derivative of basis function j along direction k at x; v = valuePt at x.
  virtual void derivativePt(Mat_double& d, const Vec_double& v, const Ptv0ddouble& x) = 0;
  // The number of basis functions in nsd dimensions.
  virtual int getDim(int nsd) = 0;
  virtual const char* getInfo() const = 0;

  // The same functions on raw storage (v and d of getDim(nsd) entries and rows, d row-major with
  // nsd columns; d may be null): what the fits use without allocating. False above 3-D.
  bool values(const double* x, int nsd, double* v, double* d) const;

protected:
  explicit GlobalPolynSpace(bool quadratic) : squares(quadratic) {}

private:
  bool squares;
};

class MultiLinPolyn : public GlobalPolynSpace {
public:
  MultiLinPolyn() : GlobalPolynSpace(false) {}
  void valuePt(Vec_double& v, const Ptv0ddouble& x) override;
  void derivativePt(Mat_double& d, const Vec_double& v, const Ptv0ddouble& x) override;
  int getDim(int nsd) override { return 1 << (nsd > 0 ? nsd : 0); }
  const char* getInfo() const override { return "MultiLinPolyn"; }
};

class QuadPolyn : public GlobalPolynSpace {
public:
  QuadPolyn() : GlobalPolynSpace(true) {}
  void valuePt(Vec_double& v, const Ptv0ddouble& x) override;
  void derivativePt(Mat_double& d, const Vec_double& v, const Ptv0ddouble& x) override;
  int getDim(int nsd) override;
  const char* getInfo() const override { return "QuadPolyn"; }
};

using Handle_GlobalPolynSpace = Handle<GlobalPolynSpace>;

// A new basis of the named class; another name is fatal (null when the run goes on).
GlobalPolynSpace* createGlobalPolynSpace(const String& name);
// The class names, null-terminated: "MultiLinPolyn", "QuadPolyn".
const char* const* hierGlobalPolynSpace();
// The names as a menu validation string ("S/MultiLinPolyn/QuadPolyn/").
String validGlobalPolynSpaces();
