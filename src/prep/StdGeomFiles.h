// The inputs of the outside meshers for the standard shapes BOXT, TRIANGLE and DISK: the
// GeomPack geometry and partition texts and the Triangle ".poly" files of the box and the
// triangle, with boundary codes on points and segments ("2" and one digit per indicator).
#pragma once

class Os;
template <class T> class Ptv0d;

namespace stdgeom_files {

// The box [xmin,xmax]x[ymin,ymax]: indicator 1 on x = xmax, 2 on y = ymax, 3 on x = xmin, 4 on
// y = ymin.
void geomPackBox(Os os, double xmin, double xmax, double ymin, double ymax);
// The triangle p1 p2 p3: indicator 1 on p1-p2, 2 on p2-p3, 3 on p3-p1.
void geomPackTriangle(Os os, const Ptv0d<double>& p1, const Ptv0d<double>& p2,
                      const Ptv0d<double>& p3);
// The disk of radius R (or its sector of the given degrees with the centre) by p points.
void geomPackDisk(Os os, double R, double degrees, int p);
// The mesh parameters with the requested number of triangles.
void geomPackPartition(Os os, int n);

// The Triangle files of the box and the triangle, with the area limit (area / n).
void triangleBox(Os os, double xmin, double xmax, double ymin, double ymax, int dim, int n);
void triangleTriangle(Os os, const Ptv0d<double>& p1, const Ptv0d<double>& p2,
                      const Ptv0d<double>& p3, int n);

} // namespace stdgeom_files
