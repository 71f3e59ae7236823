/*
 * Represents a box lattice by one coordinate list per direction plus integer tables that turn
 * multi-indices into running numbers and back. Building it has a fixed order: redim sizes the
 * members, the corners, bases and divisions are set, init derives the counts and strides, and only
 * then are coordinates filled; scan takes all these steps from text. Index maps, spacings and cell
 * queries read those tables and lists. The point iterator keeps its position in the lattice
 * object, so a second loop started on the same lattice replaces the first.
 */
#include "fdm/GridLattice.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "templates/SetOfNo.h"
#include "templates/VecSimplest.templates.h"

// The type sets only the uniform flag; divisions and coordinates must still be given before the
// lattice is ok().
GridLattice::GridLattice(int nsd_, int type) : uniform(type == UNIFORM) {
  redim(nsd_);
}

GridLattice::~GridLattice() {
  if (verbose > 3)
    s_o << "Deleting a GridLattice object with " << npoints << " points.\n";
}

// Returns true only when the dimension changed. With the same dimension nothing is touched, so old
// divisions, bases and coordinates remain until the caller overwrites them.
bool GridLattice::redim(int n) {
  if (n <= 0) {
    errorFP("GridLattice::redim", "nsd=%d is illegal", n);
    return false;
  }
  if (n == nsd)
    return false;
  nsd = n;
  coords.makeNew(n);
  divisions.pureRedim(n);
  minCorner.pureRedim(n);
  maxCorner.pureRedim(n);
  base.pureRedim(n);
  base.fill(1);
  shiftMin.pureRedim(n);
  shiftMax.pureRedim(n);
  fracBase.pureRedim(n);
  // A negative count marks the lattice as not yet divided: ok() stays false, and the coordinate
  // fillers skip the direction.
  divisions(1) = -10;
  return true;
}

bool GridLattice::hasCells(const char* where) const {
  for (int i = 1; i <= nsd; ++i)
    if (divisions(i) == 0) {
      errorFP(where, "the lattice has no cells (one point in direction %d); it is not converted",
              i);
      return false;
    }
  return true;
}

// Must run again after each change of divisions, because the counts and the strides of later
// directions depend on them. With divisions (4,2) the points have dims (5,3), strides (1,5) and
// count 15; the cells have strides (1,4) and count 8.
void GridLattice::init() {
  if (nsd <= 0) {
    fatalerrorFP("GridLattice::init", "scan must be called first");
    return;
  }
  pointDims.pureRedim(nsd);
  pointStrides.pureRedim(nsd);
  cellDims.pureRedim(nsd);
  cellStrides.pureRedim(nsd);
  // The products are kept in 64 bits and tested after each direction, so the next multiplication
  // and the casts of the strides stay in range.
  long long np = 1, nc = 1;
  for (int i = 1; i <= nsd; ++i) {
    pointDims(i) = divisions(i) + 1;
    cellDims(i) = divisions(i);
    pointStrides(i) = static_cast<int>(np);
    cellStrides(i) = static_cast<int>(nc);
    np *= pointDims(i);
    nc *= cellDims(i);
    // Leaving here makes both counts zero, which getNoPoints and the coordinate initializers
    // report as an uninitialized grid.
    if (np > INT_MAX || nc > INT_MAX) {
      np = nc = 0; // counted through ints: a larger lattice is refused by scan
      break;
    }
  }
  npoints = static_cast<int>(np);
  ncells = static_cast<int>(nc);
}

// ------------------------------------------------------------------ text form

String GridLattice::print() const {
  Os os(String(""));
  print(os);
  return os.getString();
}

void GridLattice::print(Os os) const {
  os->setFormat(ASCII);
  if (nsd <= 0) {
    os << "Example on input format (the present grid is not defined):\n"
       << " d=3, [-1,1]x[0,1]x[0,1] indices=[1:10]x[-4:8]x[2:6]\n";
    os->flush();
  }
  os << " d=" << (nsd > 0 ? nsd : 0) << " domain=";
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << "x";
    os << "[" << minCorner(i) << "," << maxCorner(i) << "]";
  }
  os << " indices=";
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << "x";
    // A fractional base shifts both ends of the printed range: base 1, four divisions and a
    // fraction of 0.5 give [1.5:5.5].
    if (wholeIndex(fracBase(i)))
      os << aform("[%d:%d]", base(i), base(i) + divisions(i));
    else
      os << aform("[%2.1f:%2.1f]", base(i) + fracBase(i), base(i) + divisions(i) + fracBase(i));
  }
  os << " spacing=" << (uniform ? "UNIFORM" : "NONUNIFORM ");
  // Each direction gets its own line of coordinates closed by ';', the mark at which scan ends a
  // list.
  if (!uniform)
    for (int i = 1; i <= nsd; ++i) {
      os << "\n";
      for (int k = 1; k <= coords(i).size(); ++k)
        os << coords(i)(k) << "  ";
      os << ";";
    }
  os << "\n";
  os->flush();
  os->resetFormat();
}

// Works in two stages: the header line is parsed and checked into local variables, and the members
// change only from redim(d) on. A refusal before that point therefore leaves the lattice as it
// was. Each early return resets the stream format set here.
void GridLattice::scan(Is is) {
  const char* where = "GridLattice::scan";
  is->setFormat(ASCII);
  // " d=2 domain=[0,1]x[0,2] indices=[1:5]x[1:3] spacing=UNIFORM" (as print writes it), the
  // keys before the lists optional ("d=2 [0,1]x[0,2] [1:5]x[1:3]"), a ',' allowed after d.
  // A lattice line of a grid file names the file.
  const std::string named = is->fileName().empty()
                                ? std::string("the lattice text")
                                : text_scan::namedText(is, "the lattice data of the grid file");
  text_scan::TextReader text(is, where, named.c_str(), "the lattice is not read");
  int d = 0;
  std::string key;
  if (!text.key(key, "the dimension d=") || !text.whole(d, "the dimension d")) {
    is->resetFormat();
    return;
  }
  if (d < 1) {
    redim(d); // reports the dimension
    is->resetFormat();
    return;
  }
  text.accept(',');
  // d lists of two numbers joined by 'x', after an optional key; false after a report.
  const auto lists = [&](const char* items, const char* form, auto& a, auto& b) {
    // The key, of one or more words, ends with '=' or ':' ("indices=[1:5]", "index:[1:5]",
    // "grid points = [1:5]").
    if (text.next() != '[') {
      // Words are taken as long as a letter follows, so a key of several words is consumed whole
      // before its closing mark is tested.
      for (key = text.name();
           !key.empty() && std::isalpha(static_cast<unsigned char>(text.next()));)
        key = text.name();
      // A ':' is accepted only after a real key; without one, '=' is demanded and its absence ends
      // the reading.
      if ((key.empty() || !text.accept(':')) &&
          !text.expect('=', aform("after the key of %s", items).c_str()))
        return false;
    }
    for (int i = 1; i <= d; ++i) {
      // The element type follows the caller's vectors, so the same code reads real extents and
      // integer index ranges.
      std::remove_reference_t<decltype(a)> ab;
      if ((i > 1 && !text.expect('x', aform("before direction %d of %s", i, items).c_str())) ||
          !text.list(2, ab, aform("%s of direction %d", items, i).c_str(), form))
        return false;
      a.push_back(ab[0]);
      b.push_back(ab[1]);
    }
    is->eat(" \t\r"); // the lattice's line ends here when nothing more is on it
    // An 'x' here announces one more list than d allows, as in d=2 with [0,1]x[0,2]x[0,3], and the
    // text is refused.
    if (text_scan::peek(is) != 'x')
      return true;
    return text.refuse(
        aform("%s follows the %d directions of %s", text.found().c_str(), d, items).c_str());
  };
  // The extents and index ranges are read before anything is sized by the dimension given.
  std::vector<double> lo, hi;
  std::vector<int> first, last;
  if (!lists("the extents", "[,]", lo, hi) || !lists("the indices", "[:]", first, last)) {
    is->resetFormat();
    return;
  }
  long long points = 1;
  for (int i = 0; i < d; ++i) {
    // Equal ends are allowed: [3:3] is a direction with one point and no cells.
    if (last[i] < first[i]) {
      errorFP(where, "index range [%d:%d] of direction %d is empty; the lattice is not read",
              first[i], last[i], i + 1);
      is->resetFormat();
      return;
    }
    // The coordinates of a direction are stored: a few bytes of text may not ask for gigabytes.
    const long long inDirection = static_cast<long long>(last[i]) - first[i] + 1;
    if (inDirection > maxTextPointsPerDirection) {
      errorFP(where,
              "direction %d of the lattice has %lld points, more than the %d a lattice text may "
              "give; it is not read",
              i + 1, inDirection, maxTextPointsPerDirection);
      is->resetFormat();
      return;
    }
    // The product was at most INT_MAX before this step and the factor is bounded by the limit
    // above, so 64 bits hold the result.
    points *= inDirection;
    if (points > INT_MAX) {
      errorFP(where, "the lattice has more than %d points; it is not read", INT_MAX);
      is->resetFormat();
      return;
    }
  }
  // The spacing, when given, stands on the same line; a nonuniform one is followed by the
  // coordinate lists, a uniform one (or none) ends the line.
  std::string spacing = "UNIFORM";
  is->eat(" \t\r");
  if (text_scan::peek(is) == 's' &&
      (!text.key(key, "the spacing") || !text.word(spacing, "the spacing"))) {
    is->resetFormat();
    return;
  }
  // Any other word of the spacing is a uniform one.
  const bool nonuniform = spacing == "NONUNIFORM" || spacing == "nonuniform";
  // The end of the line is demanded only for uniform spacing, because the coordinate lists of a
  // nonuniform lattice still have to be read.
  const bool read = nonuniform || text.endOfLine("the lattice");
  if (!read) {
    is->resetFormat();
    return;
  }
  redim(d);
  // The local vectors count from 0 and the members from 1. The difference of the index ends fits
  // an int, as the point limit was checked above.
  for (int i = 1; i <= d; ++i) {
    minCorner(i) = lo[i - 1];
    maxCorner(i) = hi[i - 1];
    base(i) = first[i - 1];
    divisions(i) = last[i - 1] - first[i - 1];
  }
  uniform = !nonuniform;
  // Needs the divisions just stored, and must precede the coordinates, whose initializer reports a
  // lattice without points.
  init();
  if (uniform) {
    initUniformCoordinates();
  } else {
    // Each direction's list is read before its coordinates are sized.
    SetOfNo_double list(10);
    for (int i = 1; i <= nsd; ++i) {
      list.scan(is, '\0', ' ', ';');
      const int n = list.getNoMembers();
      if (n == 0) {
        fillUniform(i); // no list given: equally spaced, so that no coordinate is undefined
        continue;
      }
      // A wrong count costs only this direction its list; the lattice is still completed and the
      // remaining directions are read.
      if (n != divisions(i) + 1) {
        errorFP(where,
                "direction %d has %d coordinates, its index range needs %d; equally spaced "
                "coordinates are used",
                i, n, divisions(i) + 1);
        fillUniform(i);
        continue;
      }
      coords(i).redim(n);
      for (int k = 1; k <= n; ++k)
        coords(i)(k) = list(k);
    }
  }
  is->resetFormat();
  // The new coordinates are as the text gave them, so a later scale() must act on them even if the
  // old ones were already scaled.
  scaled = false;
}

// ------------------------------------------------------------------ coordinates

void GridLattice::fillUniform(int i) {
  VecSimple_double& c = coords(i);
  const int n = divisions(i);
  c.redim(n + 1);
  // One point has no spacing to divide by, so it is placed at the maximum.
  if (n == 0) {
    c(1) = maxCorner(i);
    return;
  }
  const double h = (maxCorner(i) - minCorner(i)) / n;
  c(1) = minCorner(i);
  // Interior points are reached by repeated addition, and the last is set to the maximum directly
  // so that rounding cannot move the end. From 0 to 2 with four cells the list is 0, 0.5, 1, 1.5,
  // 2.
  for (int j = 2; j <= n; ++j)
    c(j) = c(j - 1) + h;
  c(n + 1) = maxCorner(i);
}

void GridLattice::initUniformCoordinates() {
  if (npoints <= 0)
    errorFP("GridLattice::initUniformCoordinates", "uninitialized grid, call scan");
  for (int i = 1; i <= nsd; ++i)
    if (divisions(i) >= 0)
      fillUniform(i);
}

void GridLattice::initUniformCoordinates(int i) {
  if (!uniform)
    errorFP("GridLattice::initUniformCoordinates",
            "Grid is not uniform, use fillCoords() or fillSpacing() \nto initialize coordinates on "
            "non-uniform grids.");
  if (npoints <= 0)
    errorFP("GridLattice::initUniformCoordinates", "uninitialized grid, call scan");
  if (i >= 1 && i <= nsd && divisions(i) >= 0)
    fillUniform(i);
}

// Only sizes the lists; their values must follow through fillCoords or fillSpacing, and the latter
// refuses a list that has not been sized.
void GridLattice::initNonUniformCoordinates() {
  if (uniform)
    errorFP("GridLattice::initNonUniformCoordinates",
            "Grid is uniform, should call initUniformCoordinates.");
  if (npoints <= 0)
    errorFP("GridLattice::initNonUniformCoordinates", "uninitialized grid, call scan");
  for (int i = 1; i <= nsd; ++i)
    if (divisions(i) >= 0)
      coords(i).redim(divisions(i) + 1);
}

// The corners are not adapted and the order of x is not tested: the caller supplies an ascending
// list that agrees with the extent.
void GridLattice::fillCoords(int i, const VecSimple_double& x) {
  if (i < 1 || i > nsd || x.size() != divisions(i) + 1) {
    errorFP("GridLattice::fillCoords",
            "direction %d needs %d coordinates, %d were given; the coordinates are not changed", i,
            i >= 1 && i <= nsd ? divisions(i) + 1 : 0, x.size());
    return;
  }
  coords(i) = x;
}

// Sums the spacings from the minimum corner: minimum 0 with spacings 0.25 and 0.75 gives 0, 0.25,
// 1.
void GridLattice::fillSpacing(int i, const VecSimple_double& dx) {
  const char* where = "GridLattice:: fillSpacing (int, const VecSimple(real)&)";
  if (i < 1 || i > nsd || dx.size() != divisions(i) || coords(i).size() != divisions(i) + 1) {
    errorFP(where, "direction %d needs %d spacings, %d were given; the coordinates are not changed",
            i, i >= 1 && i <= nsd ? divisions(i) : 0, dx.size());
    return;
  }
  VecSimple_double& c = coords(i);
  c(1) = minCorner(i);
  for (int k = 1; k <= dx.size(); ++k)
    c(k + 1) = c(k) + dx(k);
  // This is a check after the fact: on a mismatch the new coordinates stay in place and the
  // maximum corner is not changed.
  if (!eq(c(c.size()), maxCorner(i), comparison_tolerance))
    errorFP(where, "The supplied spacing-values do not match the previously set \nxMax value!");
}

void GridLattice::setDivisions(int n, int i) {
  if (!uniform)
    errorFP("GridLattice:: setDivisions (int ndiv, int i)",
            "This function can only be called for uniform grids!");
  divisions(i) = n;
  // All directions are recounted although one changed: going from 4 to 8 divisions in direction 1
  // moves the point stride of direction 2 from 5 to 9.
  init();
  initUniformCoordinates(i);
}

void GridLattice::setDivisions(const Ptv0dint& ndiv) {
  // Stops at the shorter of the two lengths, so directions beyond ndiv keep their divisions.
  for (int i = 1; i <= nsd && i <= ndiv.n; ++i)
    divisions(i) = ndiv(i);
  init();
  initUniformCoordinates();
}

void GridLattice::setDivisions(const VecSimple_double& x, int i) {
  if (uniform && verbose > 0)
    warningFP("GridLattice:: setDivisions (const VecSimple(real)&, int i)",
              "Calling this function on a uniform grid, automatically \nturns the grid "
              "non-uniform!");
  uniform = false;
  // The cell count comes from the list itself, one fewer than its points. Other directions keep
  // their coordinates, and the corners are not changed.
  divisions(i) = x.size() - 1;
  init();
  coords(i) = x;
}

// ------------------------------------------------------------------ sizes

int GridLattice::getNoPoints() const {
  if (npoints <= 0)
    errorFP("GridLattice::getNoPoints", "uninitialized grid, call scan");
  return npoints;
}

// These are the indices of the last point in each direction, one above the last cell: base 0 with
// 10 divisions gives 10.
Ptv0dint GridLattice::getMaxI() const {
  Ptv0dint m(nsd > 0 ? nsd : 0);
  for (int i = 1; i <= nsd; ++i)
    m(i) = base(i) + divisions(i);
  return m;
}

Ptv0dint GridLattice::getNoGridPoints() const {
  Ptv0dint m(nsd > 0 ? nsd : 0);
  for (int i = 1; i <= nsd; ++i)
    m(i) = divisions(i) + 1;
  return m;
}

// Boundary indicators and the iterator position are not taken over; they stay those of the target.
void GridLattice::copy(const GridLattice& g) {
  if (&g == this)
    return;
  redim(g.nsd);
  uniform = g.uniform;
  coords = g.coords;
  component = g.component;
  shiftMin = g.shiftMin;
  shiftMax = g.shiftMax;
  minCorner = g.minCorner;
  maxCorner = g.maxCorner;
  divisions = g.divisions;
  base = g.base;
  npoints = g.npoints;
  ncells = g.ncells;
  // The scaling object is shared with g rather than duplicated, and dropped when g has none.
  if (g.spaceScale.ok())
    spaceScale.rebind(*g.spaceScale);
  else
    spaceScale.detach();
  // Strides and dims are not copied above, so they are rebuilt here from the copied divisions.
  init();
}

// Real values are compared exactly, without a tolerance. Coordinate lists are looked at only when
// this lattice is nonuniform, since equally spaced ones follow from corners and divisions.
bool GridLattice::notEqual(const GridLattice& g) const {
  if (nsd != g.nsd || npoints != g.npoints || divisions != g.divisions ||
      !(minCorner == g.minCorner) || !(maxCorner == g.maxCorner) || base != g.base)
    return true;
  if (!uniform)
    for (int i = 1; i <= nsd; ++i) {
      if (coords(i).size() != g.coords(i).size())
        return true;
      for (int k = 1; k <= coords(i).size(); ++k)
        if (coords(i)(k) != g.coords(i)(k))
          return true;
    }
  return false;
}

// ------------------------------------------------------------------ index maps

int GridLattice::multiple2single(const Ptv0dint& ind, bool points) const {
  const Ptv0dint& strides = points ? pointStrides : cellStrides;
  int n = 1;
  for (int i = 1; i <= nsd; ++i)
    n += (ind(i) - base(i)) * strides(i);
  return n;
}

// Inverts multiple2single: with point dims (5,3) and bases 1, number 8 gives 7%5+1 = 3 and
// (7/5)%3+1 = 2. The result refers to a shared buffer that the next call overwrites, so a caller
// who needs it longer must copy it.
const Ptv0dint& GridLattice::single2multiple(int n, bool points) const {
  const Ptv0dint& strides = points ? pointStrides : cellStrides;
  const Ptv0dint& dims = points ? pointDims : cellDims;
  indexBuffer.redim(nsd);
  for (int i = 1; i <= nsd; ++i)
    indexBuffer(i) = (dims(i) > 0 ? ((n - 1) / strides(i)) % dims(i) : 0) + base(i);
  return indexBuffer;
}

Ptv0ddouble GridLattice::getPt(const Ptv0dint& ind) const {
  Ptv0ddouble x(nsd);
  // Subtracting the base and adding 1 turns a lattice index into a list position: with base -4,
  // index -4 is entry 1.
  for (int i = 1; i <= nsd; ++i)
    x(i) = coords(i)(ind(i) - base(i) + 1);
  return x;
}

double GridLattice::getPtCellCenter(int i, int index) const {
  // A cell carries the index of its lower point, so its upper point is the next entry.
  const double a = coords(i)(index - base(i) + 1), b = coords(i)(index - base(i) + 2);
  return a + (b - a) / 2;
}

Ptv0ddouble GridLattice::getPtCellCenter(const Ptv0dint& cell) const {
  Ptv0ddouble x(nsd);
  for (int i = 1; i <= nsd; ++i)
    x(i) = getPtCellCenter(i, cell(i));
  return x;
}

void GridLattice::getMinMaxCellCoord(const Ptv0dint& cell, Ptv0ddouble& min,
                                     Ptv0ddouble& max) const {
  min.redim(nsd);
  max.redim(nsd);
  // All directions are checked before a coordinate is written; on a bad index min and max have
  // been sized but hold no cell corners.
  for (int j = 1; j <= nsd; ++j)
    if (cell(j) < base(j) || cell(j) > base(j) + divisions(j) - 1) {
      errorFP("GridLattice:: getMinMaxCellCoord",
              "Cell index %d (in direction %d) is out of bounds, \nshould be [%d,%d].", cell(j), j,
              base(j), base(j) + divisions(j) - 1);
      return;
    }
  for (int j = 1; j <= nsd; ++j) {
    min(j) = coords(j)(cell(j) - base(j) + 1);
    max(j) = coords(j)(cell(j) - base(j) + 2);
  }
}

// ------------------------------------------------------------------ spacings

double GridLattice::Delta(int i, int index) const {
  const VecSimple_double& c = coords(i);
  return c(index - base(i) + 2) - c(index - base(i) + 1);
}

Ptv0ddouble GridLattice::Delta(const Ptv0dint& ind) const {
  Ptv0dint next(ind);
  for (int i = 1; i <= next.n; ++i)
    next(i) += 1;
  return getPt(next) - getPt(ind);
}

// Finds the cell whose spacing stands in for one outside, by reflection at the nearer end. For
// points 1 to 5, index 0 gives cell 1 with d=1, index -1 gives cell 2 with d=2, index 5 gives cell
// 4 with d=0, and index 6 gives cell 3 with d=1.
int GridLattice::mirrorIndex(int i, int index, int& d) const {
  const int lo = base(i), hi = base(i) + divisions(i);
  d = 0;
  int m = index;
  if (index < lo) {
    d = lo - index;
    m = lo + d - 1;
  } else if (index >= hi) {
    d = index - hi;
    m = hi - d - 1;
  }
  // Kept inside the cells, so that no spacing is read outside the coordinates.
  if (m > hi - 1)
    m = hi - 1;
  // Applied last so that the base wins in a direction without cells, where the upper limit lies
  // below it.
  if (m < lo)
    m = lo;
  return m;
}

double GridLattice::Delta(int i, int index, int ghost) const {
  if (index >= base(i) && index < base(i) + divisions(i))
    return Delta(i, index);
  int d;
  const int m = mirrorIndex(i, index, d);
  // The report does not stop the call; the spacing of the mirrored cell is still returned.
  if (d > ghost)
    errorFP("GridLattice:: Delta (int, int, int)",
            "Specified node is outside the grid and its ghostboundary!");
  return Delta(i, m);
}

Ptv0ddouble GridLattice::Delta(const Ptv0dint& ind, int ghost) const {
  bool inside = true;
  for (int i = 1; i <= nsd; ++i)
    inside = inside && ind(i) >= base(i) && ind(i) < base(i) + divisions(i);
  if (inside)
    return Delta(ind);
  // One direction outside is enough to come here; directions inside map to themselves, and only
  // the first one too far out is reported.
  Ptv0dint m(nsd);
  bool reported = false;
  for (int i = 1; i <= nsd; ++i) {
    int d;
    m(i) = mirrorIndex(i, ind(i), d);
    if (d > ghost && !reported) {
      errorFP("GridLattice:: Delta (const Ptv(int), int)",
              "Specified node is outside the grid and its ghost boundary!");
      reported = true;
    }
  }
  return Delta(m);
}

// ------------------------------------------------------------------ iterator

void GridLattice::startIterator(const Ptv0dint& lo, const Ptv0dint& hi) {
  itLo = lo;
  itCurrent = lo;
  itDims.pureRedim(nsd);
  itStrides.pureRedim(nsd);
  long long count = 1;
  bool negative = false;
  for (int i = 1; i <= nsd; ++i) {
    itDims(i) = hi(i) - lo(i) + 1;
    itStrides(i) = static_cast<int>(count);
    if (itDims(i) < 1)
      negative = true;
    // An empty direction makes the product zero instead of letting two negative lengths multiply
    // to a positive count.
    count *= itDims(i) > 0 ? itDims(i) : 0;
    if (count > INT_MAX)
      count = INT_MAX;
  }
  if (negative)
    errorFP("GridLattice:: startIterator", "negative loop length appears!");
  // A zero count makes the first nextPt return false, so a loop over an empty box has no passes.
  itCount = negative ? 0 : static_cast<int>(count);
  itDelivered = 0;
}

void GridLattice::startIterator() {
  startIterator(base, getMaxI());
}

bool GridLattice::nextPt(Ptv0dint& ind) {
  ++itDelivered;
  if (itDelivered > itCount)
    return false;
  ind.redim(nsd);
  // The index is computed from the running count, first direction fastest: in the box from (1,2)
  // to (3,3) the fifth point is 4%3+1 = 2 and (4/3)%2+2 = 3. After the last point ind is left as
  // it was.
  for (int i = 1; i <= nsd; ++i)
    ind(i) = itLo(i) + ((itDelivered - 1) / itStrides(i)) % itDims(i);
  itCurrent = ind;
  return true;
}

// Advances the same counter as the index-only form, so the forms may be mixed within one loop but
// each call takes a point.
bool GridLattice::nextPt(Ptv0ddouble& x, Ptv0dint& ind) {
  if (!nextPt(ind))
    return false;
  x = getPt(ind);
  return true;
}

bool GridLattice::nextPt(Ptv0ddouble& x) {
  Ptv0dint ind;
  if (!nextPt(ind))
    return false;
  x = getPt(ind);
  return true;
}

// ------------------------------------------------------------------ fractional indices

bool GridLattice::wholeIndex(double x) {
  // Doubling makes a half show up as an odd number: 3.0 gives 6 and passes, 2.5 gives 5 and fails.
  return static_cast<long long>(2 * x) % 2 == 0;
}

bool GridLattice::halfIndex(double x) {
  // The test on 4x rules out quarters: 1.5 gives 6 and 3 and passes, while 1.75 gives 7 and fails.
  return static_cast<long long>(4 * x) % 2 == 0 && static_cast<long long>(2 * x) % 2 != 0;
}

bool GridLattice::indexCheckOk(double i) const {
  if (wholeIndex(i))
    return true;
  errorFP("GridLattice::indexCheckOk", "index=%f is an illegal index", i);
  return false;
}

bool GridLattice::indexCheckOk(double i, double j) const {
  bool good = true;
  // The loop goes on after a bad index, so each one is reported.
  for (double x : {i, j})
    if (!wholeIndex(x)) {
      errorFP("GridLattice::indexCheckOk",
              "index=%f is an illegal index,this index should be integer.", x);
      good = false;
    }
  return good;
}

bool GridLattice::indexCheckOk(double i, double j, double k) const {
  bool good = true;
  for (double x : {i, j, k})
    if (!wholeIndex(x)) {
      errorFP("GridLattice::indexCheckOk",
              "index=%f is an illegal index,this index should be integer.", x);
      good = false;
    }
  return good;
}

// ------------------------------------------------------------------ scaling

void GridLattice::scale() {
  if (!spaceScale.ok() || scaled)
    return;
  spaceScale->scale(minCorner, false);
  spaceScale->scale(maxCorner, false);
  for (int i = 1; i <= nsd; ++i)
    spaceScale->scale(coords(i), i);
  scaled = true;
}

void GridLattice::unscale() {
  if (!spaceScale.ok() || !scaled)
    return;
  spaceScale->unscale(minCorner, false);
  spaceScale->unscale(maxCorner, false);
  for (int i = 1; i <= nsd; ++i)
    spaceScale->unscale(coords(i), i);
  scaled = false;
}

// The header declares this instantiation extern, so its code is generated here, which is why the
// template definitions are included above.
template class VecSimplest<Handle_GridLattice>;

void GridLattice::flipAroundSymmetryPlane(int dir, double pos) {
  if (dir < 1 || dir > nsd) {
    errorFP("GridLattice::flipAroundSymmetryPlane", "direction %d outside 1..%d", dir, nsd);
    return;
  }
  isToBeChanged();
  // Both old ends are read first, since each new end comes from the opposite old one: [0,2]
  // mirrored at 2 becomes [2,4].
  const double lo = minCorner(dir), hi = maxCorner(dir);
  minCorner(dir) = 2 * pos - hi;
  maxCorner(dir) = 2 * pos - lo;
  // The coordinate list stays increasing: reversed and mirrored.
  VecSimple_double& x = coords(dir);
  const int n = x.size();
  // Mirroring alone would leave the list descending. The list 0, 0.5, 2 is first reversed to 2,
  // 0.5, 0, and mirroring at 2 then gives 2, 3.5, 4.
  for (int i = 1, j = n; i < j; ++i, --j)
    std::swap(x(i), x(j));
  for (int i = 1; i <= n; ++i)
    x(i) = 2 * pos - x(i);
}
