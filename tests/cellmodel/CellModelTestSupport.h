// What the cell-model tests share: a model configured through its own menu in a scratch
// directory, and the trace of its transmembrane potential over an interval.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "bt/RunSettings.h"
#include "cellmodel/CellModel.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace celltest {

// A model of class M whose menu was defined and answered (name, answer pairs) and scanned, with
// the results file in a scratch directory and standard output captured.
template <class M> struct Configured {
  explicit Configured(std::initializer_list<std::pair<const char*, const char*>> answers = {})
      : Configured(std::vector<std::pair<const char*, const char*>>(answers)) {}
  explicit Configured(const std::vector<std::pair<const char*, const char*>>& answers) {
    // The case name is put back also when scan ends in a fatal report.
    qvtest::SetForScope<String> caseForScope(casename, String("cellcase"));
    menu.init("cell model test", "cells");
    model.define(menu, 2);
    for (const auto& [item, answer] : answers)
      menu.set(item, answer);
    model.scan(menu);
  }
  qvtest::CommandLine args{{"celltest"}};
  qvtest::ScratchDir dir{"qvcell"};
  qvtest::CaptureStdout out;
  MenuSystem menu;
  M model;
};

// The initial state of a configured model as a point vector.
inline Ptv0ddouble initial(const CellModel& m) {
  const Vec_double& v = m.getInitialState();
  Ptv0ddouble y(v.size());
  for (int i = 1; i <= v.size(); ++i)
    y(i) = v(i);
  return y;
}

// Samples of one state at the ends of the intervals of a run.
struct Trace {
  std::vector<double> t, v;
  // The largest value and its time.
  std::pair<double, double> peak() const {
    std::size_t k = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i] > v[k])
        k = i;
    return {v[k], t[k]};
  }
  // The first time after `after` at which the value falls below level (-1 when never).
  double fallsBelow(double level, double after) const {
    for (std::size_t i = 1; i < v.size(); ++i)
      if (t[i] > after && v[i] < level && v[i - 1] >= level)
        return t[i - 1] + (t[i] - t[i - 1]) * (v[i - 1] - level) / (v[i - 1] - v[i]);
    return -1;
  }
  double at(double time) const {
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] >= time - 1e-9)
        return v[i];
    return v.back();
  }
};

// Advances y from 0 to T in calls of length dt, recording state k after every call; aux (when
// given) goes with every call.
inline Trace run(CellModel& m, Ptv0ddouble& y, double T, double dt, int k,
                 Ptv0ddouble* aux = nullptr) {
  Trace tr;
  tr.t.push_back(0);
  tr.v.push_back(y(k));
  const int n = int(T / dt + 0.5);
  for (int i = 0; i < n; ++i) {
    const double t = i * dt;
    if (aux)
      m.forward(y, t, dt, *aux);
    else
      m.forward(y, t, dt);
    tr.t.push_back(t + dt);
    tr.v.push_back(y(k));
  }
  return tr;
}

} // namespace celltest
