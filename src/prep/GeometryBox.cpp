#include "prep/GeometryBox.h"

#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/indexset/IndexSetText.h"

GeometryBox::GeometryBox(const GeometryBox& g)
    : Geometry(), nsd(g.nsd), lower(g.lower), upper(g.upper) {}

GeometryBox& GeometryBox::operator=(const GeometryBox&) {
  fatalerrorFP("GeometryBox::operator=", "Not impl.");
  return *this;
}

bool GeometryBox::redim(int d) {
  const bool changed = d != nsd;
  nsd = d;
  lower.redim(d);
  upper.redim(d);
  return changed;
}

void GeometryBox::print(Os os) const {
  if (nsd <= 0) {
    os << " d=2 [-1,1]x[-1.5,3]\n";
    return;
  }
  os << aform(" d=%d ", nsd);
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << "x";
    os << aform("[%g,%g]", lower(i), upper(i));
  }
  os << " ";
  os->flush();
}

String GeometryBox::print() const {
  Os os(String(" "));
  print(os);
  return os.getString();
}

void GeometryBox::scan(Is is) {
  using namespace indexset_text;
  const char* where = "GeometryBox::scan";
  const Format_type previous = is->setFormat(ASCII);
  // The bounds are collected before anything is sized by the dimension read.
  int d = 0;
  std::vector<double> lo, hi;
  bool complete = skipTo(is, '=') && readInt(is, d);
  for (int i = 1; complete && i <= d; ++i) {
    double a = 0, b = 0;
    complete = skipTo(is, '[') && is->get(a) && skipTo(is, ',') && is->get(b);
    lo.push_back(a);
    hi.push_back(b);
  }
  if (complete && d >= 1)
    skipTo(is, ']');
  is->setFormat(previous);
  if (!complete || d < 1) {
    errorFP(where,
            "the box text ends or breaks off before its %d intervals (syntax: d=2 "
            "[0,1]x[0,2]); the geometry is not changed",
            d);
    return;
  }
  // A reversed or empty interval gives elements of a non-positive Jacobian: no grid over it can
  // be used.
  for (int i = 1; i <= d; ++i) {
    const double a = lo[static_cast<size_t>(i - 1)], b = hi[static_cast<size_t>(i - 1)];
    if (!(a < b)) {
      errorFP(where,
              "the interval [%g,%g] of direction %d of the box is %s; a box needs lower < upper "
              "in every direction; the geometry is not changed",
              a, b, i, a == b ? "empty" : "reversed");
      return;
    }
  }
  redim(d);
  for (int i = 1; i <= d; ++i) {
    lower(i) = lo[static_cast<size_t>(i - 1)];
    upper(i) = hi[static_cast<size_t>(i - 1)];
  }
}
