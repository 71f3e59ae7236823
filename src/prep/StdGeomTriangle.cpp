/*
 * Builds the outline of a shape as numbered points with point and segment markers, then writes it
 * as Triangle input. findCoor fills the arrays and remembers the dimensions, print writes the file
 * anew, and findElmArea appends the region that completes it. The calls must come in that order,
 * with print given the constructor's base name, because findElmArea appends to the file of that
 * name. Segment i starts at point i and ends at the next point of its loop, the last segment going
 * back to the loop's first point.
 */
#include "prep/StdGeomTriangle.h"

#include <cmath>

#include "bt/Os.h"

StdGeomTriangle::StdGeomTriangle() {
  pmark.redim(1);
  smark.redim(1);
  pmark.fill(0);
  smark.fill(0);
}

StdGeomTriangle::StdGeomTriangle(const String& name, const String& type) : StdGeomTriangle() {
  filename = name;
  geotype = type;
}

void StdGeomTriangle::resize(int count) {
  N = count;
  coor.redim(N, 2);
  pmark.redim(N);
  smark.redim(N);
  // The zeros matter: the centre of a disk sector is not assigned later and gets its (0, 0) from
  // here.
  coor.fill(0.0);
  pmark.fill(0);
  smark.fill(0);
}

void StdGeomTriangle::findCoor(double R, double deg, int count) {
  a = R;
  degrees = deg;
  n = count;
  const double pi = M_PI;
  if (deg < 360) {
    // n counts the steps on the arc, so there are n + 1 arc points and the centre. For 90 degrees
    // and n = 2 the points at 0, 45 and 90 degrees are marked 211, 210, 211 and the centre 201.
    resize(n + 2);
    const double step = (2 * pi * deg / 360) / n;
    for (int i = 1; i <= n + 1; ++i) {
      coor(i, 1) = R * std::cos((i - 1) * step);
      coor(i, 2) = R * std::sin((i - 1) * step);
      pmark(i) = i == 1 || i == n + 1 ? 211 : 210;
    }
    pmark(n + 2) = 201;
    for (int i = 1; i <= N; ++i)
      smark(i) = i <= n ? 210 : 201;
  } else if (deg == 360) {
    resize(n);
    for (int i = 1; i <= n; ++i) {
      coor(i, 1) = R * std::cos((i - 1) * 2 * pi / n);
      coor(i, 2) = R * std::sin((i - 1) * 2 * pi / n);
      pmark(i) = 210;
      smark(i) = 210;
    }
  }
}

void StdGeomTriangle::findCoor(double a_, double b_, double c_, double d_, double deg, int count) {
  a = a_;
  b = b_;
  c = c_;
  d = d_;
  degrees = deg;
  n = count;
  const int extra = deg < 90 ? 2 : deg == 90 ? 3 : 4;
  resize(n + extra);
  for (int i = 1; i <= n; ++i) {
    // Unlike in the disk, n counts the arc's points, both ends included, so it must be at least 2.
    const double t = (i - 1) * (2 * M_PI * deg / 360) / (n - 1);
    const double x = a * std::cos(t);
    coor(i, 1) = x;
    // The height comes from the ellipse equation; fabs keeps the root real when rounding near x =
    // a turns the difference slightly negative.
    coor(i, 2) = std::sqrt(std::fabs((1 - x * x / (a * a)) * b * b));
    pmark(i) = i == 1 ? 20011 : i == n ? 20110 : 20010;
  }
  const double X = a + c, Y = b + d;
  if (deg < 90) {
    coor(n + 1, 1) = X, coor(n + 1, 2) = Y, pmark(n + 1) = 21100;
    coor(n + 2, 1) = X, coor(n + 2, 2) = 0, pmark(n + 2) = 21001;
  } else if (deg == 90) {
    coor(n + 1, 1) = 0, coor(n + 1, 2) = Y, pmark(n + 1) = 21100;
    coor(n + 2, 1) = X, coor(n + 2, 2) = Y, pmark(n + 2) = 21000;
    coor(n + 3, 1) = X, coor(n + 3, 2) = 0, pmark(n + 3) = 21001;
  } else {
    coor(n + 1, 1) = -X, coor(n + 1, 2) = 0, pmark(n + 1) = 21100;
    coor(n + 2, 1) = -X, coor(n + 2, 2) = Y, pmark(n + 2) = 21000;
    coor(n + 3, 1) = X, coor(n + 3, 2) = Y, pmark(n + 3) = 21000;
    coor(n + 4, 1) = X, coor(n + 4, 2) = 0, pmark(n + 4) = 21001;
  }
  // For 90 degrees and n = 3 there are 6 segments: 1 and 2 on the hole, 3 from the arc's end to
  // the first outer corner, 4 and 5 on the outer sides, and 6 back along y = 0.
  for (int i = 1; i <= N; ++i)
    smark(i) = i < n ? 20010 : i == n ? 20100 : i < N ? 21000 : 20001;
}

void StdGeomTriangle::findCoor(double a_, double b_, double c_, double d_, double deg, int count,
                               double x0_, double y0_) {
  a = a_;
  b = b_;
  c = c_;
  d = d_;
  degrees = deg;
  n = count;
  x0 = x0_;
  y0 = y0_;
  resize(2 * n);
  const bool full = deg == 360;
  const double T = 2 * M_PI * deg / 360;
  auto place = [&](int i, double t, double ax, double by, double cx, double cy) {
    const double x = ax * std::cos(t);
    const double y = std::sqrt(std::fabs(1 - (x / ax) * (x / ax)) * by * by);
    coor(i, 1) = x + cx;
    coor(i, 2) = (t > M_PI ? -y : y) + cy;
  };
  for (int i = 1; i <= n; ++i) {
    const double t = full ? (i - 1) * 2 * M_PI / n : (i - 1) * T / (n - 1);
    place(i, t, a, b, x0, y0);
  }
  // The outer ellipse is centred at the origin and runs backwards, so that a sector closes into
  // one loop: for 90 degrees and n = 3 the angles are 0, 45, 90 inside, then 90, 45, 0 outside.
  for (int i = n + 1; i <= 2 * n; ++i) {
    const double t = full ? 2 * M_PI - (i - n - 1) * 2 * M_PI / n : T - (i - n - 1) * T / (n - 1);
    place(i, t, a + c, b + d, 0, 0);
  }
  for (int i = 1; i <= N; ++i) {
    if (full) {
      pmark(i) = smark(i) = i <= n ? 201 : 210;
      continue;
    }
    pmark(i) = i == 1       ? 20011
               : i < n      ? 20010
               : i == n     ? 20110
               : i == n + 1 ? 21100
               : i < 2 * n  ? 21000
                            : 21001;
    smark(i) = i < n ? 20010 : i == n ? 20100 : i < 2 * n ? 21000 : 20001;
  }
}

void StdGeomTriangle::print(const String& name) {
  Os os(name + ".poly", NEWFILE);
  os << N << " 2 0 1\n";
  for (int i = 1; i <= N; ++i)
    os << i << " " << coor(i, 1) << " " << coor(i, 2) << " " << pmark(i) << "\n";
  os << N << " 1 \n";
  // A full ring is two separate loops, points 1 to n and n + 1 to N, and needs a hole point inside
  // the inner one; the other outlines are a single loop that already leaves the hole outside.
  if (geotype == "ELLIPSE_WITH_ELLIPTIC_HOLE" && degrees == 360) {
    for (int i = 1; i <= n - 1; ++i)
      os << i << " " << i << " " << i + 1 << " " << smark(i) << "\n";
    os << n << " " << n << " 1 201\n";
    for (int j = n + 1; j <= N - 1; ++j)
      os << j << " " << j << " " << j + 1 << " " << smark(j) << "\n";
    os << N << " " << N << " " << n + 1 << " 210\n";
    os << "1 \n"
       << "1 " << x0 << " " << y0 << "\n";
  } else {
    for (int i = 1; i <= N - 1; ++i)
      os << i << " " << i << " " << i + 1 << " " << smark(i) << "\n";
    os << N << " " << N << " 1 " << smark(N) << "\n";
    os << " 0 \n";
  }
  os->close();
}

void StdGeomTriangle::findElmArea(int count) {
  const double f = degrees / 360;
  double x = a + c / 2, y = b / 2, area = 0;
  // The area is the outer shape less the hole's share of its ellipse. With a = b = c = d = 1, 360
  // degrees and count = 100, the limit is (4 - 1) * pi / 100, about 0.094.
  if (geotype == "ELLIPSE_WITH_ELLIPTIC_HOLE") {
    area = ((a + c) * (b + d) - a * b) * M_PI * f / count;
  } else if (geotype == "DISK") {
    x = y = a / 2;
    area = M_PI * a * a * f / count;
  } else if (degrees < 90) {
    area = ((a + c) * (b + d) / 2 - M_PI * a * b * f) / count;
  } else if (degrees == 90) {
    area = ((a + c) * (b + d) - M_PI * a * b / 4) / count;
  } else {
    area = (2 * (a + c) * (b + d) - M_PI * a * b / 2) / count;
  }
  Os os(filename + ".poly", APPEND);
  os << "1 \n"
     << "1 " << x << " " << y << " 0 " << area << " \n";
  os->close();
}
