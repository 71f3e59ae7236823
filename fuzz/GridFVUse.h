// What the finite-volume targets do with a grid they got: edit its dof or face indicators by a
// redefinition and box terms taken from the input, compute the geometry of a two-dimensional
// grid (shapes, sizes, areas, normals), walk every volume's dof couplings and face normals, and
// print the grid, read it back and print it again (the two prints must be equal).
#pragma once

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "fvm/GridFV.h"

namespace qvfuzz {

// The largest grids the targets use after reading: their geometry, couplings and print-and-read
// cost grows with the grid, and larger ones only slow the search.
constexpr int maxUsedVolumes = 2000, maxUsedFaces = 8000, maxEditedDofs = 4000;

// The input after a line "%%": the indicator edit; the part before it is returned.
inline std::string splitEdit(const std::string& input, std::string& edit) {
  const size_t at = input.find("\n%%\n");
  if (at == std::string::npos) {
    edit.clear();
    return input;
  }
  edit = input.substr(at + 4);
  return input.substr(0, at);
}

// A redefinition ("n=2 names= a b 1=(1 2) 2=()") of the dof (dofs) or face indicators, then
// box terms ("n=1 b1=[0,1]x[0,1]") switching indicators on (add) or off.
inline void editIndicators(GridFV& g, const std::string& edit, bool dofs, bool add) {
  if (edit.empty() || g.getNoDofs() == 0 || g.getNoDofs() > maxEditedDofs ||
      g.getNoFaces() > maxUsedFaces)
    return;
  Is is = textStream(edit);
  g.redefineBoInds(is, dofs);
  g.addBoIndNodes(is, add, dofs);
}

inline void useGridFV(GridFV& g) {
  if (g.getNoVolumes() > maxUsedVolumes || g.getNoFaces() > maxUsedFaces)
    return;
  if (g.getNoSpaceDim() == 2) {
    g.computeVolTypes();
    g.computeVolumes();
    g.computeFaceAreas();
    g.computeFaceNormals();
    VecSimple_int dofs;
    for (int v = 1; v <= g.getNoVolumes(); ++v) {
      g.makeLoc2Glob4Vol(v, dofs, true);
      for (int i = 1; i <= g.getNoVolFaces(v); ++i) {
        const int f = g.loc2globFace(v, i);
        g.getFaceNormal(f, v);
        g.makeLoc2Glob4Face(f, dofs, v, false);
      }
    }
  }
  const std::string first = writeForm(Form::TEXT, [&](Os& os) { g.print(os); });
  GridFV back;
  readForm(first, Form::TEXT, [&](Is& is) { back.scan(is); });
  const std::string second = writeForm(Form::TEXT, [&](Os& os) { back.print(os); });
  if (second != first)
    std::abort();
}

} // namespace qvfuzz
