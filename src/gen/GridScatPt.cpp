/*
 * Stores scattered points as rows of a coordinate matrix and offers iteration, scaling, searching
 * and text input and output on them. Searches and coordinate ranges are handed to the static
 * matrix routines of GridWithPts. The scaled flag records which state the coordinates are in, and
 * redim resets it. Reading collects and checks the whole text before redim is called, so a refused
 * text changes nothing.
 */
#include "gen/GridScatPt.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"

// The matrix is resized only when a size differs, so with equal sizes the old coordinates stay
// until they are overwritten.
void GridScatPt::redim(int nsd_, int npoints_) {
  scaled = false;
  if (nsd_ != nsd || npoints_ != npoints || coor.rows() != npoints_ || coor.columns() != nsd_)
    coor.redim(npoints_, nsd_);
  nsd = nsd_;
  npoints = npoints_;
  scratch.redim(nsd);
}

void GridScatPt::setPt(int i, const Ptv0ddouble& x) {
  for (int d = 1; d <= nsd; ++d)
    coor(i, d) = x(d);
}

Ptv0ddouble GridScatPt::getPt(int i) const {
  Ptv0ddouble x(nsd);
  for (int d = 1; d <= nsd; ++d)
    x(d) = coor(i, d);
  return x;
}

// The position is advanced before the read, so startIterator's 0 leads to point 1. After the last
// point x is left alone, and startIterator must be called before another pass.
bool GridScatPt::nextPt(Ptv0ddouble& x) {
  ++position;
  if (position > npoints)
    return false;
  x.redim(nsd);
  for (int d = 1; d <= nsd; ++d)
    x(d) = coor(position, d);
  return true;
}

void GridScatPt::getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const {
  min.redim(nsd);
  max.redim(nsd);
  GridWithPts::getMinMaxCoord(min, max, coor);
}

// Passing false asks for the nearest point even when none coincides with x.
int GridScatPt::nearestPoint(const Ptv0ddouble& x, double& dist, bool& found) {
  return GridWithPts::nearestPoint(x, coor, false, dist, found);
}

// The flag makes a repeated call harmless: coordinates are scaled once until unscale or redim
// clears it.
void GridScatPt::scale() {
  if (!spaceScale.ok() || scaled)
    return;
  spaceScale->scale(coor);
  scaled = true;
}

void GridScatPt::unscale() {
  if (!spaceScale.ok() || !scaled)
    return;
  spaceScale->unscale(coor);
  scaled = false;
}

bool GridScatPt::ok() const {
  if (nsd <= 0 && npoints <= 0) {
    fatalerrorFP("GridScatPt::ok", "nsd=%d and npoints=%d", nsd, npoints);
    return false;
  }
  return coor.rows() > 0 && coor.columns() > 0 && scratch.ok();
}

void GridScatPt::print(Os os) const {
  os << "GridScatPt, d=" << nsd << " n=" << npoints << "  ";
  for (int i = 1; i <= npoints; ++i) {
    getPt(i).printAsIndex(os);
    os << " ";
    // Breaks the line after points 6, 12 and so on; scan accepts the result.
    if (i % 6 == 0)
      os << "\n";
  }
  os << "\n";
  os->flush();
}

bool GridScatPt::readNumber(Is& is, double& v) {
  is->eat(" \t\r\n");
  if (is->eof())
    return false;
  // Taken after the blanks are skipped, so that only characters of the number itself count as
  // movement.
  const long before = is->getPosition();
  return is->get(v) && is->getPosition() != before; // a number was there
}

// The caller sizes x beforehand, since x.n decides how many numbers are read. On failure the
// coordinates already read stay in x.
bool GridScatPt::readPoint(Is& is, Ptv0ddouble& x) {
  is->eat("\n\r\t ()");
  for (int d = 1; d <= x.n; ++d) {
    if (!readNumber(is, x(d)))
      return false;
    is->eat(",) \t\r\n");
  }
  return true;
}

void GridScatPt::scan(Is is) {
  const char* where = "GridScatPt::scan";
  // "d=2 n=2 (0,0) (1,0.5)", or as print writes it "GridScatPt, d=2 n=2  (0,0) (1,0.5)".
  text_scan::TextReader text(is, where, "the points text", "the points are not changed");
  int dims = 0, count = 0;
  if (text.next() == 'G' && text.name() == "GridScatPt")
    text.accept(',');
  // d= and n= in either order, their keys in any case.
  text_scan::Keys keys({{"the dimension d", "d"}, {"the number of points n", "n"}});
  // One pass for each key; j tells which one was found, 0 for d and 1 for n, and so where the
  // number goes.
  for (int read = 0; read < 2; ++read) {
    std::string key;
    int j = keys.next();
    if (!text.key(key, (keys.item(j) + "=").c_str()) || !keys.give(text, key, j) ||
        !text.whole(j == 0 ? dims : count, keys.item(j).c_str()))
      return;
  }
  if (count < 0) {
    text.refuse(aform("the number of points is %d", count).c_str());
    return;
  }
  if (count == 0) {
    // No points given: the grid stays as it was ("d=2 n=0", "d=2 n=0 (empty set)"); a point
    // after n=0 is a count typed wrong, and nothing else follows.
    if (text.accept('(')) {
      // The test of c comes before strchr because strchr also finds the terminating zero, which
      // would make a zero character look like the start of a number.
      if (const char c = text.next();
          std::isdigit(static_cast<unsigned char>(c)) || (c && std::strchr("+-.", c))) {
        const std::string point = text.found(); // "\"1 2)\"": quoted with its '(' again
        // Appending from index 1 drops the opening quote of the found text, as the message has
        // already written a quote and the parenthesis.
        text.refuse(std::string("a point follows n=0: \"(").append(point, 1));
        return;
      }
      if (text.name() != "empty" || text.name() != "set" || !text.accept(')')) {
        text.refuse("n=0 is followed by '(' but not by \"(empty set)\"");
        return;
      }
    }
    text.end("n=0");
    return;
  }
  // Checked only when points follow, so a text with n=0 passes whatever its d is.
  if (!legalDimension(dims)) {
    errorFP(where, "%d space dimensions are not possible (1, 2 or 3)", dims);
    return;
  }
  // The coordinates are collected as they arrive: the announced count decides nothing.
  std::vector<double> read;
  for (int i = 1; i <= count; ++i) {
    // nsd numbers separated by ',' or blanks, in parentheses or without.
    const bool parenthesised = text.accept('(');
    for (int d = 1; d <= dims; ++d) {
      double x = 0;
      if (!text.real(x, aform("coordinate %d of point %d of %d", d, i, count).c_str()))
        return;
      read.push_back(x);
      if (d < dims)
        text.accept(',');
    }
    // A closing parenthesis is demanded only from a point that opened one.
    if (parenthesised && !text.expect(')', aform("to close point %d", i).c_str()))
      return;
  }
  // More points than n, or anything else after the points.
  if (const char c = text.next();
      c == '(' || std::isdigit(static_cast<unsigned char>(c)) || (c && std::strchr("+-.", c))) {
    text.refuse(aform("more than the %d point%s of n=%d follow: %s", count, count > 1 ? "s" : "",
                      count, text.found().c_str())
                    .c_str());
    return;
  }
  if (!text.end(aform("point %d", count).c_str()))
    return;
  // From here on the grid changes; every refusal has returned before this.
  redim(dims, count);
  // The values lie point after point. With dims=2, coordinate 2 of point 3 is at (3-1)*2+2-1 = 5,
  // the sixth value read.
  for (int i = 1; i <= count; ++i)
    for (int d = 1; d <= dims; ++d)
      coor(i, d) = read[static_cast<std::size_t>((i - 1) * dims + d - 1)];
}
