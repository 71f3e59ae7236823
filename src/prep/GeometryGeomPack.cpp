/*
 * Reads, checks and prints the '>'-keyed description of a 2D or 3D region, and finds the indicator
 * code of a point on a 2D boundary. Reading goes through scan, which fills a local object by way
 * of scan2D or scan3D, then reads the indicators and hands the result to copy only after the last
 * check. Counts come before the lists they size, so the order of the reads is part of the text
 * format and the print methods follow it. For a point, getbind walks the curves segment by
 * segment, with OnLineSeg as the test and makeCode to bring both end entries into one form.
 */
#include "prep/GeometryGeomPack.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "gen/Indicators.h"
#include "prep/NotCopyable.h"

namespace {

// Shared by the reader and the direct reports below, so a refusal in scan2D or scan3D names the
// public scan.
const char* const gpScanWhere = "GeometryGeomPack::scan";

// The sum of the counts; -1 when one is negative.
long long gpSum(const std::vector<int>& v) {
  // Summed in long long, so that many large int counts cannot overflow before the caller compares
  // the sum with nvc.
  long long s = 0;
  for (int x : v) {
    if (x < 0)
      return -1;
    s += x;
  }
  return s;
}

} // namespace

// The four counts are read and checked first, since they size the lists. For hnv=4 and hnf=4 the
// text must hold 12 coordinates and 5 entries of hfacep; if the last of these is 13, hfvl has 12
// entries.
bool InteriorHoleGP::scan(geompack_text::Values& text) {
  if (!text.scalar("hnv", hnv) || !text.scalar("hnf", hnf) || !text.scalar("hpar3", hpar3) ||
      !text.scalar("hpar4", hpar4))
    return false;
  if (hnv < 0 || hnf < 0)
    return text.reader().refuse(
        aform("a hole has hnv=%d vertices and hnf=%d faces", hnv, hnf).c_str());
  // The && chain fixes the order: hfacep must be read before its last entry sizes hfvl. As hnf is
  // not negative here, hfacep has at least one entry and back() is valid.
  return text.list("hcoor", 3LL * hnv, hcoor) && text.list("hfacep", hnf + 1LL, hfacep) &&
         text.list("hfacetype", hnf, hfacetype) && text.list("hfvl", hfacep.back() - 1LL, hfvl) &&
         text.list("hfaceval", hnf, hfaceval);
}

// Writes bare numbers without keys, in the order in which scan reads them; hcoor is stored row by
// row, so coordinate d of vertex v (both from 0) is entry 3v+d.
void InteriorHoleGP::print(Os os) const {
  os << aform(" %d %d %d %d \n", hnv, hnf, hpar3, hpar4) << "\n";
  for (int v = 0; v < hnv; ++v) {
    for (int d = 0; d < 3; ++d)
      os << aform(" %24.16f ", hcoor[static_cast<size_t>(v) * 3 + d]);
    os << "\n";
  }
  os << "\n";
  for (int x : hfacep)
    os << aform(" %d ", x);
  os << "\n";
  for (int x : hfacetype)
    os << aform(" %d ", x);
  os << "\n\n";
  for (int x : hfvl)
    os << aform(" %d", x);
  os << "\n\n";
  for (int x : hfaceval)
    os << aform(" %d", x);
  os << "\n\n";
}

// Takes over no field: the new object stays empty and the call is reported. Code that needs the
// contents goes through copy.
GeometryGeomPack::GeometryGeomPack(const GeometryGeomPack&) : Geometry() {
  prep_reports::copyConstructor("GeometryGeomPack");
}

GeometryGeomPack& GeometryGeomPack::operator=(const GeometryGeomPack&) {
  prep_reports::assignment("GeometryGeomPack");
  return *this;
}

// Takes over the whole description but leaves source alone, so this object keeps its own name for
// the text in later reports. A new field of the description must be added here too, or scan will
// read it and then lose it.
void GeometryGeomPack::copy(const GeometryGeomPack& g) {
  rgname = g.rgname;
  nsd = g.nsd;
  nvc = g.nvc;
  coords = g.coords;
  nbound = g.nbound;
  bnames = g.bnames;
  bind = g.bind;
  casetype = g.casetype;
  ncur = g.ncur;
  nvbc = g.nvbc;
  ind_cur = g.ind_cur;
  ivrt = g.ivrt;
  nface = g.nface;
  nfhol = g.nfhol;
  npolh = g.npolh;
  nihol = g.nihol;
  facep = g.facep;
  facetype = g.facetype;
  fvl = g.fvl;
  hfl = g.hfl;
  pfl = g.pfl;
  holes = g.holes;
}

// Tests that the lists are present, not that their lengths agree; scan sees to the lengths. An
// empty bnames fails as well, so a region needs at least one indicator name.
bool GeometryGeomPack::ok() const {
  if ((nsd != 2 && nsd != 3) || nvc <= 0 || coords.empty() || bnames.empty() || bind.empty())
    return false;
  if (nsd == 2)
    return !nvbc.empty();
  return !facep.empty() && !facetype.empty() && !fvl.empty() && !hfl.empty() && !pfl.empty();
}

bool GeometryGeomPack::scan2D(geompack_text::Values& text) {
  if (!text.scalar("casetype case_type", casetype) ||
      !text.scalar("nvc no_of_boundary_vertices", nvc) ||
      !text.scalar("ncur no_of_boundary_curves", ncur))
    return false;
  // Checked before any list is read, because ncur and nvc become list lengths just below.
  if ((casetype != 1 && casetype != 2) || nvc < 1 || ncur < 1) {
    errorFP(gpScanWhere,
            "casetype=%d, nvc=%d, ncur=%d: the case is 1 or 2 and there are "
            "vertices and curves; the geometry is not changed",
            casetype, nvc, ncur);
    return false;
  }
  if (!text.list("nvbc no_of_vertices_per_boundary_curve", ncur, nvbc))
    return false;
  // In case 1 a vertex's number is its position along the curves, so the counts must add up to
  // nvc. In case 2 curves may share vertices: two squares with a common edge have nvc=6 and nvbc =
  // [ 4 4 ], which gives 12 coordinates but 8 entries of ivrt.
  const long long vertices = gpSum(nvbc);
  if (vertices < 0 || (casetype == 1 && vertices != nvc)) {
    errorFP(gpScanWhere,
            "the curves have %lld vertices in all, the text has nvc=%d (case %d); "
            "the geometry is not changed",
            vertices, nvc, casetype);
    return false;
  }
  if (casetype == 2 && !text.list("ind_cur", ncur, ind_cur))
    return false;
  if (!text.list("bound_coor_distinct distinct_boundary_coor", 2LL * nvc, coords))
    return false;
  if (casetype == 2) {
    if (!text.list("ivrt", vertices, ivrt))
      return false;
    // The magnitude is the vertex number and the sign is kept, as getbind uses it to pass over
    // segments.
    for (int v : ivrt)
      if (std::abs(v) > nvc) {
        errorFP(gpScanWhere, "ivrt entry %d names no vertex 1..%d; the geometry is not changed", v,
                nvc);
        return false;
      }
  }
  return true;
}

bool GeometryGeomPack::scan3D(geompack_text::Values& text) {
  if (!text.scalar("nvc no_of_boundary_vertices", nvc) || !text.scalar("nface", nface) ||
      !text.scalar("nfhol", nfhol) || !text.scalar("npolh", npolh) || !text.scalar("nihol", nihol))
    return false;
  if (nvc < 1 || nface < 0 || npolh < 0) {
    errorFP(gpScanWhere,
            "nvc=%d, nface=%d, npolh=%d are impossible counts; the geometry is not "
            "changed",
            nvc, nface, npolh);
    return false;
  }
  // A negative nfhol adds no faces: nface=6 with nfhol=-1 gives 6 faces and 7 entries of facep.
  // The sum is at least 0, so facep is never empty when back() is called on it below.
  const long long faces = nface + static_cast<long long>(std::max(nfhol, 0));
  if (!text.list("bound_coor", 3LL * nvc, coords) || !text.list("facep", faces + 1, facep) ||
      !text.list("facetype", faces, facetype))
    return false;
  // The last entry of facep is one more than the length of fvl, and hfl stands to pfl in the same
  // way. Six faces of four vertices end facep with 25, so 24 entries of fvl follow.
  if (!text.list("fvl", facep.back() - 1LL, fvl) || !text.list("hfl", npolh + 1LL, hfl) ||
      !text.list("pfl", hfl.back() - 1LL, pfl))
    return false;
  // Holes follow one another with the same keys, each read whole before the next; a nihol of zero
  // or less reads none.
  for (int h = 1; h <= nihol; ++h) {
    InteriorHoleGP hole;
    if (!hole.scan(text))
      return false;
    holes.push_back(hole);
  }
  return true;
}

void GeometryGeomPack::scan(Is is) {
  FormatFor<Is> ascii(is, ASCII);
  // Everything is read into g, so each early return below leaves this object as it was.
  GeometryGeomPack g;
  // The keys of the values; those of a hole stand once per hole and are free.
  geompack_text::Values text(is, gpScanWhere, source, "the geometry is not changed",
                             {"rgname region_name",
                              "nsd no_of_space_dimensions",
                              "casetype case_type",
                              "nvc no_of_boundary_vertices",
                              "ncur no_of_boundary_curves",
                              "nvbc no_of_vertices_per_boundary_curve",
                              "ind_cur",
                              "bound_coor_distinct distinct_boundary_coor",
                              "ivrt",
                              "nface",
                              "nfhol",
                              "npolh",
                              "nihol",
                              "bound_coor",
                              "facep",
                              "facetype",
                              "fvl",
                              "hfl",
                              "pfl",
                              "nbound no_of_boundary_indicators",
                              "bnames boundary_indicator_names",
                              "bind boundary_indicator_list"});
  if (!text.scalar("rgname region_name", g.rgname))
    return;
  // Words may follow the region name on its line ("square made by PreproStdGeom").
  for (char c = text_scan::peek(is); c && c != '\n' && c != '>'; c = text_scan::peek(is))
    is->get(c);
  if (!text.scalar("nsd no_of_space_dimensions", g.nsd))
    return;
  if (g.nsd != 2 && g.nsd != 3) {
    fatalerrorFP("GeometryGeomPack:: scan", "nsd=%d not impl.", g.nsd);
    return;
  }
  if (!(g.nsd == 2 ? g.scan2D(text) : g.scan3D(text)))
    return;
  if (!text.scalar("nbound no_of_boundary_indicators", g.nbound))
    return;
  // makeCode spends one decimal digit of a long on each indicator, which is why their number has a
  // limit.
  if (g.nbound < 0 || g.nbound > Indicators::maxCodedIndicators) {
    errorFP(gpScanWhere,
            "nbound=%d: 0..%d boundary indicators can be coded; the geometry is not "
            "changed",
            g.nbound, Indicators::maxCodedIndicators);
    return;
  }
  if (!text.list("bnames boundary_indicator_names", g.nbound, g.bnames))
    return;
  // One entry is due per curve vertex in 2D, so a vertex shared by two curves in case 2 has an
  // entry for each. In 3D there is one per face, with the faces of the interior holes counted
  // last.
  long long entries = 0;
  if (g.nsd == 2) {
    entries = g.casetype == 1 ? g.nvc : static_cast<long long>(g.ivrt.size());
  } else {
    entries = g.nface + static_cast<long long>(std::max(g.nfhol, 0));
    for (const InteriorHoleGP& h : g.holes)
      entries += h.hnf;
  }
  // Read as double because a code can outgrow int: with ten indicators it has eleven digits.
  std::vector<double> values;
  if (!text.list("bind boundary_indicator_list", entries, values) || !text.reader().end("bind"))
    return;
  for (double v : values) {
    // The bound keeps the cast within range; a larger value or a NaN becomes -1 and is refused
    // next. The comparison with v refuses fractions, as 1.5 turns into 1. With nbound=3 the
    // entries 0 to 3 are plain numbers, 4 to 19 are refused, and 20 upwards pass as codes.
    const long b = std::fabs(v) < 1e18 ? static_cast<long>(v) : -1;
    if (static_cast<double>(b) != v || b < 0 || (b > g.nbound && b < 20)) {
      fatalerrorFP(gpScanWhere, "Illegal boundary indicator(%ld) found!", b);
      return;
    }
    g.bind.push_back(b);
  }
  copy(g);
}

void GeometryGeomPack::print2D(Os& os) const {
  os << aform(">rgname = %s \n", rgname.c_str()) << aform(">nsd = %d \n", nsd)
     << aform(">casetype = %d \n", casetype) << aform(">nvc = %d \n", nvc)
     << aform(">ncur = %d \n", ncur) << ">nvbc = [ ";
  for (int x : nvbc)
    os << aform(" %d ", x);
  os << "]\n";
  if (casetype == 2) {
    os << ">ind_cur = [ ";
    for (int x : ind_cur)
      os << aform(" %d ", x);
    os << "]\n";
  }
  os << ">bound_coor_distinct = [ \n";
  for (int v = 1; v <= nvc; ++v)
    os << aform("  %g  ", coor(v, 1)) << aform("  %g  ", coor(v, 2)) << "\n";
  os << "] \n";
  // Per curve entries of ivrt (case 2) and bind, a line each.
  auto perCurve = [&](auto entry) {
    size_t p = 0;
    for (int c : nvbc) {
      for (int k = 0; k < c; ++k, ++p)
        os << aform(" %ld ", static_cast<long>(entry(p)));
      os << "\n";
    }
  };
  if (casetype == 2) {
    os << ">ivrt = [ \n";
    perCurve([&](size_t p) { return ivrt[p]; });
    os << "] \n";
  }
  os << aform(">nbound = %d \n", nbound) << ">bnames = [ ";
  for (const std::string& n : bnames)
    os << aform(" %s ", n.c_str());
  os << " ] \n>bind = [ \n";
  perCurve([&](size_t p) { return bind[p]; });
  os << "] \n";
}

void GeometryGeomPack::print3D(Os& os) const {
  os << aform(">rgname = %s \n", rgname.c_str()) << aform(">nsd = %d \n", nsd)
     << aform(">nvc = %d \n", nvc) << aform(">nface = %d \n", nface)
     << aform(">nfhol = %d \n", nfhol) << aform(">npolh = %d \n", npolh)
     << aform(">nihol = %d \n", nihol) << ">bound_coor = [ \n";
  for (int v = 1; v <= nvc; ++v) {
    for (int d = 1; d <= 3; ++d)
      os << aform("  %g  ", coor(v, d));
    os << "\n";
  }
  os << "] \n";
  // Same order as the reads in scan3D; the two must change together.
  const std::pair<const char*, const std::vector<int>*> lists[] = {{">facep = [ ", &facep},
                                                                   {">facetype = [ ", &facetype},
                                                                   {">fvl = [ ", &fvl},
                                                                   {">hfl = [ ", &hfl},
                                                                   {">pfl = [ ", &pfl}};
  for (const auto& [key, v] : lists) {
    os << key;
    for (int x : *v)
      os << aform(" %d ", x);
    os << "]\n";
  }
  for (const InteriorHoleGP& h : holes)
    h.print(os);
  os << aform(">nbound = %d \n", nbound) << ">bnames = [ ";
  for (const std::string& n : bnames)
    os << aform(" %s ", n.c_str());
  os << "]\n>bind = [ ";
  for (long b : bind)
    os << aform(" %ld ", b);
  os << "]\n";
}

void GeometryGeomPack::print(Os os) const {
  FormatFor<Os> ascii(os, ASCII);
  if (nsd == 2)
    print2D(os);
  else if (nsd == 3)
    print3D(os);
  else
    os << " GeometryGeomPack empty!\n";
  os->flush();
}

// Entries from 20 up are codes already and come back unchanged. Otherwise digit i after the
// leading 2 is 1 just for indicator v: with nbound=3, v=2 grows from 2 through 20 and 201 to 2010,
// and v=0 gives 2000.
long GeometryGeomPack::makeCode(long v) const {
  if (v >= 20)
    return v;
  long code = 2;
  for (int i = 1; i <= nbound; ++i)
    code = code * 10 + (i == v ? 1 : 0);
  return code;
}

bool GeometryGeomPack::OnLineSeg(const Ptv0ddouble& x, int a, int b) const {
  const char* where = "GeometryGeomPack:: OnLineSeg";
  if (x.n != nsd) {
    fatalerrorFP(where, "Ptv nsd not compatible");
    return false;
  }
  if (nsd != 2) {
    fatalerrorFP(where, "nsd !=2 not impl.");
    return false;
  }
  // Entries of ivrt may be negative; only their magnitude names a vertex.
  const int i = std::abs(a), j = std::abs(b);
  if (i < 1 || i > nvc || j < 1 || j > nvc)
    return false;
  const double A1 = coor(i, 1), A2 = coor(i, 2), B1 = coor(j, 1), B2 = coor(j, 2);
  // Between the ends up to the tolerance: a point of a segment along an axis may lie a rounding
  // error beyond its ends' common coordinate.
  const double tol = comparison_tolerance;
  // The two products are negative when x lies outside the ends in that direction, and the last
  // term is the cross product that vanishes on the line. From (0,0) to (1,0), the point (0.5,0)
  // gives 0.25, 0 and 0 and is on the segment; (2,0) gives -2 and is not.
  return (x(1) - A1) * (B1 - x(1)) >= -tol && (x(2) - A2) * (B2 - x(2)) >= -tol &&
         std::fabs((B2 - x(2)) * (x(1) - A1) - (B1 - x(1)) * (x(2) - A2)) < comparison_tolerance;
}

// Returns the code for the first segment that holds x, so at a corner the earlier segment in curve
// order decides. If none does, the failure is reported and the result is -1.
long GeometryGeomPack::getbind(const Ptv0ddouble& x) const {
  size_t start = 0;
  for (int c : nvbc) {
    // Positions count from 0 through all curves: nvbc = [ 4 3 ] gives 0 to 3, then 4 to 6. For an
    // empty curve last falls one before start, even wrapping round at 0, but both tests below are
    // skipped and last + 1 restores start.
    const size_t last = start + static_cast<size_t>(c) - 1;
    auto vertex = [&](size_t p) { return casetype == 1 ? static_cast<int>(p) + 1 : ivrt[p]; };
    // In case 2 the sign at the first end decides for the segment: zero or a negative entry there
    // takes it out of the search.
    auto hit = [&](size_t p, size_t q) {
      if (casetype == 2 && ivrt[p] <= 0)
        return false;
      return OnLineSeg(x, vertex(p), vertex(q));
    };
    for (size_t p = start; c > 1 && p < last; ++p)
      if (hit(p, p + 1))
        return Indicators::intersectionCode(makeCode(bind[p]), makeCode(bind[p + 1]));
    // Closes the polygon from its last vertex back to its first, a segment the loop above does not
    // reach.
    if (c > 0 && hit(last, start))
      return Indicators::intersectionCode(makeCode(bind[last]), makeCode(bind[start]));
    start = last + 1;
  }
  fatalerrorFP("GeometryGeomPack:: getbind",
               "Something wrong with the geometry! \npoint=[ %10.5g, %10.5g ] not on the boundary",
               x(1), x.n > 1 ? x(2) : 0.0);
  return -1;
}
