/*
 * Counts, walks and reads a rectangular set of multi-indices. A walk is cut into runs along one
 * fast component: the start methods put the index one step outside the first point and set the
 * run's limits and step, and specialIterate or its reverse carries into the slower components when
 * a run is used up. The component order comes from orderOf, so one carry serves both the box and
 * the variant with a chosen order. Corners, steps and the index count belong together, so a change
 * to corners or steps is followed by a recount.
 */
#include "la/indexset/IndexSetBox.h"

#include <climits>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "la/indexset/IndexSetText.h"
#include "la/indexset/IndexSet_prm.h"

using namespace indexset_text;

IndexSetBox::IndexSetBox(int n) {
  setDim(n);
  steps.redim(n > 0 ? n : 0);
  steps.fill(1);
}

IndexSetBox::IndexSetBox(const Ptv0dint& min, const Ptv0dint& max) {
  IndexSetBox::redim(min, max);
}

IndexSetBox::IndexSetBox(const IndexSetBox& b) : IndexSet() {
  // The steps go in first because redim keeps them when their number fits the new dimension, and
  // counts the indices with them.
  steps = b.steps;
  IndexSetBox::redim(b.minInd, b.maxInd);
  description = b.description;
}

IndexSetBox::IndexSetBox(const IndexSet_prm& p) {
  Os os(String(""));
  p.print(os);
  IndexSetBox::scan(Is(os.getString()));
}

IndexSetBox& IndexSetBox::operator=(const IndexSetBox& b) {
  if (this == &b)
    return *this;
  steps = b.steps;
  redim(b.minInd, b.maxInd);
  return *this;
}

bool IndexSetBox::redim(const Ptv0dint& min, const Ptv0dint& max) {
  const char* where = "IndexSetBox::redim(Ptv(int) min_ind, Ptv(int) max_ind_)";
  if (min.n != max.n)
    errorFP(where, "Argument vectors can not have different sizes !");
  const int n = min.n < max.n ? min.n : max.n;
  for (int k = 1; k <= n; ++k)
    if (min(k) > max(k))
      errorFP(where, "Value out of order in argument vector : min_ind_(i)>max_ind_(i)  !");
  setDim(n);
  // Existing steps survive a change of corners within the same dimension; a new dimension starts
  // again with unit steps.
  if (steps.n != n) {
    steps.redim(n);
    steps.fill(1);
  }
  step = n > 0 ? steps(1) : 1;
  for (int k = 1; k <= n; ++k) {
    minInd(k) = min(k);
    maxInd(k) = max(k);
  }
  computeNoIndices();
  return true;
}

void IndexSetBox::setSteps(const Ptv0dint& s) {
  // The whole vector is checked before the assignment, so one bad value leaves the old steps
  // intact. It also keeps zero out of the division in getLineNumber.
  for (int k = 1; k <= s.n; ++k)
    if (s(k) < 1) {
      errorFP("IndexSetBox::setSteps", "step %d of component %d must be positive; steps unchanged",
              s(k), k);
      return;
    }
  steps = s;
  step = s.n > 0 ? s(1) : 1;
  computeNoIndices();
}

// Counts the values component k takes: 1..10 with step 3 gives 9 / 3 + 1 = 4 (1, 4, 7, 10), and
// 1..9 gives 8 / 3 + 1 = 3, ending at 7. An inverted range counts 0. The subtraction is done in
// long long because max - min can exceed an int.
int IndexSetBox::getNoLines(int k) const {
  if (maxInd(k) < minInd(k))
    return 0;
  const long long s = k <= steps.n && steps(k) > 0 ? steps(k) : 1;
  const long long lines = (static_cast<long long>(maxInd(k)) - minInd(k)) / s + 1;
  return lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
}

void IndexSetBox::computeNoIndices() {
  // A set without components has no indices, hence the start value 0. Clamping inside the loop
  // keeps the product within a long long however many components follow.
  long long n = nsd > 0 ? 1 : 0;
  for (int k = 1; k <= nsd; ++k) {
    n *= getNoLines(k);
    if (n > INT_MAX)
      n = INT_MAX;
  }
  nindices = static_cast<int>(n);
}

// Numbers the lines along component 1 from 1, with component 2 counting fastest. In the box
// (1,1,1)x(4,3,2) with unit steps the point (4,2,2) gives 1 + 1*1 + 1*3 = 5; p(1) plays no part.
int IndexSetBox::getLineNumber(const Ptv0dint& p) const {
  if (nsd <= 1)
    return 1;
  long long line = 1, factor = 1;
  for (int k = 2; k <= nsd; ++k) {
    line += (static_cast<long long>(p(k)) - minInd(k)) / steps(k) * factor;
    factor *= getNoLines(k);
    if (factor > INT_MAX)
      factor = INT_MAX; // more lines than an int counts: the scan refuses such boxes
  }
  return line > INT_MAX ? INT_MAX : line < INT_MIN ? INT_MIN : static_cast<int>(line);
}

void IndexSetBox::specialStartIterator() {
  if (nsd < 1 || nindices <= 0) {
    stopIterator();
    return;
  }
  Ptv0dint& idx = *index;
  const int o = orderOf(1);
  for (int k = 1; k <= nsd; ++k)
    idx(k) = minInd(k);
  // The index starts one step before the first point, so that the first advance lands on it: for
  // 1..9 with step 3 it starts at -2.
  idx(o) -= steps(o);
  runBase = minInd(o);
  runTop = maxInd(o);
  step = steps(o);
  setItDim(o);
}

void IndexSetBox::specialReverseStartIterator() {
  if (nsd < 1 || nindices <= 0) {
    stopIterator();
    return;
  }
  Ptv0dint& idx = *index;
  const int o = orderOf(1);
  for (int k = 1; k <= nsd; ++k)
    idx(k) = lastValue(k);
  // The start is taken from lastValue, not from the maximum, because the steps may miss the
  // corner: 1..9 with step 3 ends at 7, so the index starts at 10.
  idx(o) += steps(o);
  runBase = minInd(o);
  runTop = maxInd(o);
  step = steps(o);
  setItDim(o);
}

// Carries like an odometer once the fast component has run out. In (1,1)x(3,2) the index (4,1)
// becomes (1,2), which is already a point to deliver, so there is no step back as in the start
// method. When the slowest component overflows, or there is just one component, the iteration
// stops.
void IndexSetBox::specialIterate() {
  Ptv0dint& idx = *index;
  for (int k = 2; k <= nsd; ++k) {
    const int a = orderOf(k - 1), b = orderOf(k);
    idx(a) = minInd(a);
    idx(b) += steps(b);
    if (idx(b) <= maxInd(b))
      return;
  }
  stopIterator();
}

void IndexSetBox::specialReverseIterate() {
  Ptv0dint& idx = *index;
  for (int k = 2; k <= nsd; ++k) {
    const int a = orderOf(k - 1), b = orderOf(k);
    idx(a) = lastValue(a);
    idx(b) -= steps(b);
    if (idx(b) >= minInd(b))
      return;
  }
  stopIterator();
}

void IndexSetBox::getIndexIterator(Handle_IndexSet& h) const {
  h.rebind(new IndexSetBox(*this));
}

void IndexSetBox::print(Os os) const {
  os << "\n"
     << ">index_set_storage = " << getInfo() << " "
     << ">nsd = " << nsd << " "
     << ">index_set_string = { " << minInd.printAsIndex() << "x" << maxInd.printAsIndex()
     << " } \n";
}

bool IndexSetBox::scanCorners(Is& is, const char* where, bool fatal, Ptv0dint& min, Ptv0dint& max) {
  auto report = [&](const String& text) {
    if (fatal)
      fatalerrorFP(where, "%s", text.c_str());
    else
      errorFP(where, "%s", text.c_str());
    return false;
  };
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, where, "the index set text", "the index set is not changed");
  int n = nsd;
  // The first character picks the form: '>' for the print form, '(' for corners alone with the
  // current nsd, and otherwise a leading dimension.
  const char c = text.next();
  if (c == '>') {
    std::string storage;
    if (!printKey(text, "index_set_storage") || !text.word(storage, "the class name", ">") ||
        !printKey(text, "nsd") || !text.whole(n, "the dimension nsd") ||
        !printKey(text, "index_set_string") || !text.expect('{', "to open the corners"))
      return report("object not initialized (wrong format ?) ");
  } else if (c != '(') {
    if (!text.whole(n, "the dimension nsd"))
      return report("object not initialized (wrong format ?) ");
    // A comma here means the number just read was a corner component and not nsd, as in
    // "1,1)x(2,2)".
    if (text.next() == ',') {
      errorFP(where,
              "Wrong format, have read nsd = %d and therafter the character ',' ?\nIf nsd is not "
              "supplied in the input the correct format is on the form:\n (1,1)x(2,2)",
              n);
      return false;
    }
  }
  if (n <= 0)
    return report(aform("nsd = %d (wrong format ?) ", n));
  std::vector<int> lo, hi;
  const bool got = text.list(n, lo, "the minimum corner's components", "(,)") &&
                   (text.accept('X') || text.expect('x', "between the corners")) &&
                   text.list(n, hi, "the maximum corner's components", "(,)");
  if (!got)
    return report("object not initialized (wrong format ?) ");
  min.redim(n);
  max.redim(n);
  for (int k = 1; k <= n; ++k) {
    min(k) = lo[static_cast<size_t>(k - 1)];
    max(k) = hi[static_cast<size_t>(k - 1)];
  }
  // An iteration steps one past a corner, and the lines and indices are counted in ints.
  long long count = 1;
  bool fits = true;
  for (int k = 1; k <= n; ++k) {
    fits = fits && min(k) > INT_MIN && min(k) < INT_MAX && max(k) > INT_MIN && max(k) < INT_MAX;
    // An inverted component is left out of the count, since redim reports it. Testing fits first
    // stops the multiplying once the limit is passed, so count cannot overflow:
    // (1,1)x(50000,50000) gives 2500000000, above INT_MAX, and is refused.
    if (fits && max(k) >= min(k))
      count *= static_cast<long long>(max(k)) - min(k) + 1;
    fits = fits && count <= INT_MAX;
  }
  if (!fits) {
    report(aform("the box %sx%s has more indices than an int counts; it is not read",
                 min.printAsIndex().c_str(), max.printAsIndex().c_str()));
    return false;
  }
  return true;
}

void IndexSetBox::scan(Is is) {
  Ptv0dint min, max;
  if (scanCorners(is, "IndexSetBox::scan", true, min, max))
    redim(min, max);
  // redim keeps old steps when the dimension is unchanged, but the text carries none, so they are
  // set to 1 here and the indices are counted again.
  steps.redim(nsd > 0 ? nsd : 0);
  steps.fill(1);
  step = 1;
  computeNoIndices();
}

// ------------------------------------------------------------------ IndexSetBoxItOrder

IndexSetBoxItOrder::IndexSetBoxItOrder(int n) : IndexSetBox(n) {
  order.redim(n > 0 ? n : 0);
}

IndexSetBoxItOrder::IndexSetBoxItOrder(const Ptv0dint& min, const Ptv0dint& max,
                                       const Ptv0dint& ord) {
  IndexSetBoxItOrder::redim(min, max, ord);
}

IndexSetBoxItOrder::IndexSetBoxItOrder(const IndexSetBoxItOrder& b) : IndexSetBox() {
  IndexSetBoxItOrder::redim(b.minInd, b.maxInd, b.order);
  description = b.description;
}

IndexSetBoxItOrder::IndexSetBoxItOrder(const IndexSet_prm& p) {
  Os os(String(""));
  p.print(os);
  IndexSetBoxItOrder::scan(Is(os.getString()));
}

IndexSetBoxItOrder& IndexSetBoxItOrder::operator=(const IndexSetBoxItOrder& b) {
  if (this != &b)
    redim(b.minInd, b.maxInd, b.order);
  return *this;
}

bool IndexSetBoxItOrder::redim(const Ptv0dint& min, const Ptv0dint& max) {
  Ptv0dint natural(min.n);
  for (int k = 1; k <= min.n; ++k)
    natural(k) = k;
  return redim(min, max, natural);
}

bool IndexSetBoxItOrder::redim(const Ptv0dint& min, const Ptv0dint& max, const Ptv0dint& ord) {
  // The qualified call matters: a plain redim(min, max) would dispatch to the override above,
  // which calls back into this method without end.
  IndexSetBox::redim(min, max);
  order.redim(nsd);
  for (int k = 1; k <= nsd; ++k)
    order(k) = k <= ord.n ? ord(k) : 0;
  bool proper = true;
  // With nsd entries, finding each value 1..nsd proves a permutation. (2,2) lacks 1, so it is
  // reported and replaced by (1,2); an entry missing from a short ord was set to 0 and fails the
  // same way.
  for (int v = 1; v <= nsd; ++v) {
    bool found = false;
    for (int k = 1; k <= nsd; ++k)
      found = found || order(k) == v;
    if (!found) {
      errorFP("IndexSetBoxItOrder::redim", "The iteration order is not properly defined !");
      proper = false;
    }
  }
  if (!proper) // an order that is no permutation would index outside the multi-index
    for (int k = 1; k <= nsd; ++k)
      order(k) = k;
  return true;
}

int IndexSetBoxItOrder::getLineNumber(const Ptv0dint& p) const {
  if (nsd <= 1)
    return 1;
  if (nsd == 2)
    return p(order(2));
  return (p(order(3)) - 1) * getNoLines(order(2)) + p(order(2));
}

void IndexSetBoxItOrder::getIndexIterator(Handle_IndexSet& h) const {
  h.rebind(new IndexSetBoxItOrder(*this));
}

void IndexSetBoxItOrder::print(Os os) const {
  os << "\n"
     << ">index_set_storage = IndexSetBoxItOrder "
     << ">nsd = " << nsd << " "
     << ">index_set_string = { " << minInd.printAsIndex() << "x" << maxInd.printAsIndex()
     << " order= " << order.printAsIndex() << " } \n";
}

void IndexSetBoxItOrder::scan(Is is) {
  const char* where = "IndexSetBoxItOrder::scan";
  Ptv0dint min, max;
  if (scanCorners(is, where, false, min, max)) {
    // "order= (2,1)" after the corners, read whole; the '}' of the print form may close it.
    FormatFor<Is> ascii(is, ASCII);
    text_scan::TextReader text(is, where, "the index set text", "the index set is not changed");
    std::string k;
    std::vector<int> ord;
    // scanCorners has left the stream just after the corners. The list must hold one entry per
    // component; whether the entries form a permutation is checked by redim.
    if (text.key(k, "the key order=") &&
        (k == "order" ||
         text.refuse(aform("expected the key order=, found \"%s=\"", k.c_str()).c_str())) &&
        text.list(min.n, ord, "the iteration order", "(,)")) {
      text.accept('}');
      Ptv0dint order(min.n);
      for (int i = 1; i <= min.n; ++i)
        order(i) = ord[static_cast<size_t>(i - 1)];
      redim(min, max, order);
    }
  }
  steps.redim(nsd > 0 ? nsd : 0);
  steps.fill(1);
  step = 1;
  computeNoIndices();
}
