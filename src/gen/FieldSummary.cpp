/*
 * Keeps the extremes, sum and squared deviations of one attached field up to date without storing
 * earlier values, and turns them into text for lists, reports and streams. The order of calls is
 * attach, init, then update once for each time step; the writers and getters can be used in
 * between, since they only read the running state. The name and the sizes of the stored points are
 * taken from the field by init, so attaching another field needs a new init before its values are
 * added.
 */
#include "gen/FieldSummary.h"

#include <cmath>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/StringList.h"
#include "gen/GridWithPts.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuAnswer.h"

namespace {
// The same number is the default argument of update and the starting value of max_time and
// min_time in the class, so the three must change together.
constexpr double notGiven = -99999;
} // namespace

FieldSummary::FieldSummary() = default;
FieldSummary::~FieldSummary() = default;

void FieldSummary::attach(FieldWithPtValues& f) {
  field.rebind(f);
}

bool FieldSummary::isAttached(const FieldWithPtValues& f) const {
  return field.ok() && field.getPtr() == &f;
}

// The extremes start at the far end of their range (-1e30 for the maximum, 1e30 for the minimum),
// so that ordinary values replace them at the first update. Without a field the old statistics
// stay as they are.
void FieldSummary::init() {
  if (!field.ok()) {
    errorFP("FieldSummary::init", "field is not attached. Call attach!");
    return;
  }
  name = field->getFieldname();
  max_node = min_node = 0;
  max_value = -1e30;
  min_value = 1e30;
  const int nsd = field->getGridWithPts().getNoSpaceDim();
  min_point.redim(nsd); // only when the size differs
  max_point.redim(nsd);
  no_values = 0;
  sum_values = sum_sq_dev = 0;
  max_time = min_time = notGiven;
  first_time = last_time = -1e30;
  latest_max = -1e30;
  latest_min = 1e30;
}

void FieldSummary::update(double t) {
  if (!field.ok()) {
    errorFP("FieldSummary::update", "field is not attached. Call attach!");
    return;
  }
  FieldWithPtValues& f = *field;
  const char* cls = f.getInfo();
  // The test compares the exact class name from getInfo, so a derived class that reports a name of
  // its own is refused too.
  if (std::strcmp(cls, "FieldFE") != 0 && std::strcmp(cls, "FieldLattice") != 0) {
    fatalerrorFP("FieldSummary:: update",
                 "only fields of type FieldFE/Field are \nsupported, the type \"%s\" is not "
                 "supported.",
                 cls);
    return;
  }
  const int n = f.getNoValues();
  if (n <= 0)
    return;
  // The values in index order: straight from the nodal vector when it is one, else per point.
  const Vec_double* vec = f.valuesVec().cast2Vec_double();
  // The raw pointer counts from 0 while nodes count from 1, hence p[i - 1] beside valuePoint(i).
  const double* p = vec ? vec->getPtr0() : nullptr;
  auto value = [&](int i) { return p ? p[i - 1] : f.valuePoint(i); };

  // One pass: extremes (first index among ties, not-a-number skipped), mean and squared
  // deviations of this update, merged into the running ones.
  double lmin = 0, lmax = 0, s = 0;
  // Index 0 means that no number has been found yet, which works because nodes start at 1. If it
  // is still 0 after the loop, the extremes are left alone.
  int imin = 0, imax = 0;
  for (int i = 1; i <= n; ++i) {
    const double x = value(i);
    s += x;
    if (std::isnan(x))
      continue;
    if (imin == 0 || x < lmin)
      lmin = x, imin = i;
    if (imax == 0 || x > lmax)
      lmax = x, imax = i;
  }
  const double mean = s / n;
  double m2 = 0;
  for (int i = 1; i <= n; ++i) {
    const double d = value(i) - mean;
    m2 += d * d;
  }
  if (imin) {
    latest_min = lmin;
    latest_max = lmax;
    // The strict comparison keeps the node, point and time of the earliest update when a later one
    // only equals the extreme.
    if (lmin < min_value) {
      min_value = lmin;
      min_node = imin;
      min_point = f.getPt(imin);
      if (t != notGiven)
        min_time = t;
    }
    if (lmax > max_value) {
      max_value = lmax;
      max_node = imax;
      max_point = f.getPt(imax);
      if (t != notGiven)
        max_time = t;
    }
  }
  if (no_values == 0) {
    sum_sq_dev = m2;
  } else {
    // Two groups are merged by adding the spread between their means. After 1, 3 (mean 2,
    // deviations 2) the values 5, 7 (mean 6, deviations 2) give delta 4 and 2 + 2 + 16*2*2/4 = 20,
    // the same as for 1, 3, 5, 7 about their mean 4. The first update skips this, as na = 0 would
    // divide by zero.
    const double na = no_values, nb = n;
    const double delta = mean - sum_values / na;
    sum_sq_dev += m2 + delta * delta * na * nb / (na + nb);
  }
  // These totals change only after the merge, which needs the old mean and count.
  sum_values += s;
  no_values += n;
  if (t != notGiven) {
    if (!(first_time > -1e30))
      first_time = t;
    last_time = t;
  }
}

double FieldSummary::getStDevValue() const {
  // A single value would give a divisor of 0 below.
  if (no_values <= 1)
    return 0;
  return std::sqrt(sum_sq_dev / (no_values - 1));
}

// The order maximum, minimum, mean has to match writeResults, so that headings and numbers line
// up.
void FieldSummary::writeHeadings(StringList& list) {
  if (!field.ok()) {
    errorFP("FieldSummary::writeHeadings", "field is not attached. Call attach!");
    return;
  }
  list.append(aform("max  %s", name.c_str()));
  list.append(aform("min  %s", name.c_str()));
  list.append(aform("mean %s", name.c_str()));
}

void FieldSummary::writeResults(StringList& list) const {
  list.append(aform("%12.4e", max_value));
  list.append(aform("%12.4e", min_value));
  list.append(aform("%12.4e", getMeanValue()));
}

void FieldSummary::writeExtendedResults(MultipleReporter& rep) const {
  // Leaving before beginList means that no list is opened without its endList.
  if (!field.ok())
    return;
  const char* nm = name.c_str();
  rep.beginList();
  String line =
      aform("%s max value      : %g at point %s", nm, max_value, max_point.printAsIndex().c_str());
  if (max_time != notGiven)
    line += aform(", at t=%g", max_time);
  rep.listEntry(line);
  line =
      aform("%s min value      : %g at point %s", nm, min_value, min_point.printAsIndex().c_str());
  if (min_time != notGiven)
    line += aform(", at t=%g", min_time);
  rep.listEntry(line);
  rep.listEntry(aform("%s mean value     : %12.4e", nm, getMeanValue()));
  rep.listEntry(aform("%s standard dev.  : %12.4e", nm, getStDevValue()));
  rep.endList();
}

void FieldSummary::print(Os os) const {
  if (!field.ok()) {
    os << "FieldSummary: No field has been attached and initialized.\n\n";
    return;
  }
  const char* nm = name.c_str();
  os << "\n\n *** Summary of field \"" << nm << "\" ***\n";
  os << aform("\"%s\" max value      : %12.4e at point %s", nm, max_value,
              max_point.printAsIndex().c_str());
  if (max_time != notGiven)
    os << aform(", at t=%g", max_time);
  os << "\n";
  os << aform("\"%s\" min value      : %12.4e at point %s", nm, min_value,
              min_point.printAsIndex().c_str());
  if (min_time != notGiven)
    os << aform(", at t=%g", min_time);
  os << aform("\nmean value         = %12.4e\nstandard deviation = %12.4e\n\n", getMeanValue(),
              getStDevValue());
}
