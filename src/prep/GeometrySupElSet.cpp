/*
 * Keeps a domain as a numbered list of super elements and reads or writes it with its header of
 * counts and names. While reading, each element is put into a local set, takes the coordinates of
 * sides shared with earlier elements and then has its mid-side nodes computed, all before the next
 * one is read, so later elements copy from finished ones. The local set replaces this one member
 * by member once all elements are in, because copying a whole set is only reported, not carried
 * out.
 */
#include "prep/GeometrySupElSet.h"

#include <algorithm>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "prep/NotCopyable.h"
#include "prep/SupElText.h"

GeometrySupElSet::GeometrySupElSet(int n, int d, const String& elmtp, int nb)
    : nsd(d), nose(n), nmat(1), nbind(nb) {
  bnames.redim(nb);
  for (int i = 1; i <= n; ++i) {
    supels.emplace_back(new GeometrySupEl());
    supels.back()->redim(elmtp, nb);
  }
}

// Copies nothing: should the report return, the new set has its in-class defaults and no elements,
// so ok is false.
GeometrySupElSet::GeometrySupElSet(const GeometrySupElSet&) : Geometry() {
  prep_reports::copyConstructor("GeometrySupElSet");
}

GeometrySupElSet& GeometrySupElSet::operator=(const GeometrySupElSet&) {
  prep_reports::assignment("GeometrySupElSet");
  return *this;
}

bool GeometrySupElSet::ok() const {
  // The stored count and the list must agree, since supEl indexes the list without a check of its
  // own.
  if (nose == 0 || nsd == 0 || static_cast<int>(supels.size()) != nose)
    return false;
  for (const Handle_GeometrySupEl& s : supels)
    if (!s->ok())
      return false;
  return true;
}

void GeometrySupElSet::print(Os os) const {
  GeometrySupEl::putCommand(os, "no_of_dimensions ", aform("%d", nsd), '>', '=', ';');
  os << "\n";
  GeometrySupEl::putCommand(os, "no_of_materials", aform("%d", nmat), '>', '=', ';');
  os << "\n";
  GeometrySupEl::putCommand(os, "no_of_supels", aform("%d", nose), '>', '=', ';');
  os << "\n";
  GeometrySupEl::putCommand(os, "no_of_ind", aform("%d", nbind), '>', '=', ';');
  os << "\n";
  GeometrySupEl::putCommand(os, "bnames", "", '>', ' ', ' ');
  for (int i = 1; i <= nbind; ++i)
    os << "  " << bnames(i);
  os << "\n";
  FormatFor<Os> ascii(os, ASCII);
  for (const Handle_GeometrySupEl& s : supels) {
    s->print(os);
    os << "  ";
  }
  os->flush();
}

void GeometrySupElSet::scan(Is is) {
  const char* where = "GeometrySupElSet::scan";
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, where, source.c_str(), "the geometry is not changed");
  int d = 0, nm = 0, n = 0, nb = 0;
  if (!supel_text::header(text, {{"the number of dimensions", &d},
                                 {"the number of materials", &nm},
                                 {"the number of super elements", &n},
                                 {"the number of boundary indicators", &nb}}))
    return;
  // These limits are tested before nb sizes the name table and n drives the reading loop.
  if (d < 2 || d > 3 || n < 1 || nm < 1 || nb < 0 || nb > maxIndicators) {
    errorFP(where,
            "the set declares %d dimensions, %d materials, %d super elements and %d boundary "
            "indicators (2 or 3 dimensions, at least one material and one super element, 0..%d "
            "indicators); the geometry is not changed",
            d, nm, n, nb, maxIndicators);
    return;
  }
  // ">bnames" (or another word) and the indicators' names.
  text.accept('>');
  text.name();
  VecSimple_String names(nb);
  for (int i = 1; i <= nb; ++i) {
    std::string w;
    if (!text.word(w, aform("boundary-indicator name %d of %d", i, nb).c_str()))
      return;
    names(i) = w.c_str();
  }
  if (verbose > 1)
    s_o << "\n\nReading geometry info for the supel preprocessor:\nnsd=" << d
        << " no of materials: " << nm << " no of super elements: " << n
        << "\nno of boundary indicators: " << nb << "\n";
  // The super elements are read into a new set, which replaces this one when all were read.
  GeometrySupElSet s;
  s.nsd = d;
  s.nmat = nm;
  s.nbind = nb;
  s.bnames = names;
  for (int i = 1; i <= n; ++i) {
    // At this point i - 1 elements are complete: with n = 3 and a text that ends after the second,
    // the report says 2 of 3.
    if (is->eof()) {
      errorFP(where, "the text ends after %d of %d super elements; the geometry is not changed",
              i - 1, n);
      return;
    }
    Handle_GeometrySupEl e(new GeometrySupEl());
    // Must precede the element's scan, which expects a boundaries section unless its count is 0. A
    // new element starts with a count of 1, which would be wrong for a set without indicators.
    e->setNBoInd(nb);
    if (verbose > 1)
      s_o << "reading super element no. " << i << "....\n";
    e->scan(is);
    // The element's scan returns nothing, so a failure shows in its state: e was new, and a
    // refused text leaves it without a definition.
    if (!e->ok()) {
      errorFP(where, "super element %d of %d could not be read; the geometry is not changed", i, n);
      return;
    }
    if (e->getNoSpaceDim() != d)
      errorFP(" GeometrySupElSet::scan", "difference in space dimensions");
    // The element has to be in the list before copySideToSupEl looks it up by number. The mid-side
    // nodes come last, because the corners they are computed from may only arrive with that copy.
    s.supels.push_back(e);
    s.nose = i;
    s.copySideToSupEl(i);
    e->calcMidSideNodes();
  }
  // Reached only after all n elements were read. The swap hands the old elements to s, which lets
  // go of them on return.
  nsd = s.nsd;
  nose = s.nose;
  nmat = s.nmat;
  nbind = s.nbind;
  bnames = s.bnames;
  supels.swap(s.supels);
}

void GeometrySupElSet::copySideToSupEl(int i) {
  // The first super element has no earlier one to copy from.
  if (i <= 1)
    return;
  const char* where = "GeometrySupElSet::copySideToSupEl";
  GeometrySupEl& me = supEl(i);
  for (int s = 1; s <= me.getNSides(); ++s) {
    const int b = me.neighbour(s);
    // Only an earlier super element gives coordinates: a later one (not read yet) or the super
    // element itself (whose sides would change while they are copied) gives nothing.
    if (b == 0 || b >= i)
      continue;
    GeometrySupEl& other = supEl(b);
    const int bs = me.neighbourSide(s);
    // A neighbour side of 0 passes the element's own scan, so an entry like [2(1 0)] is stopped
    // here.
    if (bs < 1 || bs > other.getNSides()) {
      errorFP(where,
              "side %d of super element %d names side %d of super element %d, which has "
              "sides 1..%d; nothing is copied",
              s, i, bs, b, other.getNSides());
      continue;
    }
    VecSimple_int mine, theirs;
    me.getNodesOnSide(s, mine);
    other.getNodesOnSide(bs, theirs);
    if (mine.size() != theirs.size()) {
      errorFP(where, "Different length of sides");
      continue;
    }
    // The nodes of the two sides are paired by their position in the lists, not by distance.
    // Elements of different dimension exchange only the coordinates both have: 2D beside 3D gives
    // 2.
    const int dims = std::min(me.nodeCoor().columns(), other.nodeCoor().columns());
    for (int c = 1; c <= mine.size(); ++c)
      for (int d = 1; d <= dims; ++d)
        me.nodeCoor()(mine(c), d) = other.nodeCoor()(theirs(c), d);
  }
}
