/*
 * Writes the input texts of two outside meshers, GeomPack and Triangle, for a box, a triangle and
 * a disk. Each writer works on the stream it is handed, keeps nothing between calls and flushes at
 * its end. The GeomPack geometries share one head that states the vertex count up front, so that
 * count has to agree with the points and boundary codes written after it.
 */
#include "prep/StdGeomFiles.h"

#include <cmath>

#include "bt/Os.h"
#include "templates/Ptv.h"

namespace stdgeom_files {

namespace {

// The lines that open every GeomPack geometry text of a standard shape.
void geomPackHead(Os& os, const char* region, int vertices) {
  os << ">region_name = " << region << " made by PreproStdGeom\n"
     << ">no_of_space_dimensions = 2\n>case_type = 1\n>no_of_boundary_vertices = " << vertices
     << "\n>no_of_boundary_curves = 1\n>no_of_vertices_per_boundary_curve = [ " << vertices
     << " ]\n>distinct_boundary_coor = [\n";
}

} // namespace

void geomPackBox(Os os, double xmin, double xmax, double ymin, double ymax) {
  geomPackHead(os, "Box", 4);
  // The corners run counter-clockwise from (xmax, ymin), so the side from the first to the second
  // is x = xmax. The codes below follow the same order: 21001 marks the corner where sides 1 and 4
  // meet.
  os << xmax << " " << ymin << "\n"
     << xmax << " " << ymax << "\n"
     << xmin << " " << ymax << "\n"
     << xmin << " " << ymin << "\n";
  os << ">no_of_boundary_indicators = 4\n>boundary_indicator_names = [ side1 side2 side3 side4 ]\n"
     << ">boundary_indicator_list = [ 21001 21100 20110 20011 ]\n";
  os->flush();
}

void geomPackTriangle(Os os, const Ptv0d<double>& p1, const Ptv0d<double>& p2,
                      const Ptv0d<double>& p3) {
  geomPackHead(os, "Triangle", 3);
  p1.print(os);
  os << "\n";
  p2.print(os);
  os << "\n";
  p3.print(os);
  os << "\n]\n";
  os << ">no_of_boundary_indicators = 3\n>boundary_indicator_names = [ side1 side2 side3 ]\n"
     << ">boundary_indicator_list = [ 2101 2110 2011 ]\n";
  os->flush();
}

void geomPackDisk(Os os, double R, double degrees, int p) {
  const double f = degrees / 360;
  const bool full = degrees >= 360;
  // A full circle leaves out the p-th point, which would repeat the first; a sector adds its end
  // point and the centre. With p = 5, 360 degrees gives 4 vertices at 0, 90, 180 and 270, while 90
  // degrees gives 5 on the arc plus the centre, 6 in all.
  const int V = full ? p - 1 : p + 1;
  geomPackHead(os, "Disk", V);
  for (int i = 1; i <= p - 1; ++i) {
    const double t = 2 * M_PI * f * (i - 1) / (p - 1);
    os << R * std::cos(t) << " " << R * std::sin(t) << "\n";
  }
  if (!full) {
    os << R * std::cos(2 * M_PI * f) << " " << R * std::sin(2 * M_PI * f) << "\n";
    os << " 0 0\n";
  }
  os << "]\n";
  if (!full) {
    // One code per vertex: 211 at both arc ends, where outer meets cut, 210 at the p - 2 points
    // between them and 201 at the centre, p + 1 in all.
    os << ">no_of_boundary_indicators = 2\n>boundary_indicator_names = [ outer cut ]\n"
       << ">boundary_indicator_list = [ \n 211";
    for (int i = 1; i <= p - 2; ++i)
      os << " 210";
    os << "\n211 201 ]\n";
  } else {
    os << ">no_of_boundary_indicators = 1\n>boundary_indicator_names = [ outer ]\n"
       << ">boundary_indicator_list = [ \n";
    for (int i = 1; i <= V; ++i)
      os << " 1";
    os << " ]\n";
  }
  os->flush();
}

void geomPackPartition(Os os, int n) {
  os << ">no_of_space_dimensions = 2\n>relative_tolerance = 0.000000000001\n"
     << ">angle_spacing_parameter = 25.0\n>angle_tolerance = 10.0\n"
     << ">mesh_smoothness_parameter_kappa = 1.50\n>minimum_dividing_parameter = 0.7\n"
     << ">minimum_no_of_triangles = 10\n>requested_no_of_triangles = " << n << "\n\n";
  os->flush();
}

void triangleBox(Os os, double xmin, double xmax, double ymin, double ymax, int dim, int n) {
  const double A = (xmax - xmin) * (ymax - ymin) / n;
  os << "4 " << dim << " 0 1\n";
  os << "1 " << xmax << " " << ymin << " 21001\n"
     << "2 " << xmax << " " << ymax << " 21100\n"
     << "3 " << xmin << " " << ymax << " 20110\n"
     << "4 " << xmin << " " << ymin << " 20011\n";
  os << 4 << " " << 1 << "\n"
     << "1 2 1 21000\n2 1 4 20001\n3 4 3 20010\n4 3 2 20100\n";
  os << "0\n1\n";
  os << "1 " << xmin + (xmax - xmin) * 0.5 << " " << ymin + (ymax - ymin) * 0.5 << " " << A;
  os->flush();
}

void triangleTriangle(Os os, const Ptv0d<double>& p1, const Ptv0d<double>& p2,
                      const Ptv0d<double>& p3, int n) {
  const double ux = p2(1) - p1(1), uy = p2(2) - p1(2), vx = p3(1) - p1(1), vy = p3(2) - p1(2);
  // Half the cross product of two edges; fabs makes it independent of the corners' orientation.
  // Corners (0,0), (4,0), (0,2) with n = 8 give 8 / 2 / 8 = 0.5.
  const double A = std::fabs(ux * vy - uy * vx) / 2 / n;
  os << 3 << " 2 " << 0 << " " << 1 << "\n";
  os << "1 ";
  p1.print(os);
  os << " 2101\n2 ";
  p2.print(os);
  os << " 2110\n3 ";
  p3.print(os);
  os << " 2011\n";
  os << 3 << " " << 1 << "\n1 1 2 2100\n2 2 3 2010\n3 3 1 2001\n";
  os << "0\n1\n";
  os << "1 " << (p1(1) + p2(1) + p3(1)) / 3 << " " << (p1(2) + p2(2) + p3(2)) / 3 << " " << A;
  os->flush();
}

} // namespace stdgeom_files
