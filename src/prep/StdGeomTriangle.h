// StdGeomTriangle: the boundary of one standard shape (a disk or disk sector, a box or an
// ellipse around an elliptic hole) as points with boundary markers, written as a Triangle
// ".poly" file with its region and area limit. Markers are boundary codes: "2" and one digit
// per indicator, indicator 1 first.
#pragma once

#include "bt/String.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

class StdGeomTriangle {
public:
  StdGeomTriangle();
  // name: the base name of the file (without ".poly"); type: "DISK",
  // "BOX_WITH_ELLIPTIC_HOLE" or "ELLIPSE_WITH_ELLIPTIC_HOLE".
  StdGeomTriangle(const String& name, const String& type);
  virtual ~StdGeomTriangle() = default;

  // The disk of radius R, or its sector of the given degrees (below 360) with the centre.
  virtual void findCoor(double R, double degrees, int n);
  // The box [0, a + c] x [0, b + d] (or its half for 180 degrees, or the wedge below the line
  // through the corner for fewer than 90) around the upper arc of the hole ellipse (a, b).
  virtual void findCoor(double a, double b, double c, double d, double degrees, int n);
  // The ellipse (a + c, b + d) around the elliptic hole (a, b) centred at (x0, y0); below 360
  // degrees the sector between the angles 0 and degrees.
  virtual void findCoor(double a, double b, double c, double d, double degrees, int n, double x0,
                        double y0);
  // Writes <name>.poly anew: points, segments and holes.
  virtual void print(const String& name);
  // Appends the region with its area limit (the shape's area / count) to <base name>.poly.
  virtual void findElmArea(int count);

  int getNoPoints() const { return N; }
  const MatSimple_double& points() const { return coor; }
  const VecSimple_int& pointMarkers() const { return pmark; }
  const VecSimple_int& segmentMarkers() const { return smark; }

private:
  void resize(int count);
  double a = 0, b = 0, c = 0, d = 0, x0 = 0, y0 = 0, degrees = 0;
  int n = 0;
  String filename, geotype;
  MatSimple_double coor;
  VecSimple_int pmark, smark;
  int N = 0;
};
