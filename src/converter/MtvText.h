// What the MTV plot writers share: the default option lines written when the option line lacks
// their keyword, the lattice size lines, binary blocks and the end line.
#pragma once
#include <cstring>
#include <vector>

#include "bt/Os.h"
#include "bt/bt1/StreamEnums.h"

class GridFE;
class GridLattice;
class String;

namespace mtv {

inline constexpr const char* contstyleColors =
    "\n% contstyle=2  # 1=contour lines, 2=colors, 3=mesh\n";
inline constexpr const char* contstyleColours =
    "\n% contstyle=2  # 1=contour lines, 2=colours, 3=mesh\n";
inline constexpr const char* nsteps = "\n% nsteps=30";
inline constexpr const char* contours =
    "\n#% contours=\"0.1 0.3 0.6\"  # each contour value is specified\n";
inline constexpr const char* comment = "\n#% comment=\"A comment in the upper right corner\"\n";
inline constexpr const char* eyepos =
    "\n#% eyepos.x=0.5 eyepos.y=-1.5 eyepos.z=0.5 # another 3D view\n\n";
inline constexpr const char* xlabel = "\n% xlabel=\"\"  ylabel=\"\" zlabel=\"\"\n\n";
inline constexpr const char* meshplot = "\n% meshplot=False";
inline constexpr const char* vscale = "\n#% vscale=";
inline constexpr const char* leftworld = "% leftworld=False   # right-handed coordinate system\n";
inline constexpr const char* leftworldShort = "% leftworld=False\n";

// Writes text unless the option line holds the keyword.
inline void defaultLine(Os& os, const char* options, const char* keyword, const char* text) {
  if (!std::strstr(options ? options : "", keyword))
    os << text;
}

// The scalar writers' defaults for "contstyle", "nsteps", "contours", "comment", "eyepos" and
// "xlabel", in this order.
inline void scalarDefaults(Os& os, const char* options, const char* contstyle) {
  defaultLine(os, options, "contstyle", contstyle);
  defaultLine(os, options, "nsteps", nsteps);
  defaultLine(os, options, "contours", contours);
  defaultLine(os, options, "comment", comment);
  defaultLine(os, options, "eyepos", eyepos);
  defaultLine(os, options, "xlabel", xlabel);
}

// One line "% nx=..  xmin=.. xmax=.." per direction of the lattice.
void latticeLines(Os& os, const GridLattice& g);

// The local node numbers of an element of the type with n nodes in the order a polygon visits
// them around the element, from local node 1: boxes of n = m x m nodes in tensor order along
// their boundary (the centre nodes left out), the serendipity box and the quadratic triangle
// along their node paths, otherwise 1 .. n. The list may be shorter than n.
std::vector<int> polygonOrder(const GridFE& g, const String& type, int n);

// One binary block of element e's polygon over its geometry nodes (polygonOrder), nsd
// coordinates each, with the value v at every node; its count is the count of those nodes.
void elementPolygonBlock(Os& os, const GridFE& g, int e, int nsd, double v);

// "% binary=True npts=<n>" and the stream switched to BINARY.
inline void beginBinary(Os& os, int npts) {
  os << "% binary=True npts=" << npts << "\n";
  os->setFormat(BINARY);
}

// The stream back in ASCII, the end line, the file closed.
inline void finish(Os& os) {
  os->setFormat(ASCII);
  os << "\n#$ END\n";
  os->close();
}

} // namespace mtv
