#include "cellmodel/StimulusRegions.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/String.h"

namespace {

// The next word of the stream as a finite real; false when there is none or it is not one.
bool readReal(Is& is, double& v) {
  String w;
  if (!is->get(w) || w.empty())
    return false;
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  return end != w.c_str() && *end == '\0' && std::isfinite(v);
}

// The next word of the stream as an integer of int range.
bool readCount(Is& is, int& m) {
  String w;
  if (!is->get(w) || w.empty())
    return false;
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 10);
  if (end == w.c_str() || *end != '\0' || v > 1000000000L || v < -1000000000L)
    return false;
  m = int(v);
  return true;
}

} // namespace

bool StimulusRegions::scan(Is& is, int nsd, Os out) {
  const char* where = "StimulusRegions::scan";
  const int width = nsd + 5;
  int m = 0;
  if (nsd < 1 || !readCount(is, m)) {
    errorFP(where, "the region file does not begin with the number of regions");
    return false;
  }
  if (m < 0) {
    errorFP(where, "the number of regions is %d; it must not be negative", m);
    return false;
  }
  // The records are collected as they come: the count alone allocates nothing.
  std::vector<double> values;
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= width; ++c) {
      double v = 0;
      if (!readReal(is, v)) {
        errorFP(where, "number %d of region %d (of %d) cannot be read; no region is applied", c, r,
                m);
        return false;
      }
      values.push_back(v);
    }
    const double type = values[std::size_t(r - 1) * width];
    if (type != 0 && !(type >= 1 && type < nsd + 1)) {
      errorFP(where,
              "region %d is the half-space of coordinate %g, outside 1..%d; no region is applied",
              r, type, nsd);
      return false;
    }
  }
  Mat_double t(m, width);
  t.fill(0.0);
  out << m << "\n";
  if (m > 0)
    t.print(out, nullptr, 3);
  for (int r = 1; r <= m; ++r)
    for (int c = 1; c <= width; ++c)
      t(r, c) = values[std::size_t(r - 1) * width + std::size_t(c - 1)];
  out << "nsd in readIC: " << nsd << "\n";
  if (m > 0)
    t.print(out, nullptr, 3);
  count_ = m;
  nsd_ = nsd;
  table_.redim(m > 0 ? m : 1, width);
  if (m > 0)
    table_ = t;
  return true;
}

bool StimulusRegions::apply(const double* x, double* aux) const {
  bool inside = false;
  const int d = nsd_;
  for (int r = 1; r <= count_; ++r) {
    const double* row = &table_(r, 1);
    const double type = row[0];
    const double bound = row[d + 1];
    bool in;
    if (type == 0) {
      double dist2 = 0;
      for (int k = 0; k < d; ++k)
        dist2 += (x[k] - row[1 + k]) * (x[k] - row[1 + k]);
      in = std::sqrt(dist2) < bound;
    } else {
      in = x[int(type) - 1] < bound;
    }
    if (in) {
      aux[5] = row[d + 2];
      aux[6] = row[d + 3];
      aux[7] = row[d + 4];
      inside = true;
    }
  }
  return inside;
}
