// BoxTerms: the axis-parallel boxes of the grids' text commands that mark nodes or elements by
// region, e.g. "n=2 b1=[1,1]x[0,0.5] b2=B[1,1]x[0.5,1]" (indicator 1 and 2 in two boxes, the B
// restricting the second to nodes that already carry an indicator) or "m=2 [0,0.5]x[0,1]".
#pragma once

#include <vector>

#include "bt/Is.h"
#include "templates/Interval.h"
#include "templates/Ptv.h"

struct BoxTerm {
  int ind = 0;             // indicator or material number
  bool restricted = false; // only points that already carry some indicator
  std::vector<Interval_double> box;

  // Every coordinate within its interval up to the comparison tolerance.
  bool contains(const Ptv0ddouble& x) const;
};

// counted: "n=<terms>" and per term "b<indicator>=[B]<box>", an indicator outside 1..nind being
// fatal; otherwise one term "<word>=<number> <box>". Each box is nsd intervals "[a,b]" joined by
// "x"; blanks may stand between the items, nothing else, and nothing but blanks after the last
// box. False after a report at `where` naming what stands wrong; the terms are then not to be
// used.
bool readBoxTerms(Is is, int nsd, int nind, bool counted, const char* where,
                  std::vector<BoxTerm>& terms);
// The trace line of a term on s_o: "add"/"remove", the indicator, the box, " nodes: ".
void traceBoxTerm(const BoxTerm& t, bool add);
