// The grid file of GridFV: an ASCII header, an ASCII body of nine sections and the attached
// finite-element grid, plus the labelled dump. The reader collects the whole file, checks every
// count and index, and only then replaces the grid: a broken file leaves the grid as it was,
// and sizes read from the file never allocate more than the data that arrived.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "fvm/GridFV.h"

namespace {

// These two names head the error reports below, so a message tells whether the header and the
// checks (scan) or the body (scanAscii) refused the file.
const char* const fvScanWhere = "GridFV::scan";
const char* const fvAsciiWhere = "GridFV::scanAscii";
// The header's counts and widths are held to these limits before a loop or a dimensioning uses
// them. With at most 100000000 items and three coordinates each, the flat coordinate index in
// commitFile stays below 300000000, which fits an int.
constexpr int maxFileIndicators = 1000;
constexpr int maxFileTableWidth = 1000;
constexpr int maxFileCount = 100000000;
// A table may be as wide as its longest row in the file, or as wide as this (the widest a
// lattice grid's header gives, which a small lattice need not fill): a wider header width would
// size rows x (width + 1) entries that the file does not back.
constexpr int unbackedTableWidth = 12;

const char* fvBoolWord(bool b) {
  return b ? "true" : "false";
}

// The text refusals name: the grid file, with its name when it is read by name.
std::string fvNamed(Is& is) {
  return text_scan::namedText(is, "the grid file");
}

// A number of the file that ends where its syntax ends ("1O", "0.5x" and, for an integer, "2.5"
// are refused with what stands there).
bool fvReadInt(Is& is, int& v) {
  // The reader object lives for this one number, so a failed read leaves no state behind except
  // the position of the stream. Callers return at once on false, which keeps a half-read file away
  // from the grid.
  return text_scan::TextReader(is, fvScanWhere, fvNamed(is).c_str(), "the grid is not read")
      .whole(v, "an integer");
}
bool fvReadReal(Is& is, double& v) {
  return text_scan::TextReader(is, fvScanWhere, fvNamed(is).c_str(), "the grid is not read")
      .real(v, "a real number");
}
bool fvReadWord(Is& is, String& w) {
  // An empty word counts as a failure too, since no word the grid file needs (a truth value, a
  // grid kind, an indicator name, a shape) may be missing.
  if (is->get(w) && !w.empty())
    return true;
  errorFP("Is::operator>>", "Next item is not a string");
  return false;
}
bool fvSkipTo(Is& is, char c) {
  return text_scan::skipTo(is, c, fvScanWhere, fvNamed(is).c_str());
}

// The whole numbers of the rest of a line, each ending where its syntax ends; false (reported)
// when it holds anything else ("2x", "2.5", a number outside int).
bool fvSplitInts(const String& text, std::vector<int>& values) {
  // A text stream over the line itself (never a file the text might name).
  Is in(new Is_String(text.c_str() ? text.c_str() : ""));
  // Takes one number per round until the text runs out: "  12  7" gives 12 and 7. A blank line
  // gives no values and still returns true, so the caller has to judge how many numbers are
  // enough.
  for (;;) {
    in->eat(" \t\r\n");
    if (text_scan::peek(in) == 0)
      return true;
    int v = 0;
    std::string seen;
    if (!text_scan::number(in, v, seen)) {
      errorFP(fvAsciiWhere, "a row of the face-to-volumes section holds more than integers");
      return false;
    }
    values.push_back(v);
  }
}

// One row of a table section: its entries (count and values) as read.
struct FileRow {
  // After a complete read count equals the number of entries. It is kept apart because the grid's
  // tables store it as well, in the last column of the row.
  int count = 0;
  std::vector<int> entries;
};

} // namespace

// Everything the file holds, collected before the grid is touched.
struct GridFV::FileData {
  // The sizes steer both halves of the work: the body is read by these counts, and commitFile
  // dimensions the grid by them. Table widths may shrink in between, in boundTableWidths.
  GridFVSizeInfo size;
  std::vector<String> names;
  // The face indicators when the file lists them apart from the dofs' (else those).
  bool ownFaceNames = false;
  std::vector<String> faceNames;
  // Coordinates lie flat, nsd values per item in file order, so item n starts at index (n - 1) *
  // nsd.
  std::vector<double> dofCoor, vertexCoor;
  std::vector<std::pair<int, int>> dofMarks, faceMarks; // (item, indicator) switched on
  std::vector<FVShape> shapes;
  std::vector<int> materials;
  std::vector<FileRow> volVertices, volFaces, faceVertices, vertexVols, vertexFaces;
  std::vector<int> volDof, faceDof;
  // One entry per face in each. A 0 in faceVol2 stands for the missing second volume of a boundary
  // face.
  std::vector<int> faceVol1, faceVol2;
  Handle_GridFE gridfe;
};

int GridFV::numberWidth(int n) {
  return GridFE::numberWidth(n);
}

// ------------------------------------------------------------------------ writing

void GridFV::print(Os os) const {
  // The width is only a minimum for "%*d": a number with more digits than the width still prints
  // in full and pushes the rest of its line to the right.
  const int w = numberWidth(nvertices);
  auto H = [w](int k) { return aform("%*d", w, k); };
  {
    // The header is written as text whatever the stream's format. The enclosing block limits this
    // setting, so the format test after it sees the stream's own format and can choose the form of
    // the body.
    FormatFor<Os> ascii(os, ASCII);
    // The reader finds the numbers by the '=' signs alone, so the wording may change, but the
    // order of the lines may not, and no text before a value may hold another '='. The next block
    // follows the same rule with ':'.
    os << "\n\nFinite volume mesh (GridFV):\n\n"
       << "  Number of space dimensions                             = " << H(nsd) << "\n"
       << "  Number of volumes                                      = " << H(nvols) << "\n"
       << "  Number of faces (incl. boundary faces)                 = " << H(nfaces) << "\n"
       << "  Number of vertex nodes                                 = " << H(nvertices) << "\n"
       << "  Number of degrees of freedom (computational nodes)     = " << H(ndofs) << "\n"
       << "  Number of degrees of freedom located on boundary faces = " << H(nfacedofs) << "\n"
       << "  Number of volumes sharing a face                       = " << H(2) << "\n";
    os << "\n"
       << "  The degrees of freedom locations are in the volume centers : "
       << fvBoolWord(center_dofs) << "\n"
       << "  Only one material                                          : " << fvBoolWord(onemat)
       << "\n"
       << "  Grid type                                                  : "
       << getEnumValue(grid_type) << "\n";
    // The last column of a table holds the row's count, so the room for entries is one less than
    // the columns. A table that was never dimensioned has no columns and gives 0, not -1.
    auto widest = [&H](const MatSimple_int& t) { return H(t.columns() > 0 ? t.columns() - 1 : 0); };
    os << "\n\n"
       << "  Maximum number of volume neighbors                     = " << widest(vol2vols) << "\n"
       << "  Maximum number of faces in a volume                    = " << widest(vol2faces) << "\n"
       << "  Maximum number of vertices in a volume                 = " << widest(vol2vertices)
       << "\n"
       << "  Maximum number of vertices in a face                   = " << widest(face2vertices)
       << "\n"
       << "  Maximum number of volumes sharing a vertex             = " << widest(vertex2vols)
       << "\n"
       << "  Maximum number of faces sharing a vertex               = " << widest(vertex2faces)
       << "\n";
    // The count stands before the ':' and the names after it, which is the order scan needs: it
    // reads the number, skips to the colon and then takes that many words.
    const int nbind = getNoBoInds();
    os << "\n"
       << "\n"
       << "  " << aform("%d", nbind) << " boundary indicators: "
       << "\n";
    for (int i = 1; i <= nbind; ++i)
      os << "    " << dof_boinds->getName(i) << "\n";
    // Faces whose indicators are not those of the dofs (redefined on their own) list theirs
    // here; a grid whose two sets agree writes no such block.
    if (faceIndicatorsDiffer()) {
      // The second list may have length 0, when the dofs have indicators and the faces have none.
      // It is written all the same, because a reader that finds no list gives the faces the dofs'
      // names.
      const int nface = face_boinds.ok() ? face_boinds->getNoIndicators() : 0;
      os << "  " << aform("%d", nface) << " boundary face indicators: \n";
      for (int i = 1; i <= nface; ++i)
        os << "    " << face_boinds->getName(i) << "\n";
    }
    os << "\n";
    os << "\n  Degrees of freedom coordinates and nodal boundary indicators,\n"
       << "  the columns contain:\n"
       << "   - computational node number\n"
       << "   - coordinates\n"
       << "   - no of nodal boundary indicators that are set (ON)\n"
       << "   - the nodal boundary indicators that are set (ON) if any.\n#";
  }
  if (os->getFormat() == BINARY)
    printBinary(os);
  else
    printAscii(os);
  // The finite-element grid follows; a grid without one writes an empty one, so that the file
  // always reads back.
  if (gridfe.ok()) {
    gridfe->print(os);
  } else {
    GridFE empty;
    empty.print(os);
  }
}

bool GridFV::faceIndicatorsDiffer() const {
  // Compares the counts first, then the names position by position, so the same names in another
  // order count as different: the marks in the file are positions in the list. With both counts 0
  // the loop does not run and neither handle is used. Which items are marked plays no part, as
  // dofs and faces write their own marks.
  const int nbind = getNoBoInds();
  const int nface = face_boinds.ok() ? face_boinds->getNoIndicators() : 0;
  if (nface != nbind)
    return true;
  for (int i = 1; i <= nbind; ++i)
    if (!(face_boinds->getName(i) == dof_boinds->getName(i)))
      return true;
  return false;
}

void GridFV::printBinary(Os) const {
  fatalerrorFP("GridFV::printBinary", "Not yet implemented");
}

void GridFV::printAscii(Os os) const {
  if (os->getFormat() == BINARY)
    warningFP("GridFV::printAscii", "Os format is BINARY");
  FormatFor<Os> ascii(os, ASCII);
  // Each row is put together in line and sent to the stream in one piece by flushLine. The helpers
  // below all append to this one string, so a new row type has to end with flushLine, or its text
  // runs into the next row.
  const int w = numberWidth(ndofs);
  std::string line;
  // N pads a number to the common width so that columns align, while plain writes it bare, for
  // counts, materials and indicator numbers.
  auto N = [&line, w](int k) { line += aform("%*d", w, k).c_str(); };
  auto plain = [&line](int k) { line += aform("%d", k).c_str(); };
  auto coords = [&line, this](const MatSimple_double& m, int r) {
    for (int d = 1; d <= nsd; ++d) {
      if (d > 1)
        line += ",";
      // Five decimals in exponent form keep six significant digits: a third is written as
      // 3.33333e-01. A grid that is written and read back therefore holds rounded coordinates.
      line += aform("%12.5e", m(r, d)).c_str();
    }
  };
  // A grid without indicators (never dimensioned) marks nothing.
  auto marks = [&line, &plain](const Indicators* ind, int item) {
    const int nind = ind ? ind->getNoIndicators() : 0;
    // The count has to stand before the numbers, hence two passes over the indicators. An item
    // with indicators 1 and 3 on gives "[2]  1  3", and one with none gives "[0]". readMarks
    // relies on the brackets to find the count.
    int m = 0;
    for (int i = 1; i <= nind; ++i)
      m += ind->on(item, i) ? 1 : 0;
    line += "  [";
    plain(m);
    line += "]  ";
    for (int i = 1; i <= nind; ++i)
      if (ind->on(item, i)) {
        plain(i);
        line += "  ";
      }
  };
  // The entries of a table row, a break after every tenth.
  auto entries = [&line, &N](const MatSimple_int& t, int r, int c) {
    // The break after every tenth entry may fall inside a row. That does no harm in these
    // sections, since readRow goes by the row's count and not by line ends.
    for (int i = 1; i <= c; ++i) {
      line += " ";
      N(t(r, i));
      if (i % 10 == 0)
        line += "\n      ";
    }
  };
  auto flushLine = [&os, &line] {
    os << line.c_str();
    line.clear();
  };
  const Indicators* dofInd = dof_boinds.getPtr();
  const Indicators* faceInd = face_boinds.getPtr();

  // The blank right after the header's '#' is the character scan reads to tell the form of the
  // body. It must not be '@', which announces a binary body.
  os << " \n";
  for (int k = 1; k <= ndofs; ++k) {
    line += " ";
    N(k);
    line += "  (";
    coords(*dof_coor, k);
    line += ")";
    marks(dofInd, k);
    line += "\n";
    flushLine();
  }
  os->flush();
  os << "\n  Vertices coordinates and nodal boundary indicators,\n"
     << "  the columns contain:\n"
     << "   - vertex node number\n"
     << "   - coordinates\n#\n";
  for (int n = 1; n <= nvertices; ++n) {
    line += " ";
    N(n);
    line += "  (";
    coords(*vertex_coor, n);
    line += ")\n";
    flushLine();
  }
  os->flush();
  // Shared by the two sections that list vertices and faces per volume. They differ only in where
  // a row of ten or more entries breaks: the vertex section breaks after the count, the face
  // section before it. The order of the items is the same in both, so one loop in scanAscii reads
  // them.
  auto volumeRows = [&](const MatSimple_int& t, bool breakBeforeCount) {
    for (int v = 1; v <= nvols; ++v) {
      const int c = countOf(t, v);
      N(v);
      line += "  ";
      line += getEnumValue(vol_shapes(v)).c_str();
      line += "  ";
      // With a single material the materials table is not consulted and 1 is written for each
      // volume. commitFile mirrors this and leaves materials alone when onemat is set.
      plain(onemat ? 1 : materials(v));
      line += "      ";
      if (breakBeforeCount && c > 9)
        line += "\n      ";
      line += "  ";
      plain(c);
      line += "  ";
      if (!breakBeforeCount && c > 9)
        line += "\n      ";
      entries(t, v, c);
      line += "\n";
      flushLine();
    }
    os->flush();
  };
  os << "\n  Volume types and connectivity\n"
     << "  the columns contain:\n"
     << "   - volume number\n"
     << "   - volume type\n"
     << "   - material number\n"
     << "   - number of volume vertices\n"
     << "   - the global vertex node numbers of the nodes in the volume.\n#\n";
  volumeRows(vol2vertices, false);
  os << "\n  The faces in a volume\n"
     << "  the columns contain:\n"
     << "   - volume number\n"
     << "   - volume type\n"
     << "   - material number\n"
     << "   - number of volume faces\n"
     << "   - the global face numbers of the faces in the volume.\n#\n";
  volumeRows(vol2faces, true);
  os << "\n  The computational node in a volume\n"
     << "  the columns contain:\n"
     << "   - volume number\n"
     << "   - the computational node number in the volume.\n#\n";
  for (int v = 1; v <= nvols; ++v) {
    N(v);
    line += " ";
    N(vol2dof(v));
    line += "\n";
    flushLine();
  }
  os->flush();
  os << "\n  Face to volumes\n"
     << "  the columns contain:\n"
     << "   - face number\n"
     << "   - the volumes next to the face.\n#\n";
  // A 0 is left out, so a boundary face shows one volume and an interior face two. The row has no
  // count, which makes its line end meaningful: it must stay on one line, unlike the rows written
  // through entries.
  for (int f = 1; f <= nfaces; ++f) {
    N(f);
    line += "              ";
    for (int i = 1; i <= 2; ++i)
      if (face2vols(f, i) != 0) {
        line += " ";
        N(face2vols(f, i));
      }
    line += "\n";
    flushLine();
  }
  os->flush();
  os << "\n  Face to computational node\n"
     << "  the columns contain:\n"
     << "   - face number\n"
     << "   - the computational node number\n"
     << "   - no of boundary face indicators that are set (ON)\n"
     << "   - the boundary face indicators that are set (ON) if any.\n#\n";
  // The face's own dof comes first, 0 when it has none, then the marks counted in the faces' own
  // indicator list, which may differ from that of the dofs.
  for (int f = 1; f <= nfaces; ++f) {
    N(f);
    line += "              ";
    line += " ";
    N(face2dof(f));
    marks(faceInd, f);
    line += "\n";
    flushLine();
  }
  os->flush();
  // Writes a table whose rows need only a number, a count and the entries. The blanks argument
  // only sets the layout, as the reader skips to the next number.
  auto countedRows = [&](const MatSimple_int& t, int rows, const char* blanks) {
    for (int r = 1; r <= rows; ++r) {
      const int c = countOf(t, r);
      N(r);
      line += blanks;
      if (c > 9)
        line += "\n      ";
      line += "  ";
      plain(c);
      line += "  ";
      entries(t, r, c);
      line += "\n";
      flushLine();
    }
    os->flush();
  };
  os << "\n  Vertices in a face\n"
     << "  the columns contain:\n"
     << "   - face number\n"
     << "   - number of vertices in face\n"
     << "   - the global vertex node numbers of the vertices in the face.\n#\n";
  countedRows(face2vertices, nfaces, "        ");
  os << "\n  Vertex to volumes\n"
     << "  the columns contain:\n"
     << "   - vertex number\n"
     << "   - number of volumes next to the vertex\n"
     << "   - the volumes next to the vertex.\n#\n";
  countedRows(vertex2vols, nvertices, "             ");
  os << "\n  Vertex to faces\n"
     << "  the columns contain:\n"
     << "   - vertex number\n"
     << "   - number of faces next to the vertex\n"
     << "   - the faces next to the vertex.\n#\n";
  countedRows(vertex2faces, nvertices, "             ");
}

// ------------------------------------------------------------------------ reading

void GridFV::scan(Is is) {
  // Works in stages: header, body, finite-element grid, then the checks, all on d alone. The
  // members of this grid change only in commitFile, the last step, so each return before it leaves
  // the grid as it was. The stream, however, stays where the reading stopped.
  FileData d;
  GridFVSizeInfo& s = d.size;
  char mark = 0;
  {
    FormatFor<Is> ascii(is, ASCII);
    String line, word;
    if (!fvSkipTo(is, '=') || !fvReadInt(is, s.nsd))
      return;
    is->getline(line, '\n');
    int sharing = 0;
    // The pointers stand in the order in which print writes the lines. The file's wording is not
    // compared, so a change of order in one place without the other would put numbers into the
    // wrong fields unnoticed.
    int* counts[] = {&s.nvols, &s.nfaces, &s.nvertices, &s.ndofs, &s.nfacedofs, &sharing};
    for (int* c : counts)
      if (!fvSkipTo(is, '=') || !fvReadInt(is, *c))
        return;
    s.max_face_vol = sharing;
    if (!fvSkipTo(is, ':') || !fvReadWord(is, word))
      return;
    s.center_dofs = word.getBool();
    if (!fvSkipTo(is, ':') || !fvReadWord(is, word))
      return;
    s.onemat = word.getBool();
    if (!fvSkipTo(is, ':') || !fvReadWord(is, word))
      return;
    const int kindBefore = s.grid_type;
    // The value -1 serves as a marker: if it is still there after assignEnum, the word matched no
    // grid kind. The earlier kind is then put back before the error is reported.
    s.grid_type = static_cast<GridFVType>(-1);
    assignEnum(s.grid_type, word);
    if (s.grid_type == static_cast<GridFVType>(-1)) {
      s.grid_type = static_cast<GridFVType>(kindBefore);
      errorFP(fvScanWhere, "the grid file names no grid kind; the grid is not read");
      return;
    }
    // Again in the order of print: neighbours, faces and vertices of a volume, vertices of a face,
    // then volumes and faces at a vertex.
    int* maxima[] = {&s.max_vol_vol,   &s.max_vol_face, &s.max_vol_vert,
                     &s.max_face_vert, &s.max_vert_vol, &s.max_vert_face};
    for (int* m : maxima)
      if (!fvSkipTo(is, '=') || !fvReadInt(is, *m))
        return;
    if (!fvReadInt(is, s.nbind) || !fvSkipTo(is, ':'))
      return;
    // The counts have to be in range before they bound a loop. Dofs on faces are part of all dofs,
    // so their number cannot exceed ndofs.
    const bool countsOk = s.nvols >= 0 && s.nvols <= maxFileCount && s.nfaces >= 0 &&
                          s.nfaces <= maxFileCount && s.nvertices >= 0 &&
                          s.nvertices <= maxFileCount && s.ndofs >= 0 && s.ndofs <= maxFileCount &&
                          s.nfacedofs >= 0 && s.nfacedofs <= s.ndofs;
    bool widthsOk = true;
    for (int* m : maxima)
      widthsOk = widthsOk && *m >= 0 && *m <= maxFileTableWidth;
    // A face must have room for exactly two volumes, since face2vols is filled in columns 1 and 2.
    // Dofs in the centres need at least one dof per volume: 10 volumes with 9 dofs are refused
    // here.
    if (s.nsd < 1 || s.nsd > 3 || !countsOk || !widthsOk || sharing != 2 || s.nbind < 0 ||
        s.nbind > maxFileIndicators || (s.center_dofs && s.ndofs < s.nvols)) {
      errorFP(fvScanWhere,
              "impossible sizes in the grid file header (nsd=%d, %d volumes, %d faces, %d "
              "vertices, %d dofs of which %d on faces, %d volumes at a face, %d indicators, "
              "table widths up to %d); the grid is not read",
              s.nsd, s.nvols, s.nfaces, s.nvertices, s.ndofs, s.nfacedofs, sharing, s.nbind,
              maxFileTableWidth);
      return;
    }
    for (int i = 1; i <= s.nbind; ++i) {
      if (!fvReadWord(is, word))
        return;
      d.names.push_back(word);
    }
    if (!scanFaceIndicatorNames(is, d))
      return;
    // The '#' closes the legend before the first rows. The single character after it decides
    // between the two body readers: '@' means binary, anything else text.
    if (!fvSkipTo(is, '#') || !is->get(mark)) {
      errorFP(fvScanWhere, "%s ends before its body", fvNamed(is).c_str());
      return;
    }
  }
  const bool complete = mark == '@' ? scanBinary(is, d) : scanAscii(is, d);
  if (!complete)
    return;
  // This has to come after the body, because it needs the rows' lengths, and before checkFile,
  // which compares face counts with the width that results.
  boundTableWidths(d);
  // A new grid object takes the finite-element part, so the one this grid already holds stays
  // untouched if the checks below refuse the file.
  d.gridfe.rebind(new GridFE());
  d.gridfe->scan(is);
  if (!checkFile(d))
    return;
  commitFile(d);
}

bool GridFV::scanFaceIndicatorNames(Is& is, FileData& d) const {
  // A count after the dofs' names opens the faces' own list; the body's legend (a word) means
  // that the faces have the dofs' indicators.
  is->eat(" \t\r\n");
  // The legend starts with a letter ("Degrees"), a second list with its count. Signs are let
  // through as well so that a count such as -2 is refused as a bad number and not mistaken for the
  // legend.
  const char c = text_scan::peek(is);
  if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+')
    return true;
  int nface = 0;
  std::string seen;
  if (!text_scan::number(is, nface, seen) || nface < 0 || nface > maxFileIndicators) {
    errorFP(fvScanWhere,
            "the number of boundary face indicators is not a number in [0:%d]; the grid is not "
            "read",
            maxFileIndicators);
    return false;
  }
  if (!fvSkipTo(is, ':'))
    return false;
  // Set even when the count is 0. An empty list of its own means that the faces have no
  // indicators, whereas no list at all means that they take over those of the dofs.
  d.ownFaceNames = true;
  for (int i = 1; i <= nface; ++i) {
    String word;
    if (!fvReadWord(is, word))
      return false;
    d.faceNames.push_back(word);
  }
  return true;
}

bool GridFV::scanBinary(Is, FileData&) const {
  // The body of a binary file has no defined form: reported instead of leaving the stream in
  // the middle of the file with an empty grid.
  errorFP(fvScanWhere, "the grid file has a binary body, which cannot be read; the grid is not "
                       "read");
  return false;
}

bool GridFV::scanAscii(Is is, FileData& d) const {
  if (is->getFormat() == BINARY)
    errorFP(fvAsciiWhere, "Is format is BINARY");
  FormatFor<Is> ascii(is, ASCII);
  // Reads the sections in the order printAscii writes them and only appends to d. The first '#'
  // was already consumed by scan, so the dof rows start at once, while each later section first
  // skips its legend up to the next '#'.
  const GridFVSizeInfo& s = d.size;
  const int nsd_ = s.nsd;
  // Face marks are numbers in the faces' own list when the file has one. With 3 dof indicators and
  // 1 face indicator, a face mark 2 is refused although a dof mark 2 is fine.
  const int nface = d.ownFaceNames ? static_cast<int>(d.faceNames.size()) : s.nbind;
  // Indicator numbers of one row; false when the file ends or names no indicator of the grid.
  auto readMarks = [&is](std::vector<std::pair<int, int>>& into, int item, const char* what,
                         int nind) {
    // A count out of range is reported but does not end the reading by itself; a negative one
    // simply reads no numbers. Each number that follows is checked on its own, and one outside
    // [1:nind] refuses the file, because commitFile uses it as an index.
    int m = 0;
    if (!fvSkipTo(is, '[') || !fvReadInt(is, m))
      return false;
    if (m > nind || m < 0)
      errorFP(fvAsciiWhere, "Error in grid file, %d b.ind. for %s %d, max b.ind=%d", m, what, item,
              nind);
    if (!fvSkipTo(is, ']'))
      return false;
    for (int k = 1; k <= m; ++k) {
      int ind = 0;
      if (!fvReadInt(is, ind))
        return false;
      if (ind < 1 || ind > nind) {
        errorFP(fvAsciiWhere,
                "the boundary indicator %d of %s %d is not an indicator of the grid [1:%d]; the "
                "grid is not read",
                ind, what, item, nind);
        return false;
      }
      into.emplace_back(item, ind);
    }
    return true;
  };
  auto readCoor = [&is, nsd_](std::vector<double>& into) {
    // Stops right after the last coordinate and leaves the ')' in the stream. The dof rows pass
    // over it on the way to '[', while the vertex rows have to skip it themselves.
    if (!fvSkipTo(is, '('))
      return false;
    for (int k = 1; k <= nsd_; ++k) {
      double x = 0;
      if (!fvReadReal(is, x) || (k < nsd_ && !fvSkipTo(is, ',')))
        return false;
      into.push_back(x);
    }
    return true;
  };
  auto number = [&is](int expected, const char* message) {
    // The item number in front of a row serves as a check only: a wrong one is reported, but
    // reading goes on and the row is stored by its position in the section. Only an unreadable
    // number gives false.
    int read = 0;
    if (!fvReadInt(is, read))
      return false;
    if (read != expected)
      errorFP(fvAsciiWhere, message, expected, read);
    return true;
  };
  // A counted row of at most width entries.
  auto readRow = [&is](FileRow& row, int width, const char* what, int item) {
    // The count is held against the header's width before the entries are read, so a later write
    // into a table row cannot run past its columns. Entries are added as they arrive, so memory
    // grows with the data and not with the count claimed.
    if (!fvReadInt(is, row.count))
      return false;
    if (row.count < 0 || row.count > width) {
      errorFP(fvAsciiWhere,
              "%s %d has %d entries, more than the %d of the file's header; the grid is not read",
              what, item, row.count, width);
      return false;
    }
    for (int i = 1; i <= row.count; ++i) {
      int e = 0;
      if (!fvReadInt(is, e))
        return false;
      row.entries.push_back(e);
    }
    return true;
  };

  for (int k = 1; k <= s.ndofs; ++k) {
    int read = 0;
    if (!fvReadInt(is, read))
      return false;
    if (read != k)
      errorFP(fvAsciiWhere, "incorrect computational node number (read %d, required %d)", read, k);
    if (!readCoor(d.dofCoor) || !readMarks(d.dofMarks, k, "dof", s.nbind))
      return false;
  }
  if (!fvSkipTo(is, '#'))
    return false;
  for (int n = 1; n <= s.nvertices; ++n) {
    int read = 0;
    if (!fvReadInt(is, read))
      return false;
    if (read != n)
      errorFP(fvAsciiWhere, "incorrect vertex node number (read %d, required %d)", read, n);
    if (!readCoor(d.vertexCoor) || !fvSkipTo(is, ')'))
      return false;
  }
  // The two volume sections: number, shape, material and a counted row.
  for (int pass = 1; pass <= 2; ++pass) {
    // Both passes share the row layout. Pass 1 fills volVertices and creates the shape and
    // material of each volume; pass 2 fills volFaces.
    if (!fvSkipTo(is, '#'))
      return false;
    std::vector<FileRow>& rows = pass == 1 ? d.volVertices : d.volFaces;
    for (int v = 1; v <= s.nvols; ++v) {
      if (!number(v, pass == 1 ? "error in volume connectivity, expected %d, got %d"
                               : "error in faces in a volume, expected %d, got %d"))
        return false;
      String word;
      int material = 1;
      if (!fvReadWord(is, word))
        return false;
      FVShape shape = FV_POINT;
      const int before = static_cast<int>(d.shapes.size());
      // The same marker as for the grid kind: a -1 that survives assignEnum means that the word is
      // no known shape.
      shape = static_cast<FVShape>(-1);
      assignEnum(shape, word);
      if (shape == static_cast<FVShape>(-1)) {
        errorFP(fvAsciiWhere, "volume %d has no volume shape; the grid is not read", v);
        return false;
      }
      if (!fvReadInt(is, material))
        return false;
      // The second section repeats shape and material, and its values replace those of the first.
      // By then before equals the number of volumes, so index v - 1 exists.
      if (pass == 1) {
        d.shapes.push_back(shape);
        d.materials.push_back(material);
      } else if (before >= v) {
        d.shapes[static_cast<size_t>(v - 1)] = shape;
        d.materials[static_cast<size_t>(v - 1)] = material;
      }
      rows.emplace_back();
      if (!readRow(rows.back(), pass == 1 ? s.max_vol_vert : s.max_vol_face, "volume", v))
        return false;
    }
  }
  if (!fvSkipTo(is, '#'))
    return false;
  for (int v = 1; v <= s.nvols; ++v) {
    int dof = 0;
    if (!number(v, "error in computional node in a volume , expected %d, got %d") ||
        !fvReadInt(is, dof))
      return false;
    d.volDof.push_back(dof);
  }
  if (!fvSkipTo(is, '#'))
    return false;
  for (int f = 1; f <= s.nfaces; ++f) {
    if (!number(f, "error in face to volumes, expected %d, got %d"))
      return false;
    String rest;
    // Here the line end is what closes the row, as no count is given. After the face number, "3
    // 12" gives volumes 3 and 12, while "3" alone gives 3 and 0 and so marks a boundary face.
    // Three volumes or an empty line refuse the file.
    is->getline(rest, '\n');
    std::vector<int> vols;
    if (!fvSplitInts(rest, vols))
      return false;
    if (vols.empty() || vols.size() > 2) {
      errorFP(fvAsciiWhere, "face %d lists %d volumes, not one or two; the grid is not read", f,
              static_cast<int>(vols.size()));
      return false;
    }
    d.faceVol1.push_back(vols[0]);
    d.faceVol2.push_back(vols.size() == 2 ? vols[1] : 0);
  }
  if (!fvSkipTo(is, '#'))
    return false;
  for (int f = 1; f <= s.nfaces; ++f) {
    int dof = 0;
    if (!number(f, "error in computional node in a face , expected %d, got %d") ||
        !fvReadInt(is, dof) || !readMarks(d.faceMarks, f, "face", nface))
      return false;
    d.faceDof.push_back(dof);
  }
  // Describes the last three sections, which share one layout, so that a single loop can read
  // them. rows refers straight into d, and the array below must keep the order of the file.
  struct CountedSection {
    std::vector<FileRow>& rows;
    int count;
    int width;
    const char* message;
    const char* what;
  };
  CountedSection sections[] = {
      {d.faceVertices, s.nfaces, s.max_face_vert,
       "error in vertices in a face, expected %d, got %d", "face"},
      {d.vertexVols, s.nvertices, s.max_vert_vol, "error in vertex to volumes, expected %d, got %d",
       "vertex"},
      {d.vertexFaces, s.nvertices, s.max_vert_face, "error in vertex to faces, expected %d, got %d",
       "vertex"},
  };
  for (CountedSection& c : sections) {
    if (!fvSkipTo(is, '#'))
      return false;
    for (int r = 1; r <= c.count; ++r) {
      if (!number(r, c.message))
        return false;
      c.rows.emplace_back();
      if (!readRow(c.rows.back(), c.width, c.what, r))
        return false;
    }
  }
  return true;
}

void GridFV::boundTableWidths(FileData& d) {
  // Takes the smaller of the header's width and the larger of longest row and fallback. With a
  // longest row of 6, a header width of 1000 becomes 12 and a width of 8 stays 8; with a longest
  // row of 40, 1000 becomes 40. The result still holds each row, since readRow refused any longer
  // than the header's width.
  auto bound = [](int& width, const std::vector<FileRow>& rows) {
    int longest = 0;
    for (const FileRow& r : rows)
      longest = std::max(longest, r.count);
    width = std::min(width, std::max(longest, unbackedTableWidth));
  };
  GridFVSizeInfo& s = d.size;
  bound(s.max_vol_vert, d.volVertices);
  bound(s.max_vol_face, d.volFaces);
  // The neighbours of a volume come from its faces.
  bound(s.max_vol_vol, d.volFaces);
  bound(s.max_face_vert, d.faceVertices);
  bound(s.max_vert_vol, d.vertexVols);
  bound(s.max_vert_face, d.vertexFaces);
}

bool GridFV::checkFile(const FileData& d) const {
  const GridFVSizeInfo& s = d.size;
  // Reports and returns false in each case, so that a check can refuse the file in one return
  // statement. The bounds lo and hi are both allowed values.
  auto bad = [](const char* what, int item, int value, int lo, int hi) {
    errorFP(fvScanWhere, "%s %d refers to %d, not in [%d:%d]; the grid is not read", what, item,
            value, lo, hi);
    return false;
  };
  // Entries are one-based indices, so 0 is refused. When the items referred to number zero, hi is
  // 0 and a single entry is enough to refuse the file.
  auto rowsIn = [&bad](const std::vector<FileRow>& rows, const char* what, int hi) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (int e : rows[r].entries)
        if (e < 1 || e > hi)
          return bad(what, static_cast<int>(r) + 1, e, 1, hi);
    return true;
  };
  if (!rowsIn(d.volVertices, "the vertex list of volume", s.nvertices) ||
      !rowsIn(d.volFaces, "the face list of volume", s.nfaces) ||
      !rowsIn(d.faceVertices, "the vertex list of face", s.nvertices) ||
      !rowsIn(d.vertexVols, "the volume list of vertex", s.nvols) ||
      !rowsIn(d.vertexFaces, "the face list of vertex", s.nfaces))
    return false;
  // Each volume needs a dof, so 0 is not allowed here, in contrast to the faces below.
  for (int v = 1; v <= s.nvols; ++v) {
    const int dof = d.volDof[static_cast<size_t>(v - 1)];
    if (dof < 1 || dof > s.ndofs)
      return bad("the dof of volume", v, dof, 1, s.ndofs);
    // Every face gives the volume one neighbour entry.
    if (d.volFaces[static_cast<size_t>(v - 1)].count > s.max_vol_vol) {
      errorFP(fvScanWhere,
              "volume %d has %d faces but room for %d neighbours; the grid is not read", v,
              d.volFaces[static_cast<size_t>(v - 1)].count, s.max_vol_vol);
      return false;
    }
  }
  for (int f = 1; f <= s.nfaces; ++f) {
    const size_t i = static_cast<size_t>(f - 1);
    // The first volume is required. The second may be 0 on a boundary face, and the dof may be 0
    // for a face without one.
    if (d.faceVol1[i] < 1 || d.faceVol1[i] > s.nvols)
      return bad("the first volume of face", f, d.faceVol1[i], 1, s.nvols);
    if (d.faceVol2[i] < 0 || d.faceVol2[i] > s.nvols)
      return bad("the second volume of face", f, d.faceVol2[i], 0, s.nvols);
    if (d.faceDof[i] < 0 || d.faceDof[i] > s.ndofs)
      return bad("the dof of face", f, d.faceDof[i], 0, s.ndofs);
  }
  return true;
}

void GridFV::commitFile(FileData& d) {
  GridFVSizeInfo& s = d.size;
  // Has to precede the dimensioning: coordinates and indicators may be shared with another grid,
  // which would otherwise receive this file's sizes and values.
  releaseShared();
  // The file keeps no state: a read grid plays the primary role.
  s.grid_state = FV_PRIMARY;
  s.center_dofs = d.size.center_dofs;
  redimVertexData(s);
  redimFaceAndNeighborData(s);
  const bool centre = s.center_dofs;
  s.center_dofs = true; // centres are computed below, once the vertices are in
  redimDofData(s);
  // redimDofData was given true, so the file's real answer is put back by hand. The copy in s
  // stays true from here on; later steps have to ask the member center_dofs, as the centroid step
  // below does.
  center_dofs = centre;
  vol_shapes.redim(nvols);
  // Turns one-based row and column into the flat position: in three dimensions, coordinate 1 of
  // vertex 2 is at index (2 - 1) * 3 + 1 - 1 = 3. The dofs below use the same rule.
  for (int n = 1; n <= nvertices; ++n)
    for (int k = 1; k <= nsd; ++k)
      (*vertex_coor)(n, k) = d.vertexCoor[static_cast<size_t>((n - 1) * nsd + k - 1)];
  for (int n = 1; n <= ndofs; ++n)
    for (int k = 1; k <= nsd; ++k)
      (*dof_coor)(n, k) = d.dofCoor[static_cast<size_t>((n - 1) * nsd + k - 1)];
  // Copies the entries from column 1 on and puts the count into the last column, where countOf
  // looks for it. Columns between the last entry and the count are not written here, so readers of
  // a table must stop at the count.
  auto fill = [](MatSimple_int& t, const std::vector<FileRow>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      for (size_t i = 0; i < rows[r].entries.size(); ++i)
        t(row, static_cast<int>(i) + 1) = rows[r].entries[i];
      setCount(t, row, rows[r].count);
    }
  };
  fill(vol2vertices, d.volVertices);
  fill(vol2faces, d.volFaces);
  fill(face2vertices, d.faceVertices);
  fill(vertex2vols, d.vertexVols);
  fill(vertex2faces, d.vertexFaces);
  for (int v = 1; v <= nvols; ++v) {
    vol_shapes(v) = d.shapes[static_cast<size_t>(v - 1)];
    if (!onemat)
      materials(v) = d.materials[static_cast<size_t>(v - 1)];
    vol2dof(v) = d.volDof[static_cast<size_t>(v - 1)];
  }
  for (int f = 1; f <= nfaces; ++f) {
    face2vols(f, 1) = d.faceVol1[static_cast<size_t>(f - 1)];
    face2vols(f, 2) = d.faceVol2[static_cast<size_t>(f - 1)];
    face2dof(f) = d.faceDof[static_cast<size_t>(f - 1)];
  }
  // Without a list of their own the faces get the dofs' names, and face_boinds keeps the size the
  // dimensioning gave it. With one, it must be resized before the names and marks go in, as its
  // length need not be nbind.
  const std::vector<String>& faceNames = d.ownFaceNames ? d.faceNames : d.names;
  if (d.ownFaceNames)
    face_boinds->redim(nfaces, static_cast<int>(faceNames.size()));
  for (int i = 1; i <= s.nbind; ++i)
    dof_boinds->putName(d.names[static_cast<size_t>(i - 1)], i);
  for (size_t i = 0; i < faceNames.size(); ++i)
    face_boinds->putName(faceNames[i], static_cast<int>(i) + 1);
  // The marks go in last, when both indicator sets have their final size. Indicators that the file
  // does not mention for an item are not touched here.
  for (const auto& [k, i] : d.dofMarks)
    dof_boinds->set(k, i);
  for (const auto& [f, i] : d.faceMarks)
    face_boinds->set(f, i);
  // The file brings all faces ready made, so the counter of announced faces is set to the full
  // number.
  face_counter = nfaces;
  // The neighbour table is not in the file and is derived here, which is why the face and volume
  // tables have to be filled before this call.
  putVol2VolNeighbors();
  // When the dofs are not in the centres, the file's coordinates do not give the centres, so they
  // are worked out from the volumes' vertices into a matrix of their own.
  if (!center_dofs) {
    center_coor.rebind(new MatSimpleH_double(nvols, nsd));
    for (int v = 1; v <= nvols; ++v)
      putRow(*center_coor, v, computeCentroid(v));
  }
  // An empty finite-element grid in the file stands for none.
  if (d.gridfe->getNoNodes() == 0 && d.gridfe->getNoElms() == 0)
    gridfe.detach();
  else
    gridfe = d.gridfe;
  isToBeChanged();
}

// ------------------------------------------------------------------------ the dump

void GridFV::debugPrint(Os os) const {
  FormatFor<Os> ascii(os, ASCII);
  os << "GridFVState " << getEnumValue(grid_state) << "\n";
  os << "GridFVType  " << getEnumValue(grid_type) << "\n";
  os << "Centered dofs: " << fvBoolWord(center_dofs) << "\n";
  os << "nsd       = " << aform("%d", nsd) << "\n";
  os << "nvols     = " << aform("%d", nvols) << "\n";
  os << "nfaces    = " << aform("%d", nfaces) << "\n";
  os << "nvertices = " << aform("%d", nvertices) << "\n";
  os << "ndofs     = " << aform("%d", ndofs) << "\n";
  os << "nfacedofs = " << aform("%d", nfacedofs) << "\n";
  // The matrices and their names are parallel arrays, as are the tables below: an addition has to
  // go into both at the same place, and into the loop's bound. A matrix that was never set is left
  // out of the dump, while the tables are members and print in any case.
  const Handle_MatSimpleH_double* coor[] = {&vertex_coor, &dof_coor, &center_coor, &midpts_coor};
  const char* coorNames[] = {"vertex_coor", "dof_coor", "center_coor", "midpts_coor"};
  for (int i = 0; i < 4; ++i)
    if (coor[i]->ok())
      (*coor[i])->print(os, coorNames[i], nsd);
  const MatSimple_int* tables[] = {&vol2vols,      &vol2faces,   &vol2vertices, &face2vols,
                                   &face2vertices, &vertex2vols, &vertex2faces};
  const char* tableNames[] = {"vol2vols",      "vol2faces",   "vol2vertices", "face2vols",
                              "face2vertices", "vertex2vols", "vertex2faces"};
  for (int i = 0; i < 7; ++i)
    tables[i]->print(os, tableNames[i], 3);
  os << "Volume Shapes\n";
  // Runs to the vector's own size and not to nvols, so the dump also works on a grid whose shapes
  // are not dimensioned yet. The sum of the volumes below does the same and gives 0 when there are
  // none.
  for (int v = 1; v <= vol_shapes.size(); ++v)
    os << "Volume " << aform("%d", v) << ": " << getEnumValue(vol_shapes(v)) << "\n";
  volumes.print(os, "volumes");
  double total = 0;
  for (int v = 1; v <= volumes.size(); ++v)
    total += volumes(v);
  os << "\nTotal volume = " << aform("%g", total) << "\n\n";
  faceareas.print(os, "faceareas");
  facenormals.print(os, "facenormals");
  face2dof.print(os, "face2dof");
}
