#include "gen/BoxTerms.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "la/indexset/IndexSetText.h"

bool BoxTerm::contains(const Ptv0ddouble& x) const {
  for (size_t i = 0; i < box.size(); ++i)
    if (static_cast<int>(i) >= x.n || !box[i].in(x(static_cast<int>(i) + 1), comparison_tolerance))
      return false;
  return true;
}

bool readBoxTerms(Is is, int nsd, int nind, bool counted, const char* where,
                  std::vector<BoxTerm>& terms) {
  using namespace indexset_text;
  int count = 1;
  if (counted && (!skipTo(is, '=') || !readInt(is, count)))
    return false;
  for (int t = 1; t <= count; ++t) {
    BoxTerm term;
    if (counted) {
      if (!skipTo(is, 'b') || !readInt(is, term.ind))
        return false;
      if (term.ind < 1 || term.ind > nind) {
        fatalerrorFP(where, "term %d: boundary indicator %d is wrong (not in [1,%d])", t, term.ind,
                     nind);
        return false;
      }
      if (!skipTo(is, '='))
        return false;
      char c = 0;
      if (is->get(c)) {
        if (c == 'B')
          term.restricted = true;
        else
          is->putback(c);
      }
    } else if (!skipTo(is, '=') || !readInt(is, term.ind)) {
      return false;
    }
    for (int i = 0; i < nsd; ++i) {
      double a = 0, b = 0;
      if (!(skipTo(is, '[') && is->get(a) && skipTo(is, ',') && is->get(b) && skipTo(is, ']')))
        return false;
      term.box.emplace_back(a, b);
    }
    terms.push_back(term);
  }
  return true;
}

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
