// The checks the level transfers make before they build on a grid or a numbering: a grid with
// nodes and elements, and a numbering with unknowns on such grids. Silent: the caller reports.
#pragma once

#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"

namespace qv::ml {

inline bool usableGrid(const GridFE& g) {
  return g.getNoSpaceDim() > 0 && g.getNoNodes() > 0 && g.getNoElms() > 0 &&
         g.getCoor().rows() >= g.getNoNodes() && g.getConnectivity().rows() >= g.getNoElms();
}

inline bool usableNumbering(const DegFreeFE& d) {
  if (d.getTotalNoDof() <= 0 || !usableGrid(d.grid()))
    return false;
  if (d.specialNumbering())
    return true;
  FieldsFE& f = const_cast<DegFreeFE&>(d).getFields();
  for (int c = 1; c <= f.getNoFields(); ++c)
    if (!usableGrid(f.component(c).grid()))
      return false;
  return true;
}

} // namespace qv::ml
