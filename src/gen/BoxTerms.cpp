/*
 * Parses the box commands into BoxTerm records, tests points against them and writes their trace
 * line. One reader serves both forms of the text: the counted one loops over n terms, the other
 * runs the same loop once. The first item that does not fit ends the reading with false.
 */
#include "gen/BoxTerms.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/Os.h"
#include "bt/TextScan.h"

// A point with fewer coordinates than the box has intervals is outside; extra coordinates are
// ignored, and a box without intervals contains every point.
bool BoxTerm::contains(const Ptv0ddouble& x) const {
  for (size_t i = 0; i < box.size(); ++i)
    if (static_cast<int>(i) >= x.n || !box[i].in(x(static_cast<int>(i) + 1), comparison_tolerance))
      return false;
  return true;
}

bool readBoxTerms(Is is, int nsd, int nind, bool counted, const char* where,
                  std::vector<BoxTerm>& terms) {
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, where, counted ? "the indicator text" : "the material text",
                             counted ? "no indicator is changed" : "no material is changed");
  std::string key;
  // Stays 1 in the uncounted form. A count of 0 is accepted and adds no terms.
  int count = 1;
  if (counted) {
    if (!text.key(key, "the number of terms n=") || !text.whole(count, "the number of terms n"))
      return false;
    if (count < 0)
      return text.refuse(aform("the number of terms n is %d", count).c_str());
  }
  for (int t = 1; t <= count; ++t) {
    BoxTerm term;
    if (counted) {
      if (!text.expect('b', aform("to begin term %d, b<indicator>=", t).c_str()) ||
          !text.whole(term.ind, aform("the indicator of term %d", t).c_str()))
        return false;
      if (term.ind < 1 || term.ind > nind) {
        fatalerrorFP(where, "term %d: boundary indicator %d is wrong (not in [1,%d])", t, term.ind,
                     nind);
        return false;
      }
      if (!text.expect('=', aform("after b%d of term %d", term.ind, t).c_str()))
        return false;
      // The mark counts right after '='; a B after a blank is read without effect.
      term.restricted = text_scan::peek(is) == 'B';
      text.accept('B');
    } else if (!text.key(key, "the material m=") || !text.whole(term.ind, "the material m")) {
      return false;
    }
    for (int i = 1; i <= nsd; ++i) {
      std::vector<double> ab;
      const String of = counted ? aform(" of term %d", t) : String("");
      if (i > 1 &&
          !text.expect('x', aform("between intervals %d and %d%s", i - 1, i, of.c_str()).c_str()))
        return false;
      if (!text.list(2, ab, aform("the bounds of interval %d%s", i, of.c_str()).c_str()))
        return false;
      term.box.emplace_back(ab[0], ab[1]);
    }
    // Terms are appended as they are completed, so after a failure in term 2 the list already
    // holds term 1; the list is not cleared here either.
    terms.push_back(term);
  }
  return text.end(counted ? "the last term" : "the box");
}

// The line is left open after "nodes: ", so that the caller can append the nodes.
void traceBoxTerm(const BoxTerm& t, bool add) {
  s_o << (add ? "add" : "remove") << " boundary indicators: indicator " << t.ind << " in ";
  for (size_t i = 0; i < t.box.size(); ++i) {
    if (i > 0)
      s_o << "x";
    s_o << t.box[i];
  }
  if (t.restricted)
    s_o << ",\n    if the nodes are already marked,";
  s_o << " nodes: ";
}
