// The input and output of the two-dimensional GeomPack stand-in: the boundary curves and the
// requested number of triangles of its input file, and the mesh (or the error line) it writes.
// The layouts are described in tools/TessDrive2D.cpp.
#pragma once

#include <iosfwd>
#include <string>

#include "Triangulate.h"

namespace qvmesh {

// Reads the input into region and the requested triangles; false with a reason when it is not
// in the layout. Counts are never trusted beyond the data that follows them.
bool readRegion2D(std::istream& in, Region& region, int& requested, std::string& why);

// The output text of a mesh, or of an error number (its only line " IERR = k").
std::string geomPackMesh2D(const Triangulation& t);
std::string geomPackError(int code);

} // namespace qvmesh
