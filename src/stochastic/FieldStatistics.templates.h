// ExpecVarField and MomentsField: the members' bodies, compiled for FieldFE and FieldLattice in
// FieldStatistics.cpp.
#pragma once

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/Vec.h"
#include "stochastic/FieldStatistics.h"

namespace qv_detail {
// A format with one %s, which both estimators fill with responseName.
inline constexpr char noSamplesText[] =
    "No samples were obtained for \"%s\",                \nhave you remembered to call "
    "updateEstimators INSIDE the                \ntimeLoop or the updateDataStructures function?";
// Variances at or below 0 (cancellation) or above this are stored as 0.
inline constexpr double largestVariance = 1e10;
// Lays z out like f under the name; true when z had to be reallocated (a field already on f's
// grid with f's number of values only gets the name).
template <class F> bool layOutLike(Handle<F>& z, const F& f, const char* name) {
  // The count is tested first, so grid() is asked only of a field that has been laid out. Grids
  // are compared by address: an equal copy of the grid leads to reallocation. When only the name
  // changes, the old values stay, so redim does not replace init.
  if (z->getNoValues() > 0 && &z->grid() == &f.grid() && z->getNoValues() == f.getNoValues()) {
    z->setFieldname(name);
    return false;
  }
  z->redim(f, name);
  return true;
}
} // namespace qv_detail

// Each handle gets an empty field at once, because laidOut and layOutLike call getNoValues through
// it before any redim.
template <class F>
ExpecVarField<F>::ExpecVarField()
    : z1(new F()), z2(new F()), expectation(new F()), stdev(new F()), variance(new F()) {}

template <class F> ExpecVarField<F>::~ExpecVarField() = default;

// z1 stands for all fields here, since redim lays them out together.
template <class F> bool ExpecVarField<F>::laidOut(const char* where) const {
  if (z1->getNoValues() > 0)
    return true;
  errorFP(where, "the statistics fields are not laid out: call redim with a sample field first");
  return false;
}

// Compares the number of values only, not the grids. The laidOut test comes first, so a missing
// redim is reported as such and not as a mismatch with 0 values.
template <class F> bool ExpecVarField<F>::matches(const F& f, const char* where) const {
  if (!laidOut(where))
    return false;
  if (f.getNoValues() == z1->getNoValues())
    return true;
  errorFP(where,
          "the sample field \"%s\" has %d values, the statistics fields %d; the sample "
          "is not counted",
          f.getFieldname().c_str(), f.getNoValues(), z1->getNoValues());
  return false;
}

template <class F> bool ExpecVarField<F>::redim(const F& f) {
  const String name = f.getFieldname();
  // |= evaluates its right side even when changed is already true; a || in its place would skip
  // the remaining fields after the first reallocation.
  bool changed = false;
  changed |= qv_detail::layOutLike(z1, f, "z1");
  changed |= qv_detail::layOutLike(z2, f, "z2");
  changed |= qv_detail::layOutLike(expectation, f, aform("E[%s]", name.c_str()).c_str());
  changed |= qv_detail::layOutLike(stdev, f, aform("SD[%s]", name.c_str()).c_str());
  changed |= qv_detail::layOutLike(variance, f,
                                   aform(FieldStatisticsNames<F>::variance, name.c_str()).c_str());
  return changed;
}

template <class F> bool ExpecVarField<F>::ok() const {
  return z1->ok() && z2->ok() && expectation->ok() && stdev->ok() && variance->ok();
}

template <class F> void ExpecVarField<F>::init() {
  // The count is reset before the layout test, so n is 0 even when there are no sums to clear.
  EmpiricalStatistics::init();
  if (!laidOut(aform("%s::init", FieldStatisticsNames<F>::expecVar).c_str()))
    return;
  z1->fill(0.0);
  z2->fill(0.0);
}

template <class F> void ExpecVarField<F>::update(F& f) {
  // A rejected sample leaves n and both sums as they were, which keeps the divisor n in step with
  // the sums.
  if (!matches(f, aform("%s::update", FieldStatisticsNames<F>::expecVar).c_str()))
    return;
  ++this->n;
  z1->add(f, 1, 1.0);
  z2->add(f, 2, 1.0);
  this->outOfDate = true;
}

template <class F> void ExpecVarField<F>::estimator() {
  if (!this->outOfDate)
    return;
  const char* cls = FieldStatisticsNames<F>::expecVar;
  if (!laidOut(aform("%s::estimator", cls).c_str()))
    return;
  // Cleared first because the loop below skips points without a usable variance, which would
  // otherwise keep the values of an earlier estimate.
  stdev->fill(0.0);
  variance->fill(0.0);
  if (this->n <= 0) {
    warningFP(aform("%s:: estimator", cls).c_str(), qv_detail::noSamplesText,
              this->responseName.c_str());
    expectation->fill(0.0);
    // With outOfDate still true, the next getter comes here again and repeats the warning.
    return; // the estimate stays due
  }
  expectation->fill(0.0);
  expectation->add(*z1, 1, 1.0 / this->n);
  const int m = stdev->getNoValues();
  // The pointers are used with indices 1 to m, so the loop must not start at 0.
  const double* s2 = z2->values().getPtr1();
  const double* e = expectation->values().getPtr1();
  double* sd = stdev->values().getPtr1();
  double* var = variance->values().getPtr1();
  for (int i = 1; i <= m; ++i) {
    // Mean of the squares minus square of the mean, with divisor n. Samples 1 and 3 give sums 4
    // and 10, hence 10/2 - 2*2 = 1.
    const double v = s2[i] / this->n - e[i] * e[i];
    if (v <= 0 || v > qv_detail::largestVariance)
      continue; // stays 0 (a value that is not a number goes on below)
    sd[i] = std::sqrt(v);
    var[i] = v;
  }
  this->outOfDate = false;
}

// The getters call estimator() virtually. On a MomentsField even getExpec therefore forms the
// higher moments too; the base version alone would clear outOfDate and leave them stale.
template <class F> F& ExpecVarField<F>::getExpec() {
  estimator();
  return *expectation;
}
template <class F> F& ExpecVarField<F>::getStDev() {
  estimator();
  return *stdev;
}
template <class F> F& ExpecVarField<F>::getVar() {
  estimator();
  return *variance;
}

template <class F>
MomentsField<F>::MomentsField()
    : z3(new F()), z4(new F()), skewness(new F()), kurtosis(new F()), third(new F()),
      fourth(new F()) {}

template <class F> MomentsField<F>::~MomentsField() = default;

template <class F> bool MomentsField<F>::redim(const F& f) {
  const String name = f.getFieldname();
  bool changed = ExpecVarField<F>::redim(f);
  changed |= qv_detail::layOutLike(z3, f, "z3");
  changed |= qv_detail::layOutLike(z4, f, "z4");
  changed |= qv_detail::layOutLike(skewness, f, aform("Skew[%s]", name.c_str()).c_str());
  changed |= qv_detail::layOutLike(kurtosis, f, aform("Kurt[%s]", name.c_str()).c_str());
  changed |= qv_detail::layOutLike(third, f, aform("Third[%s]", name.c_str()).c_str());
  changed |= qv_detail::layOutLike(fourth, f, aform("Fourth[%s]", name.c_str()).c_str());
  return changed;
}

template <class F> bool MomentsField<F>::ok() const {
  return ExpecVarField<F>::ok() && z3->ok() && z4->ok() && skewness->ok() && kurtosis->ok() &&
         third->ok() && fourth->ok();
}

template <class F> void MomentsField<F>::init() {
  ExpecVarField<F>::init();
  // Tests z1 directly, since laidOut would report the same error a second time.
  if (this->z1->getNoValues() == 0)
    return; // reported
  z3->fill(0.0);
  z4->fill(0.0);
}

template <class F> void MomentsField<F>::update(F& f) {
  // Checked here before the base class does so again: a mismatch is reported under this class's
  // name, and z3 and z4 get no sample that the base class refused. Only the base class counts the
  // sample.
  if (!this->matches(f, aform("%s::update", FieldStatisticsNames<F>::moments).c_str()))
    return;
  ExpecVarField<F>::update(f);
  z3->add(f, 3, 1.0);
  z4->add(f, 4, 1.0);
}

template <class F> void MomentsField<F>::estimator() {
  if (!this->outOfDate)
    return;
  // Must run first: the loop below uses its expectation and stdev. It also clears outOfDate, which
  // is why the flag is tested before this call and not after it.
  ExpecVarField<F>::estimator();
  if (this->z1->getNoValues() == 0)
    return; // reported
  skewness->fill(0.0);
  kurtosis->fill(0.0);
  third->fill(0.0);
  fourth->fill(0.0);
  const int n = this->n;
  if (n <= 0) {
    warningFP(aform("%s:: estimator", FieldStatisticsNames<F>::moments).c_str(),
              qv_detail::noSamplesText, this->responseName.c_str());
    this->outOfDate = true; // the estimate stays due
    return;
  }
  const int m = skewness->getNoValues();
  const double* e = this->expectation->values().getPtr1();
  const double* sd = this->stdev->values().getPtr1();
  const double* s3 = z3->values().getPtr1();
  const double* s4 = z4->values().getPtr1();
  double* sk = skewness->values().getPtr1();
  double* ku = kurtosis->values().getPtr1();
  double* th = third->values().getPtr1();
  double* fo = fourth->values().getPtr1();
  for (int i = 1; i <= m; ++i) {
    const double mean = e[i], s = sd[i];
    // Also covers points whose variance the base class stored as 0 for being too large; the
    // divisions below need s nonzero.
    if (s == 0)
      continue; // all four stay 0
    // Plain means of the third and fourth powers, not yet taken about the mean.
    const double a3 = s3[i] / n, a4 = s4[i] / n;
    const double s2 = s * s, mean2 = mean * mean;
    // The mean square is replaced by s2 + mean2, which turns the usual + 2 mean^3 into - mean^3,
    // and below - 3 mean^4 into + 3 mean^4. Samples 0, 0, 3 have mean 1, s2 = 2, a3 = 9 and a4 =
    // 27: the numerators are 9 - 6 - 1 = 2 and 27 - 36 + 12 + 3 = 6, so the kurtosis is 6/4 = 1.5.
    sk[i] = (a3 - 3 * mean * s2 - mean2 * mean) / (s2 * s);
    ku[i] = (a4 - 4 * mean * a3 + 6 * mean2 * s2 + 3 * mean2 * mean2) / (s2 * s2);
    // Multiplying the powers of s back in gives the central moments themselves, 2 and 6 in the
    // example.
    th[i] = s2 * s * sk[i];
    fo[i] = s2 * s2 * ku[i];
  }
  this->outOfDate = false;
}

template <class F> F& MomentsField<F>::getSkew() {
  estimator();
  return *skewness;
}
template <class F> F& MomentsField<F>::getKurt() {
  estimator();
  return *kurtosis;
}
template <class F> F& MomentsField<F>::getThird() {
  estimator();
  return *third;
}
template <class F> F& MomentsField<F>::getFourth() {
  estimator();
  return *fourth;
}
