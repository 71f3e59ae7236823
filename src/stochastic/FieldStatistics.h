// Running estimators of sample fields, point by point: ExpecVarFieldFE and ExpecVarFieldLattice
// give the expectation, standard deviation and (population) variance of a sequence of FieldFE or
// FieldLattice samples; MomentsFieldFE and MomentsFieldLattice add the skewness, the kurtosis
// and the third and fourth central moments.
//
// Use: redim with a sample field, init, update once per sample, then the getters (which form
// the estimates when new samples came).
#pragma once

#include "bt/Handle.h"
#include "stochastic/EmpiricalStatistics.h"
#include "templates/TypeName.h"
#include "templates/VecSimplest.h"

class FieldFE;
class FieldLattice;

// What the two field families differ in: the class names in reports and the variance's name.
template <class F> struct FieldStatisticsNames;
template <> struct FieldStatisticsNames<FieldFE> {
  static constexpr const char* expecVar = "ExpecVarFieldFE";
  static constexpr const char* moments = "MomentsFieldFE";
  static constexpr const char* variance = "Var[%s]";
};
template <> struct FieldStatisticsNames<FieldLattice> {
  static constexpr const char* expecVar = "ExpecVarFieldLattice";
  static constexpr const char* moments = "MomentsFieldLattice";
  static constexpr const char* variance = "VAR[%s]";
};

template <class F> class ExpecVarField : public EmpiricalStatistics {
protected:
  Handle<F> z1, z2; // sums of the samples and of their squares, value by value
  Handle<F> expectation, stdev, variance;

  // False, with an error at where, when redim has not laid the fields out.
  bool laidOut(const char* where) const;
  // False, with an error at where, when f's values do not match the statistics fields.
  bool matches(const F& f, const char* where) const;

public:
  ExpecVarField();
  ~ExpecVarField() override;
  ExpecVarField(const ExpecVarField&) = delete;
  ExpecVarField& operator=(const ExpecVarField&) = delete;

  // Forms the statistics fields from the sums when new samples came.
  virtual void estimator();
  // Lays every field out like f and names it after f; true when a field was reallocated.
  virtual bool redim(const F& f);
  // Every field reports itself consistent.
  virtual bool ok() const;
  // Starts a new estimate: no samples, sums 0.
  virtual void init();
  // Adds one sample.
  virtual void update(F& f);

  F& getExpec();
  F& getStDev();
  F& getVar();
};

template <class F> class MomentsField : public ExpecVarField<F> {
protected:
  Handle<F> z3, z4; // sums of the third and fourth powers
  Handle<F> skewness, kurtosis, third, fourth;

public:
  MomentsField();
  ~MomentsField() override;

  // Also the skewness, the kurtosis (3 for a normal distribution) and the central moments.
  void estimator() override;
  bool redim(const F& f) override;
  bool ok() const override;
  void init() override;
  void update(F& f) override;

  F& getSkew();
  F& getKurt();
  F& getThird();
  F& getFourth();
};

extern template class ExpecVarField<FieldFE>;
extern template class ExpecVarField<FieldLattice>;
extern template class MomentsField<FieldFE>;
extern template class MomentsField<FieldLattice>;

using ExpecVarFieldFE = ExpecVarField<FieldFE>;
using ExpecVarFieldLattice = ExpecVarField<FieldLattice>;
using MomentsFieldFE = MomentsField<FieldFE>;
using MomentsFieldLattice = MomentsField<FieldLattice>;

// The names of the four in container class names and messages ("VecSimplest_MomentsFieldFE").
template <class F> struct TypeName<ExpecVarField<F>> {
  static const char* get() { return FieldStatisticsNames<F>::expecVar; }
};
template <class F> struct TypeName<MomentsField<F>> {
  static const char* get() { return FieldStatisticsNames<F>::moments; }
};

// Arrays of statistics, one estimator per entry.
extern template class VecSimplest<ExpecVarFieldFE>;
extern template class VecSimplest<ExpecVarFieldLattice>;
extern template class VecSimplest<MomentsFieldFE>;
extern template class VecSimplest<MomentsFieldLattice>;
using VecSimplest_ExpecVarFieldFE = VecSimplest<ExpecVarFieldFE>;
using VecSimplest_ExpecVarFieldLattice = VecSimplest<ExpecVarFieldLattice>;
using VecSimplest_MomentsFieldFE = VecSimplest<MomentsFieldFE>;
using VecSimplest_MomentsFieldLattice = VecSimplest<MomentsFieldLattice>;
