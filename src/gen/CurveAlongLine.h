// makeCurvePlotAlongLine: samples a scalar field at equidistant points of a line segment and
// writes the samples as one curve of a curve-plot file family, against the coordinate of the
// space axis best aligned with the segment; points where the field has no value are left out.
#pragma once
#include "bt/String.h"
#include "templates/Ptv.h"

class CurvePlotFile;
class Field;

// n intervals from a to b (at most n + 1 points, the last exactly b). The curve's comment is
// comment followed by " line from (a) to (b)".
void makeCurvePlotAlongLine(const Ptv0ddouble& a, const Ptv0ddouble& b, int n, CurvePlotFile& file,
                            Field& f, const String& title, const String& curveName,
                            const String& comment);
