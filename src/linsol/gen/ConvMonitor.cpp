/*
 * Turns a watched quantity into a yes or no for the solver. init connects the monitor to a
 * solver's block and restarts the history; each satisfied call then takes an external value or the
 * norm of curr_vec and hands it to evaluate, which scales it, records it and compares it with the
 * tolerance. The plots, the minimum search and print read that history, which is 1-based and
 * filled up to hpt. ConvMonSeq feeds the same path with the norm of the difference between two
 * successive vectors.
 */
#include "linsol/gen/ConvMonitor.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"

// Zero is let through here, but ok() then answers false because it asks for a positive tolerance.
void ConvMonitor::setTolerance(double& tol, double t) {
  tol = t;
  if (t < 0.0) {
    warningFP("ConvMonitor::ConvMonitor",
              "Negative tolerance value encountered, reset conv_tolerance = 1e-4");
    tol = 1e-4;
  }
}

ConvMonitor::ConvMonitor(const ConvMonitor_prm& prm)
    : monitor(prm.monitor), criterion(prm.criterion), append(prm.append),
      relopIsAnd(prm.relop == CM_AND), norm_tp(prm.norm_tp), runtime_plot(prm.runtime_plot) {
  setTolerance(conv_tolerance, prm.conv_tolerance);
  if (prm.use_eig_info)
    warningFP("ConvMonitor::ConvMonitor",
              "Sorry, scaling by spectral estimates not yet implemented");
  chunk_size = std::max(prm.chunk_size, 100);
  hmax = chunk_size;
  // With recording off the vector keeps its small initial size while hmax is already a full chunk;
  // record copes with the mismatch.
  if (monitor)
    history.redim(hmax);
}

ConvMonitor::ConvMonitor() {
  history.redim(hmax);
}

ConvMonitor::ConvMonitor(double tol, Norm_type norm, int chunk) : norm_tp(norm) {
  setTolerance(conv_tolerance, tol);
  chunk_size = std::max(chunk, 100);
  // The first allocation follows the request, later growth has a floor of 100: a chunk of 20
  // starts with 20 entries and grows to 120. Zero or less starts empty, and the first recorded
  // value makes room.
  hmax = std::max(chunk, 0);
  history.redim(hmax);
}

ConvMonitor::~ConvMonitor() = default;

void ConvMonitor::init(Handle_LinEqCommBlk& blk) {
  const String where = aform("ConvMonitor::init (%s)", getInfo());
  // While this is false, satisfied answers false, so a failed connection cannot pass for
  // convergence.
  connected = blk.ok();
  if (!blk.ok()) {
    errorFP(where.c_str(), "Can not connect to empty LinEqCommBlk handle");
    hpt = 0;
    return;
  }
  if (!blk->ok())
    errorFP(where.c_str(), "Can not connect to invalid LinEqCommBlk object");
  commBlk = blk;
  blk->need_itprms = false;
  // Old entries stay allocated but no longer count; the next solve overwrites them from entry 1.
  hpt = 0;
}

bool ConvMonitor::canConnect(bool) const {
  return true;
}

// A zero base value makes the monitor not ok, even though evaluate can still answer for it.
bool ConvMonitor::ok() const {
  if (use_external_value ? external_value == nullptr : !curr_vec.ok())
    return false;
  if (monitor && history.size() <= 0)
    return false;
  return base_value > 0.0 && conv_tolerance > 0.0;
}

// Entries of all blocks are pooled before averaging. Two blocks (3, 0) and (4, 0) have n = 4, so
// L1 gives 7 / 4 = 1.75 and L2 gives sqrt(25 / 4) = 2.5. A single block, or another norm type, is
// left to the vector's own norm.
double ConvMonitor::normOf(LinEqVector& v) const {
  if (v.size() > 1 && (norm_tp == L1 || norm_tp == L2)) {
    const double n = v.getNoEntries();
    if (n == 0)
      return 0.0;
    if (norm_tp == L1)
      return v.norm(l1) / n;
    return std::sqrt(v.inner(v) / n);
  }
  return v.norm(norm_tp);
}

double ConvMonitor::rhsNorm(Residual_type t) {
  Handle_LinEqVector h;
  commBlk->grabRhs(t, h);
  return h.ok() ? normOf(*h) : 0.0;
}

// The values go through a copy, so nothing depends on redim keeping them. Only the hpt filled
// entries are carried over; a full history of 100 with chunk 100 becomes 200.
void ConvMonitor::growHistory() {
  VecSimple_double keep(history.size());
  for (int i = 1; i <= hpt; ++i)
    keep(i) = history(i);
  history.redim(hmax + chunk_size);
  for (int i = 1; i <= hpt; ++i)
    history(i) = keep(i);
  hmax += chunk_size;
}

void ConvMonitor::record(double v) {
  if (!monitor)
    return;
  // Both limits are needed, since hmax and the real size can differ. A monitor built with
  // recording off and switched on later has hmax 100 but a short history, and the second test
  // makes it grow in time.
  if (hpt >= hmax || hpt >= history.size())
    growHistory();
  history(++hpt) = v;
}

// With scaling 1 and base 0.5, a raw value of 2e-5 gives 4e-5 and passes a tolerance of 1e-4;
// equality passes too. A positive raw value over a zero base becomes infinite and a NaN compares
// false, so neither counts as converged.
bool ConvMonitor::evaluate(double raw) {
  // A relative test against a zero base: a zero value is converged, anything else is not.
  tst_value = (raw == 0.0 && base_value == 0.0) ? 0.0 : getScaling() * (raw / base_value);
  record(tst_value);
  return tst_value <= conv_tolerance;
}

bool ConvMonitor::satisfied() {
  if (!connected)
    return false;
  // The external value takes precedence over curr_vec, and external_value must then point to a
  // live double.
  if (use_external_value)
    return evaluate(*external_value);
  if (!curr_vec.ok())
    return false;
  return evaluate(normOf(*curr_vec));
}

int ConvMonitor::getWork() const {
  if (!ok()) {
    warningFP("ConvMonitor::getWork", "ConvMonitor object is not ok - returning 0");
    return 0;
  }
  // The norm is charged here only when the monitor owns the vector it tests; otherwise the answer
  // is zero.
  if (curr_is_internal && !use_external_value)
    return int(curr_vec->getWork(INNER_WORK)) + 1;
  return 0;
}

double ConvMonitor::getStorage() const {
  if (!ok()) {
    warningFP("ConvMonitor::getStorage", "ConvMonitor object is not ok - returning 0");
    return 0.0;
  }
  if (curr_is_internal && !use_external_value)
    return curr_vec->getStorage();
  return 0.0;
}

Residual_type ConvMonitor::getResidualType() const {
  // The base has no residual, in line with its hasResidualType. A monitor that answers true there
  // has to override this as well.
  errorFP("ConvMonitor::getResidualType()", "No residual type for this monitor !\n");
  return ORIGINAL_RES;
}

void ConvMonitor::performance(ConvStatistics& st) {
  // A monitor that is not ok leaves st untouched.
  if (!ok()) {
    warningFP("ConvMonitor::performance", "This object is not ok, no statistics available");
    return;
  }
  st.class_name = getInfo();
  st.description = description();
  st.recording = monitor;
  st.criterion = criterion;
  st.appended = append;
  st.relop = relopIsAnd ? CM_AND : CM_OR;
  st.norm = norm_tp;
  st.tolerance = conv_tolerance;
  st.base_value = base_value;
  st.monitored_value = tst_value;
  st.spectral_scaling = use_eig_info;
  st.rel_to_rhs = false;
  st.residual_type_known = false;
}

String ConvMonitor::description() const {
  return "Description of this convergence monitor is not available";
}

void ConvMonitor::setBaseValue(double b) {
  // Without user_defined_base the old base stays in force and the call ends in a warning.
  if (user_defined_base)
    base_value = b;
  else
    warningFP("ConvMonitor::setBaseValue", "User defined base values ignored for this monitor %s",
              getInfo());
}

// Switching off discards the recorded values. Switching on allocates nothing: the next record
// grows the empty history by one chunk, and until then ok() is false.
void ConvMonitor::activateMonitor(bool on) {
  monitor = on;
  if (!on) {
    hpt = hmax = 0;
    history.redim(0);
  }
}

double ConvMonitor::getValue(int i) const {
  if (i < 1 || i > hpt) {
    errorFP("ConvMonitor::getValue", "Can not access value %d, valid range [1,%d]", i, hpt);
    return 0.0;
  }
  return history(i);
}

// The iteration number is zero-based, one less than the history index. The search starts from the
// last value and replaces it on strictly smaller ones: 3, 1, 1 reports iteration 2, whereas 1, 1,
// 3 reports iteration 0. An empty history gives -999.999 and -1.
void ConvMonitor::getMinValue(double& v, int& it) const {
  if (hpt == 0) {
    v = -999.999;
    it = -1;
    return;
  }
  v = history(hpt);
  it = hpt - 1;
  for (int i = 1; i <= hpt; ++i)
    if (history(i) < v) {
      v = history(i);
      it = i - 1;
    }
}

double ConvMonitor::getMinValue() const {
  double v;
  int it;
  getMinValue(v, it);
  return v;
}

namespace {
// The cut-off keeps zero values plottable and joins the curve without a jump, as log10(1e-200) is
// -200; 1e-3 maps to -3.
double logPoint(double y) {
  return y < 1e-200 ? -200.0 : std::log10(y);
}
} // namespace

void ConvMonitor::plotMonitorData(CurvePlotFile& f, const String& title, const String& comment,
                                  bool logplot) {
  CurvePlot cp(f);
  const String name = logplot ? aform("log10(%s)", getInfo()) : String(getInfo());
  cp.initPair(title, name, "iterates", comment, ASCII, 0);
  for (int i = 0; i < hpt; ++i)
    cp.addPair(i, logplot ? logPoint(history(i + 1)) : history(i + 1));
  cp.finish();
}

void ConvMonitor::popUpMonitorData(const String& name, const String& geometry) {
  if (!runtime_plot)
    return;
  CurvePlotFile f(aform("tmp.LinEqConvMonitorData.%s", casename.c_str()));
  CurvePlot cp(f);
  cp.initPair(aform("%s: log10(%s)", name.c_str(), getInfo()), casename, "iterates",
              "Data for run time display", ASCII, 0);
  for (int i = 0; i < hpt; ++i)
    cp.addPair(i, logPoint(history(i + 1)));
  cp.finish();
  cp.popUpPlot("gnuplot", geometry.c_str());
}

// Even a monitor compared with itself is reported as unequal, and operator!= answers true to
// match.
bool ConvMonitor::operator==(const ConvMonitor&) const {
  errorFP("ConvMonitor::operator==", "This operator is not implemented!");
  return false;
}

bool ConvMonitor::operator!=(const ConvMonitor&) const {
  errorFP("ConvMonitor::operator!=", "This operator is not implemented!");
  return true;
}

void ConvMonitor::print(Os os) const {
  os << "\nContents of current ConvMonitor object:\n";
  os << "  current type      : " << getInfo() << "\n";
  os << "  monitor           : " << bool2text(monitor, 0) << "\n";
  os << "  criterion         : " << bool2text(criterion, 0) << "\n";
  os << "  append            : " << bool2text(append, 0) << "\n";
  os << "  relopIsAnd        : " << bool2text(relopIsAnd, 0) << "\n";
  os << "  norm_tp           : " << getEnumValue(norm_tp) << "\n";
  os << "  conv_tolerance    : " << aform("%e", conv_tolerance) << "\n";
  os << "  base_value        : " << aform("%e", base_value) << "\n";
  os << "  user_defined_base : " << bool2text(user_defined_base, 0) << "\n";
  os << "  tst_value       : " << aform("%e", tst_value) << "\n";
  if (monitor) {
    double v;
    int it;
    getMinValue(v, it);
    os << "  min_value       : " << aform("%e", v) << "\n";
    os << "  min_iter        : " << aform("%d", it) << "\n";
  }
  os << "  use_eig_info    : " << bool2text(use_eig_info, 0) << "\n";
  os << "  use_external_value : " << bool2text(use_external_value, 0) << "\n";
  os << "  curr_is_internal : " << bool2text(curr_is_internal, 0) << "\n";
  os << "  chunk_size      : " << aform("%d", chunk_size) << "\n";
  os << "  hpt             : " << aform("%d", hpt) << "\n";
  os << "  hmax            : " << aform("%d", hmax) << "\n";
}

// ------------------------------------------------------------------ ConvMonSeq

ConvMonSeq::~ConvMonSeq() = default;

// curr_vec must be set before this call, because the private copy and scratch take their layout
// from it. A published vector is merely referred to, and satisfied leaves its updating to the
// solver.
void ConvMonSeq::connectPrevious(const Handle_LinEqVector& published) {
  if (published.ok()) {
    prev_vec = published;
    prev_is_internal = false;
  } else {
    prev_is_internal = true;
    auto* p = new LinEqVector();
    p->redim(*curr_vec);
    *p = *curr_vec;
    prev_vec.rebind(p);
  }
  scratch.redim(*curr_vec);
  // With base 1 the test measures the absolute size of the change, unless the base is set again
  // later.
  base_value = 1.0;
  firstcall = true;
}

bool ConvMonSeq::ok() const {
  // The test needs two vectors to subtract, so a single external number cannot replace them.
  if (use_external_value)
    return false;
  return ConvMonitor::ok() && prev_vec.ok() && scratch.ok();
}

bool ConvMonSeq::satisfied() {
  if (!connected || !curr_vec.ok() || !prev_vec.ok())
    return false;
  // There is no earlier iterate to compare with yet. Nothing is recorded for this call, so the
  // history begins with the second one.
  if (firstcall) {
    firstcall = false;
    return false;
  }
  scratch.add(*curr_vec, '-', *prev_vec);
  const double n = normOf(scratch);
  // The private copy moves on only after the difference is taken; done earlier, the difference
  // would be zero and the test would pass at once.
  if (prev_is_internal)
    *prev_vec = *curr_vec;
  return evaluate(n);
}

double ConvMonSeq::getStorage() const {
  if (!ok()) {
    warningFP("ConvMonSeq::getStorage", "ConvMonSeq object is not ok - returning 0");
    return 0.0;
  }
  // A published previous vector belongs to the solver and is left out of the sum.
  return ConvMonitor::getStorage() + scratch.getStorage() +
         (prev_is_internal ? prev_vec->getStorage() : 0.0);
}

void ConvMonSeq::print(Os os) const {
  ConvMonitor::print(os);
  os << "  prev_is_internal: " << bool2text(prev_is_internal, 0) << "\n";
  os << "  prev_vec.ok()   : " << bool2text(prev_vec.ok(), 0) << "\n";
  os << "  firstcall       : " << bool2text(firstcall, 0) << "\n";
  os << "  scratch.ok()    : " << bool2text(scratch.ok(), 0) << "\n";
}

// ------------------------------------------------------------------ utilities

String getPrecSymbol(Residual_type t) {
  switch (t) {
  case ORIGINAL_RES:
    return " ";
  case LEFTPREC_RES:
    return "C_{L}";
  case PSEUDO_RES:
    return "C_{R}C_{L}";
  }
  // Reached by a value outside the three cases above, such as a bad cast.
  errorFP("ConvMonitor utility: getPrecSymbol", "Don't know this Residual_type!");
  return "???";
}

char getResSymbol(Residual_type t) {
  switch (t) {
  case ORIGINAL_RES:
    return 'r';
  case LEFTPREC_RES:
    return 's';
  case PSEUDO_RES:
    return 'z';
  }
  errorFP("ConvMonitor utility: getResSymbol", "Don't know this Residual_type!");
  return '?';
}

Os& operator<<(Os& os, ConvMonitor& m) {
  // print is virtual, so a ConvMonSeq passed as its base still writes its extra lines.
  m.print(os);
  return os;
}
