// What the grid targets do with a grid the reader accepted: integrate over every element, build
// a field of the first coordinate and evaluate it at the first element's centroid, and print the
// grid in text, native binary and XDR, read each back and print it again (the two prints of a
// form must be equal: a difference is a finding).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "fem/ElmItgRules.h"
#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"

namespace qvfuzz {

inline void useGrid(GridFE& g) {
  if (g.getNoNodes() < 1 || g.getNoElms() < 1 || g.getNoElms() > 10000)
    return;
  ElmItgRules rules; // held by the element from its first refill: declared first
  FiniteElement fe(g, true);
  double measure = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    fe.refill(e, rules);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      measure += fe.detJxW();
    }
  }
  volatile double keep = measure; // the integration is done, not left out by the optimizer
  (void)keep;
  FieldFE u(g, "u");
  for (int n = 1; n <= g.getNoNodes(); ++n)
    u.values()(n) = g.getCoor(n, 1);
  Ptv0ddouble centre(g.getNoSpaceDim());
  centre.fill(0.0);
  for (int i = 1; i <= g.getNoNodesInElm(1); ++i)
    for (int d = 1; d <= g.getNoSpaceDim(); ++d)
      centre(d) += g.getCoor(g.loc2glob(1, i), d) / g.getNoNodesInElm(1);
  u.valuePt(centre);
  for (Form form : {Form::TEXT, Form::NATIVE, Form::XDR}) {
    const std::string first = writeForm(form, [&](Os& os) { g.print(os); });
    GridFE back;
    readForm(first, form, [&](Is& is) { back.scan(is); });
    const std::string second = writeForm(form, [&](Os& os) { back.print(os); });
    if (second != first)
      std::abort();
  }
}

} // namespace qvfuzz
