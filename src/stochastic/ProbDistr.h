// One-dimensional probability distributions made from a ProbDistr_prm (class name and
// parameters): density, cumulative distribution and its inverse, mean and standard deviation,
// and static functions of each distribution's standard form (confidence and test intervals).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "templates/Interval.h"
#include "templates/VecSimplest.h"

class ProbDistr_prm;

class ProbDistr : public HandleId {
protected:
  Handle<ProbDistr_prm> prm; // shared with whoever made the distribution

  explicit ProbDistr(const ProbDistr_prm& p);
  double par(int i) const; // parameter i (1-based)

public:
  ~ProbDistr() override;
  // Probability density at x.
  virtual double f(double x) const = 0;
  // Cumulative distribution at x.
  virtual double F(double x) const = 0;
  // The inverse of F at u in (0,1).
  virtual double Finv(double u) const = 0;
  // Mean.
  virtual double expec() const = 0;
  // Standard deviation.
  virtual double stdev() const = 0;
  // True when the parameters number exactly n; otherwise an error and false.
  bool ok(int n) const;
};

// Uniform on [a,b]: parameters a and b.
class UniformDistr : public ProbDistr {
public:
  explicit UniformDistr(const ProbDistr_prm& p) : ProbDistr(p) {}
  double f(double x) const override;
  double F(double x) const override;
  double Finv(double u) const override;
  double expec() const override;
  double stdev() const override;

  // The uniform distribution on [0,1].
  static double density(double x) { return x >= 0 && x <= 1 ? 1.0 : 0.0; }
  static double cum(double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : x; }
  static double cumInv(double u) { return u; }
  static Interval_double confidence(double p) { return {p / 2, 1 - p / 2}; }
  // Acceptance interval of a test at level p: kind 0 and 1 one-sided, other values two-sided.
  static Interval_double H0(double p, int kind);
};

// Normal with mean mu and standard deviation sigma: parameters mu and sigma.
class NormalDistr : public ProbDistr {
public:
  explicit NormalDistr(const ProbDistr_prm& p) : ProbDistr(p) {}
  double f(double x) const override;
  double F(double x) const override;
  double Finv(double u) const override;
  double expec() const override;
  double stdev() const override;

  // The standard normal distribution (cum: Abramowitz-Stegun 26.2.17, cumInv: 26.2.23).
  static double density(double x);
  static double cum(double x);
  static double cumInv(double u);
  static Interval_double confidence(double p);
  static Interval_double H0(double p, int kind);
};

// X with ln X normal: parameters the mean E and standard deviation SD of X itself.
class LogNormalDistr : public NormalDistr {
public:
  explicit LogNormalDistr(const ProbDistr_prm& p) : NormalDistr(p) {}
  double f(double x) const override;
  double F(double x) const override;
  double Finv(double u) const override;
  double expec() const override;
  double stdev() const override;

  // The mean mu and standard deviation sigma of ln X from E and SD of X.
  static void transform(double E, double SD, double& mu, double& sigma);
  static double density(double x, double E, double SD);
  static double cum(double x, double E, double SD);
  static double cumInv(double u, double E, double SD);
  static Interval_double confidence(double p, double E, double SD);
  static Interval_double H0(double p, int kind, double E, double SD);
};

// All mass at the value v: parameter v.
class DetermDistr : public ProbDistr {
public:
  explicit DetermDistr(const ProbDistr_prm& p) : ProbDistr(p) {}
  double f(double x) const override;
  double F(double x) const override;
  double Finv(double u) const override;
  double expec() const override;
  double stdev() const override;
};

using Handle_ProbDistr = Handle<ProbDistr>;
// Arrays of distributions, one handle per entry.
extern template class VecSimplest<Handle_ProbDistr>;
using VecSimplest_Handle_ProbDistr = VecSimplest<Handle_ProbDistr>;
