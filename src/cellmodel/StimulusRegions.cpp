#include "cellmodel/StimulusRegions.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/String.h"

namespace {

// More regions than this are refused: each region is a pass over every node.
constexpr int maxRegions = 10000;

// The next number of the stream. A region text given in place of a file is read as the stream
// layer reads text: a word that is not a number reads as 0 and stays where it is, so that it and
// every later number read 0 (the stored default answer "2Dtorso.ICstim" is two empty regions).
// False at the end of the input, for a number that does not fit its type, and in a file for
// anything that is not a number.
template <class T> bool readNumber(Is& is, T& v) {
  const bool text = is.isString();
  if (text)
    is->eat(" \t\n\r");
  const long before = text ? is->getPosition() : 0;
  if (is->get(v))
    return std::isfinite(double(v));
  if (!text || is->eof() || is->getPosition() != before)
    return false;
  v = 0;
  return true;
}

} // namespace

bool StimulusRegions::scan(Is& is, int nsd, Os out) {
  const char* where = "StimulusRegions::scan";
  const int width = nsd + 5;
  int m = 0;
  if (nsd < 1 || !readNumber(is, m)) {
    errorFP(where, "the region file does not begin with the number of regions");
    return false;
  }
  if (m < 0 || m > maxRegions) {
    errorFP(where, "the number of regions is %d; it must lie in 0..%d", m, maxRegions);
    return false;
  }
  // The records are collected as they come: the count alone allocates nothing.
  std::vector<double> values;
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= width; ++c) {
      double v = 0;
      if (!readNumber(is, v)) {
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
    const double amplitude = values[std::size_t(r - 1) * width + std::size_t(nsd) + 2];
    if (!(std::fabs(amplitude) <= maxAmplitude)) {
      errorFP(where,
              "region %d has the stimulus amplitude %g, outside [-%g, %g]; no region is applied", r,
              amplitude, maxAmplitude, maxAmplitude);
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
