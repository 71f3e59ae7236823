/*
 * Makes triangle and tetrahedron grids by running an external GeomPack driver program. The menu
 * answers fill a geometry and a partition object, and generateMesh checks that they agree before
 * runMesher writes them to an input file, starts the program and reads its output. The readers
 * check the numbers first and fill a grid only afterwards; boundary indicators come from the
 * geometry's bind table. In two dimensions the member neighbor passes the side information from
 * readGPFile2D to setBind2D, which must finish before checkLocNodes reorders element nodes. The
 * caller's grid is assigned last, so a failed run leaves it unchanged.
 */
#include "prep/PreproGeomPack.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/OpSysUtil.h"
#include "bt/PrivateFolder.h"
#include "bt/RunSettings.h"
#include "fem/GridFE.h"
#include "fem/HandleElmDefs.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/AnswerName.h"
#include "prep/GeomPackText.h"
#include "prep/MesherRun.h"

PreproGeomPack::PreproGeomPack() : geom(new GeometryGeomPack()), part(new PartitionGeomPack()) {}

bool PreproGeomPack::ok() const {
  // The handles are tested before they are dereferenced. Equal nsd matters because generateMesh
  // picks the 2D or 3D path from the geometry alone.
  if (geom.ok() && part.ok() && geom->ok() && part->ok() && geom->nsd == part->nsd)
    return true;
  fatalerrorFP("PreproGeomPack::ok", "GeometryGeomPack  or PartitionGeomPack is not ok");
  return false;
}

void PreproGeomPack::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for GeomPack preprocessor",
                                "PreproGeomPack", level, 'B');
  menu.addItem(level, "GeomPack geometry", "GeomPack_geometry", "GeometryGeomPack::scan syntax",
               "FILE=GPTest.geom", "S", 'g', 'g', nullptr);
  menu.addItem(level, "GeomPack partition", "GeomPack_partition", "PartitionGeomPack::scan syntax",
               "FILE=GPTest.part", "S", 'p', 'p', nullptr);
}

// An answer "FILE=name" reads the file the user names (opened directly, no shell; a missing
// file is the stream layer's error), any other answer is the text itself.
void PreproGeomPack::scan(MenuSystem& menu) {
  // The item names must match those added in defineStatic.
  scanAnswers(menu.get("GeomPack geometry"), menu.get("GeomPack partition"));
}

void PreproGeomPack::scanAnswers(const String& geometry, const String& partition) {
  geom->source = prep_text::answerName(geometry, "the geometry text", "GeomPack");
  part->source = prep_text::answerName(partition, "the partition text", "GeomPack");
  geom->scan(Is(geometry));
  part->scan(Is(partition));
}

void PreproGeomPack::generateMesh(Grid& grid) {
  GridFE* g = QV_CAST_REF(grid, GridFE);
  // Nothing more is reported here, since ok() has already given its own message.
  if (!g || !ok())
    return;
  if (geom->nsd == 2)
    generateMesh2D(*g);
  else if (geom->nsd == 3)
    generateMesh3D(*g);
  else
    fatalerrorFP("PreproGeomPack:: generateMesh", "nsd=%d not impl.", geom->nsd);
}

void PreproGeomPack::generateMesh2D(GridFE& grid) {
  runMesher(grid, 2);
}

void PreproGeomPack::generateMesh3D(GridFE& grid) {
  runMesher(grid, 3);
}

namespace {

// The reason a mesher gave for a failure: the last line it wrote on its standard error, without
// the program's name before it.
std::string mesherReason(const std::string& said, const std::string& program) {
  // Trailing blanks and line ends are dropped first, so a final newline does not count as an empty
  // last line. Output that is all white space yields an empty reason, which the readers take as
  // none given.
  std::size_t end = said.find_last_not_of("\n\r \t");
  if (end == std::string::npos)
    return std::string();
  std::size_t begin = said.rfind('\n', end);
  begin = begin == std::string::npos ? 0 : begin + 1;
  std::string line = said.substr(begin, end + 1 - begin);
  // The 2 stands for the colon and space: "TessDrive2D: bad curve" from TessDrive2D becomes "bad
  // curve".
  if (line.compare(0, program.size() + 2, program + ": ") == 0)
    line.erase(0, program.size() + 2);
  return line;
}

} // namespace

// Runs one complete exchange with the mesher: write input, run, collect its error text, read
// output, correct node order, hand over the grid. Each step returns on failure, and grid is
// written only by the last one.
void PreproGeomPack::runMesher(GridFE& grid, int nsd) {
  const char* where =
      nsd == 2 ? "PreproGeomPack::generateMesh2D" : "PreproGeomPack::generateMesh3D";
  // The mesher's input and output are exchanged through a folder of the run's own, removed
  // whatever the outcome: no file of the user's is replaced and none is left behind.
  const PrivateFolder folder("qvgeompack", {"GP.in", "GP.out", "GP.err"});
  if (!folder.ok()) {
    errorFP(where, "no folder for the mesher's files could be made (%s); no mesh is made",
            folder.why().c_str());
    return;
  }
  const String in = folder.file("GP.in").c_str();
  const String out = folder.file("GP.out").c_str();
  {
    // The inner block and the explicit close make sure the input is fully written and the stream
    // is gone before the program opens the file.
    Os os(in, NEWFILE);
    if (nsd == 2)
      writeGPFile2D(os);
    else
      writeGPFile3D(os);
    os->close();
  }
  const String program = nsd == 2 ? "TessDrive2D" : "TessDrive3D";
  // The arguments are a list of program, input and output names, and the program's standard error
  // goes to GP.err.
  const int status =
      OpSysUtil::runProgram({program, in, out}, "", "", folder.file("GP.err").c_str());
  // Collected before the status is looked at, so error text is handled for failed runs as well;
  // the text is used again for the reason below.
  const std::string said = mesher_run::passOnErrors(folder.file("GP.err"));
  if (status != 0) {
    fatalerrorFP(where, "geompack is not properly installed.");
    return;
  }
  // A zero status does not prove that a file was written. Errors the mesher reports inside its
  // output, marked IERR, are found later by the readers.
  if (!OpSysUtil::fileExists(out)) {
    fatalerrorFP(where, "%s ended without writing its output file %s", program.c_str(),
                 out.c_str());
    return;
  }
  // Reading goes into a local grid so that a broken output cannot leave the caller with half a
  // mesh.
  GridFE made;
  const std::string reason = mesherReason(said, program.c_str());
  const bool read = nsd == 2 ? readGPFile2D(Is(out, INFILE), made, reason)
                             : readGPFile3D(Is(out, INFILE), made, reason);
  if (!read)
    return;
  // Must come after the reading, because in 2D setBind2D pairs column j of neighbor with local
  // node j, and a swap of nodes would upset that pairing.
  checkLocNodes(made);
  grid = made;
}

// The order of the lines is the file layout the mesher expects: name, mesh parameters, counts,
// vertices per curve, then coordinates. For casetype 2 the curve indices are added before the
// coordinates and the vertex list ivrt after them.
void PreproGeomPack::writeGPFile2D(Os os) const {
  const GeometryGeomPack& G = *geom;
  const PartitionGeomPack& P = *part;
  FormatFor<Os> ascii(os, ASCII);
  os << G.rgname.c_str() << "\n";
  os << aform("%7.2g  %7.2g  %7.2g  %7.2g %7.2g %4d  %6d \n", P.tolin, P.angspc, P.angtol, P.kappa,
              P.dmin, P.Nmin, P.nTriD);
  os << aform(" %4d  %4d  %4d   2  \n", G.casetype, G.nvc, G.ncur);
  for (int n : G.nvbc)
    os << aform(" %4d ", n);
  os << "\n";
  if (G.casetype == 2) {
    for (int n : G.ind_cur)
      os << aform(" %4d ", n);
    os << "\n";
  }
  if (G.casetype == 2) {
    for (int v = 1; v <= G.nvc; ++v)
      os << aform(" %24.16f", G.coor(v, 1)) << aform(" %24.16f", G.coor(v, 2)) << "\n";
  } else {
    // v runs on across the curves while k restarts: nvbc = 4, 3 writes vertices 1 to 4, an empty
    // line, then 5 to 7 and another empty line.
    int v = 0;
    for (int c : G.nvbc) {
      for (int k = 0; k < c; ++k) {
        ++v;
        os << aform(" %24.16f", G.coor(v, 1)) << aform(" %24.16f", G.coor(v, 2)) << "\n";
      }
      os << "\n";
    }
  }
  if (G.casetype == 2) {
    for (int n : G.ivrt)
      os << aform(" %4d ", n);
    os << "\n";
  }
  os->flush();
}

// Writes the 3D layout in fixed order: name, parameters, counts, vertex coordinates, the face
// tables facep and facetype, the face vertices fvl, the tables hfl and pfl, and last the interior
// holes, which print themselves.
void PreproGeomPack::writeGPFile3D(Os os) const {
  const GeometryGeomPack& G = *geom;
  const PartitionGeomPack& P = *part;
  FormatFor<Os> ascii(os, ASCII);
  os << G.rgname.c_str() << "\n";
  os << aform(" %g  %g  %g  %g  %g  %g  %g  %g  %d  %d  %d  %g \n", P.tolin, P.aspc2d, P.atol2d,
              P.angacc, P.rdacc, P.angedg, P.kappa, P.dmin, P.Nmin, P.ntetd, P.crit, P.shrf);
  os << aform(" %d  %d  %d  %d  %d  -3  0 \n\n", G.nvc, G.nface, G.nfhol, G.npolh, G.nihol);
  for (int v = 1; v <= G.nvc; ++v) {
    for (int d = 1; d <= 3; ++d)
      os << aform(" %24.16f ", G.coor(v, d));
    os << "\n";
  }
  os << "\n";
  for (int x : G.facep)
    os << aform("  %d  ", x);
  os << "\n";
  for (int x : G.facetype)
    os << aform("  %d  ", x);
  os << "\n\n";
  // Index 0 of facep is the first face, which needs no line break before it, so the search for
  // breaks starts at 1.
  size_t face = 1;
  for (size_t k = 0; k < G.fvl.size(); ++k) {
    os << aform(" %d  ", G.fvl[k]);
    // facep holds 1-based starts in fvl, and entry k is number k + 1, so a face starting at k + 2
    // begins next. With facep = 1, 5, 9 the line is broken after the entries k = 3 and k = 7. Only
    // the layout depends on this, not the numbers written.
    while (face < G.facep.size() && static_cast<size_t>(G.facep[face]) == k + 2) {
      os << "\n";
      ++face;
    }
  }
  os << "\n";
  for (int x : G.hfl)
    os << aform(" %d  ", x);
  os << "\n\n";
  for (int x : G.pfl)
    os << aform(" %d  ", x);
  os << "\n\n";
  for (const InteriorHoleGP& h : G.holes)
    h.print(os);
  os->flush();
}

namespace {

// The first line of the output after leading white space.
std::string geomPackFirstLine(Is& is) {
  std::string line;
  char c = 0;
  // The loop has no body: it ends with c holding the first character that is not white space,
  // which is then put at the front of the line.
  while (is->get(c) && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
  }
  // An empty stream leaves c at 0 and gives an empty line, which later fails as a missing count.
  if (is->eof() && line.empty() && c == 0)
    return line;
  line += c;
  while (is->get(c) && c != '\n')
    line += c;
  return line;
}

// The largest node, element or face count of an output: four entries per tetrahedron stay
// far inside an int.
constexpr long geomPackMaxCount = 100000000;

// The integer after the first '=' of the text; false when there is none or it is no count.
bool geomPackCount(const std::string& text, int& n) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos)
    return false;
  char* end = nullptr;
  // strtol skips blanks and stops at the first non-digit, so "= 12, x = 30" gives 12. If end has
  // not moved there was no number, and a value too large for long is returned as its limit, which
  // the range test rejects.
  const long v = std::strtol(text.c_str() + eq + 1, &end, 10);
  if (end == text.c_str() + eq + 1 || v < 0 || v > geomPackMaxCount)
    return false;
  n = static_cast<int>(v);
  return true;
}

// The count after the next '=' of the stream, bounded as those of the first line.
bool geomPackCount(Is& is, int& n) {
  int v = 0;
  // n is assigned only after all tests have passed, so a failed read leaves the caller's value as
  // it was.
  if (!text_scan::skipTo(is, '=') || !geompack_text::integer(is, v) || v < 0 ||
      v > geomPackMaxCount)
    return false;
  n = v;
  return true;
}

// Returns false so that a reader can report and leave in a single return statement.
bool geomPackBroken(const char* where, const char* what) {
  errorFP(where, "the mesher's output is broken (%s); the grid is not changed", what);
  return false;
}

} // namespace

// Reads in two phases: every number is parsed and range-checked into vectors, and only then is the
// grid sized and filled. This keeps bad numbers from being used as indices.
bool PreproGeomPack::readGPFile2D(Is is, GridFE& grid, const std::string& reason) {
  using namespace geompack_text;
  const char* where = "PreproGeomPack::readGPFile2D";
  FormatFor<Is> ascii(is, ASCII);
  const std::string first = geomPackFirstLine(is);
  // An error report takes the place of the node count on the first line, so it has to be
  // recognised before the count is parsed.
  if (first.find("IERR") != std::string::npos) {
    int code = 0;
    const std::size_t eq = first.find('=');
    if (eq != std::string::npos)
      code = std::atoi(first.c_str() + eq + 1);
    // A mesher that says why gets its reason named, and no guess beside it.
    if (!reason.empty()) {
      fatalerrorFP(where, "GeomPack reports that an error (%d) has occured: %s; no mesh is made",
                   code, reason.c_str());
      return false;
    }
    // Codes from 1 to 99 and from 200 up have a hint; the others, including 0 when no number could
    // be read, get an empty one.
    const char* diagnostic =
        code >= 1 && code <= 99
            ? "This may be due to a too large number of requested\ntriangles. Try fewer triangles."
        : code >= 200 ? "GeomPack has trouble with geometric properties of the\nthe boundary "
                        "curves. Is the outer boundary curve no. 1?\nCheck the input file. The "
                        "reason can also be that the\nboundary is too complicated for GeomPack."
                      : "";
    fatalerrorFP(where,
                 "GeomPack reports that an error (%d) has occured.\nA simple diagostic "
                 "is:\n%s\nLook up in the\n$QVR/external/src/geompack/geompack/Errocodes\nfor "
                 "further (perhaps meaningless...) information.",
                 code, diagnostic);
    return false;
  }
  const GeometryGeomPack& G = *geom;
  int nno = 0, nel = 0;
  if (!geomPackCount(first, nno))
    return geomPackBroken(where, "no node count after '=' on its first line");
  std::vector<double> x;
  for (int n = 0; n < 2 * nno; ++n) {
    double v = 0;
    if (!real(is, v))
      return geomPackBroken(where, "fewer node coordinates than nodes");
    x.push_back(v);
  }
  std::string rest;
  if (!geomPackCount(is, nel) || nel < 1)
    return geomPackBroken(where, "no element count after '='");
  // setBind2D treats nodes 1 to nvc as the input vertices, so the grid must have at least that
  // many nodes.
  if (nno < 3 || nno < G.nvc)
    return geomPackBroken(where, "fewer nodes than input vertices");
  std::vector<int> conn, nb;
  for (int e = 0; e < nel; ++e)
    for (int k = 0; k < 6; ++k) {
      int v = 0;
      if (!integer(is, v))
        return geomPackBroken(where, "fewer element entries than elements");
      // Each element has six entries, three nodes followed by three neighbours. A node must be in
      // 1..nno, while a neighbour may also be 0, meaning there is no element on that side.
      if (k < 3 ? (v < 1 || v > nno) : (v < 0 || v > nel))
        return geomPackBroken(where, "a node or neighbour number out of range");
      (k < 3 ? conn : nb).push_back(v);
    }
  grid.redim(2, nno, nel, 3, G.nbound, 3, true);
  grid.setNoPhysicalSpaceDim(2);
  grid.setElmType(String("ElmT3n2D"));
  grid.setNonUniformMesh();
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= 2; ++d)
      grid.putCoor(x[static_cast<size_t>(2 * (n - 1) + d - 1)], n, d);
  // Has to be filled before setBind2D below, which finds the boundary nodes by the zeros in it.
  neighbor.redim(nel, 3);
  for (int e = 1; e <= nel; ++e)
    for (int k = 1; k <= 3; ++k) {
      grid.putLoc2Glob(conn[static_cast<size_t>(3 * (e - 1) + k - 1)], e, k);
      neighbor(e, k) = nb[static_cast<size_t>(3 * (e - 1) + k - 1)];
    }
  setBind2D(grid);
  return true;
}

// Reads in the same two phases as the 2D reader, but the file carries a list of boundary faces
// instead of neighbours, so the indicators are set here directly.
bool PreproGeomPack::readGPFile3D(Is is, GridFE& grid, const std::string& reason) {
  using namespace geompack_text;
  const char* where = "PreproGeomPack::readGPFile3D";
  FormatFor<Is> ascii(is, ASCII);
  const std::string first = geomPackFirstLine(is);
  if (first.find("IERR") != std::string::npos && !reason.empty()) {
    fatalerrorFP(where, "geompack reports that an error (%s) has occured: %s; no mesh is made",
                 first.c_str(), reason.c_str());
    return false;
  }
  if (first.find("IERR") != std::string::npos) {
    fatalerrorFP(where,
                 "geompack reports that an error (%s) has occured.\nThis may be due to a too "
                 "large number of requested\ntriangles. Try fewer triangles. If this does not "
                 "help,\nlook up in the geompack error list for further information.",
                 first.c_str());
    return false;
  }
  const GeometryGeomPack& G = *geom;
  int nno = 0, nel = 0, nfaces = 0;
  if (!geomPackCount(first, nno))
    return geomPackBroken(where, "no node count after '=' on its first line");
  // The element count may stand on the first line after the node count or further on in the
  // stream. The substring starts at the second '=', so geomPackCount finds that one first; the
  // inner find cannot fail because the node count was just read after the first '='.
  const std::size_t second = first.find('=', first.find('=') + 1);
  if (second == std::string::npos ? !geomPackCount(is, nel)
                                  : !geomPackCount(first.substr(second), nel))
    return geomPackBroken(where, "no element count after '='");
  if (nno < 4 || nel < 1)
    return geomPackBroken(where, "fewer than 4 nodes or no element");
  std::vector<double> x;
  for (int n = 0; n < 3 * nno; ++n) {
    double v = 0;
    if (!real(is, v))
      return geomPackBroken(where, "fewer node coordinates than nodes");
    x.push_back(v);
  }
  std::vector<int> conn;
  for (int k = 0; k < 4 * nel; ++k) {
    int v = 0;
    if (!integer(is, v) || v < 1 || v > nno)
      return geomPackBroken(where, "an element's node numbers");
    conn.push_back(v);
  }
  if (!geomPackCount(is, nfaces))
    return geomPackBroken(where, "no boundary-face count after '='");
  std::vector<int> faces;
  for (int k = 0; k < 4 * nfaces; ++k) {
    int v = 0;
    // Faces come in groups of four: an entry number for the geometry's bind table, then three node
    // numbers. The first is checked against the table size and the others against nno.
    if (!integer(is, v) || (k % 4 == 0 ? (v < 1 || v > G.noBindEntries()) : (v < 1 || v > nno)))
      return geomPackBroken(where, "a boundary face's numbers");
    faces.push_back(v);
  }
  grid.redim(3, nno, nel, 4, G.nbound, 4, true);
  grid.setNoPhysicalSpaceDim(3);
  grid.setElmType(String("ElmT4n3D"));
  grid.setNonUniformMesh();
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= 3; ++d)
      grid.putCoor(x[static_cast<size_t>(3 * (n - 1) + d - 1)], n, d);
  for (int e = 1; e <= nel; ++e)
    for (int k = 1; k <= 4; ++k)
      grid.putLoc2Glob(conn[static_cast<size_t>(4 * (e - 1) + k - 1)], e, k);
  Indicators& ind = grid.boundaryData();
  ind.redim(nno, G.nbound);
  for (int i = 1; i <= G.nbound; ++i)
    ind.putName(String(G.bnames[static_cast<size_t>(i - 1)].c_str()), i);
  for (int f = 0; f < nfaces; ++f) {
    // The file's entry numbers count from 1, the bind table from 0. The value found there is the
    // indicator given to all three nodes of the face, and a node shared by several faces is
    // visited once for each.
    const long b = G.bind[static_cast<size_t>(faces[static_cast<size_t>(4 * f)] - 1)];
    for (int k = 1; k <= 3; ++k)
      ind.set(faces[static_cast<size_t>(4 * f + k)], static_cast<int>(b));
  }
  return true;
}

// Sets indicators in two passes: input vertices take their code straight from the bind table, and
// boundary nodes added by the mesher get theirs from their position.
void PreproGeomPack::setBind2D(GridFE& grid) {
  const GeometryGeomPack& G = *geom;
  Indicators& ind = grid.boundaryData();
  ind.redim(grid.getNoNodes(), G.nbound);
  for (int i = 1; i <= G.nbound; ++i)
    ind.putName(String(G.bnames[static_cast<size_t>(i - 1)].c_str()), i);
  for (size_t p = 0; p < G.bind.size(); ++p) {
    // For casetype 1 entry p belongs to vertex p + 1; otherwise ivrt names the vertex. Codes and
    // vertex numbers below 1 are passed over.
    const int node = G.casetype == 1 ? static_cast<int>(p) + 1 : G.ivrt[p];
    if (G.bind[p] >= 1 && node >= 1)
      ind.setCode(node, G.bind[p]);
  }
  Ptv0ddouble x(2);
  for (int e = 1; e <= grid.getNoElms(); ++e)
    for (int j = 1; j <= 3; ++j) {
      const int n = grid.loc2glob(e, j);
      // A zero neighbour marks node j as lying on the boundary. Nodes up to nvc are input vertices
      // that the first pass dealt with, so they must not be overwritten from their coordinates.
      if (neighbor(e, j) != 0 || n <= G.nvc)
        continue;
      x(1) = grid.getCoor(n, 1);
      x(2) = grid.getCoor(n, 2);
      ind.setCode(n, G.getbind(x));
    }
}

// Gives all elements the same orientation: the sign of the Jacobian determinant tells which way
// the nodes run, and a negative one is turned positive by exchanging two nodes.
void PreproGeomPack::checkLocNodes(GridFE& grid) {
  const int nsd = grid.getNoSpaceDim();
  HandleElmDefs def;
  def.refill(String(nsd == 2 ? "ElmT3n2D" : "ElmT4n3D"));
  Ptv0ddouble xi(nsd);
  // The centre of the reference element. Basis functions of 3-node triangles and 4-node tetrahedra
  // are linear, so their derivatives are the same at any point, and D can be computed once for all
  // elements.
  xi.fill(nsd == 2 ? 0.33333333333 : 0.25);
  Mat_double D(nsd + 1, nsd), X;
  def->dLocBasisFunc(D, xi);
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    grid.getElmCoor(X, e);
    double J[3][3] = {};
    for (int r = 0; r < nsd; ++r)
      for (int s = 0; s < nsd; ++s)
        for (int k = 1; k <= nsd + 1; ++k)
          J[r][s] += D(k, r + 1) * X(k, s + 1);
    const double det = nsd == 2 ? J[0][0] * J[1][1] - J[0][1] * J[1][0]
                                : J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                                      J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                                      J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    if (det < 0) {
      const int a = grid.loc2glob(e, 1);
      // Exchanging two nodes flips the sign and keeps the volume: nodes 5, 9, 7 become 9, 5, 7. An
      // element with determinant 0 is left as it is.
      grid.putLoc2Glob(grid.loc2glob(e, 2), e, 1);
      grid.putLoc2Glob(a, e, 2);
    }
  }
}
