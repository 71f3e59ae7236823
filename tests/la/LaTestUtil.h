// Small builders shared by the matrix-layer tests.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/RunSettings.h"
#include "la/LinEqConstraint.h"

namespace latest {

inline LinEqConstraint constraint(int a, const std::vector<int>& u, const std::vector<double>& c,
                                  double r) {
  LinEqConstraint k;
  k.dep_unknown = a;
  k.unknowns.redim(int(u.size()));
  k.coeff.redim(int(c.size()));
  for (std::size_t i = 0; i < u.size(); ++i) {
    k.unknowns(int(i) + 1) = u[i];
    k.coeff(int(i) + 1) = c[i];
  }
  k.rhs_value = r;
  return k;
}

using qvtest::readFile;

// A vector type with one-based operator() and a length constructor from a list of values.
template <class V> V vec(const std::vector<double>& v) {
  V x(int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    x(int(i) + 1) = v[i];
  return x;
}

template <class V> std::vector<double> values(const V& x) {
  std::vector<double> v;
  for (int i = 1; i <= x.size(); ++i)
    v.push_back(x(i));
  return v;
}

// A dense matrix type from its rows.
template <class M> M dense(const std::vector<std::vector<double>>& rows) {
  M a(int(rows.size()), int(rows[0].size()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      a(int(i) + 1, int(j) + 1) = rows[i][j];
  return a;
}

// A Matlab script of one entry for a matrix A of the given size line ("nrows = ..; ncolumns =
// ..;").
inline std::string matlabScript(const char* sizes, const char* entry) {
  return std::string("datatype = 'real';\n") + sizes +
         "\nnentries = 1;\nA = spalloc(nrows,ncolumns,nentries);\n% Data:\n" + entry + "\n";
}

// A one-word program command line (the menu system needs one) while the object lives; no menu
// dump at the end.
class FakeCommandLine {
  qvtest::CommandLine line_{{"qvtest_la"}};
  qvtest::SetForScope<int> nodump_{nomenudump, 1};
};

} // namespace latest
