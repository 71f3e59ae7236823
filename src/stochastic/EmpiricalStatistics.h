// Running estimators of a stream of real samples: mean and standard deviation (ExpecVar), also
// skewness and kurtosis (Moments), or also the smallest and largest sample (Extremes), formed
// on demand from power sums and reported in one line.
#pragma once

#include "bt/Os.h"
#include "bt/String.h"

class EmpiricalStatistics {
protected:
  int n = 0; // samples so far
  String responseName = "Statistic without name";
  bool outOfDate = true; // the estimates need forming again

public:
  virtual ~EmpiricalStatistics() = default;
  void init() {
    n = 0;
    outOfDate = true;
  }
  int getNoSamples() const { return n; }
  void setResponseName(const String& name) { responseName = name; }
  const String& getResponseName() const { return responseName; }
};

// Mean E and unbiased variance Var of the samples.
class ExpecVar : public EmpiricalStatistics {
protected:
  double sum = 0, sum2 = 0;
  double E = 0, Var = 0;

public:
  void update(double x) {
    ++n;
    sum += x;
    sum2 += x * x;
    outOfDate = true;
  }
  // Forms E and Var; without samples an error and both 0.
  void estimator();
  double getExpectation() const { return E; }
  double getVariance() const { return Var; }
  // "name, n samples" and, with samples, E and SD.
  void intermediateResults(Os os);
  void printResults(Os os) { intermediateResults(os); }
};

// Also the skewness and the kurtosis: the third and fourth moments about the mean over the powers
// of the unbiased variance Var (3 not subtracted from the kurtosis).
class Moments : public ExpecVar {
  double sum3 = 0, sum4 = 0;
  double SK = 0, KU = 0;

public:
  void init();
  void update(double x) {
    ExpecVar::update(x);
    sum3 += x * x * x;
    sum4 += x * x * x * x;
  }
  // Forms E, Var, SK and KU when there are two samples or more and new ones came.
  void estimator();
  double getSkewness() {
    estimator();
    return SK;
  }
  double getKurtosis() {
    estimator();
    return KU;
  }
  void intermediateResults(Os os);
  void printResults(Os os) { intermediateResults(os); }
};

// Also the smallest and the largest sample.
class Extremes : public ExpecVar {
  double smallest = 1e30, largest = -1e30;

public:
  void init();
  void update(double x) {
    ExpecVar::update(x);
    if (x < smallest)
      smallest = x;
    if (x > largest)
      largest = x;
  }
  double getMin() const { return smallest; }
  double getMax() const { return largest; }
  void intermediateResults(Os os);
  void printResults(Os os) { intermediateResults(os); }
};
