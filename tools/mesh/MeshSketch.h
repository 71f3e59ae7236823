// The drawing of the meshsketch stand-in: the edges of a finite-element grid's elements, each
// edge of the reference shape once (from the element definition's sides), as drawing commands.
#pragma once

#include <vector>

#include "bt/String.h"

class GridFE;

namespace qvmesh {

// Draws the edges of every element (whole) or those whose two vertices both carry one of the
// boundary indicators into the drawing-command file (ASCII), under the name; an edge that
// neighbouring elements share is drawn once. The library's writers may throw QvException.
void sketchGrid(const GridFE& g, const String& file, bool whole, const std::vector<int>& indicators,
                const String& name);

} // namespace qvmesh
