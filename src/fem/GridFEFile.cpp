// The grid file of GridFE: an ASCII header and an ASCII or binary body (native or XDR by the
// stream's back end). The reader collects the whole file, checks it and only then replaces the
// grid, so a broken file leaves the grid as it was and sizes read from the file never allocate
// more than the data that arrived.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"
#include "fem/GridFE.h"

namespace {

const char* const scanWhere = "GridFE::scan";
// Upper limits for sizes read from a header. A larger value makes scan refuse the file before an
// array is sized from it. They bind the reader alone: print writes whatever the grid holds.
constexpr int maxFileDim = 10;
constexpr int maxFileNodesInElm = 1000;
constexpr int maxFileIndicators = 1000;

const char* boolWord(bool b) {
  return b ? "true" : "false";
}

using text_scan::Item;
using text_scan::TextReader;

// The reader of the file's text: every number ends where its syntax ends ("1.0000Oe+01", "8x"
// and, for a whole number, "15.5" are refused), and a refusal names the file, the item and what
// stands there, and ends the reading.
TextReader fileText(Is& is, const std::string& named) {
  return TextReader(is, scanWhere, named.c_str(), "the grid is not read");
}

// One number of a binary body; a failed read is the stream's report and ends the reading.
bool readBinary(Is& is, int& v) {
  if (is->get(v))
    return true;
  errorFP("Is::operator>>", "Next item is not an int");
  return false;
}
// A word that reads as empty counts as a failure, so the callers need not test for an empty type
// or indicator name.
bool readWord(Is& is, String& w) {
  if (is->get(w) && !w.empty())
    return true;
  errorFP("Is::operator>>", "Next item is not a string");
  return false;
}
bool skipTo(Is& is, char c, const std::string& named) {
  return text_scan::skipTo(is, c, scanWhere, named.c_str());
}

} // namespace

// What scan has read of the header, held apart from the grid. The two body readers take it as
// const and check the body against it, and commitFile sizes the grid from it.
struct GridFE::FileHeader {
  std::string named; // the text refusals name: the grid file, with its name when it has one
  int nsd = 0, nsdPhysical = 0, nel = 0, nno = 0, maxnne = 0, nbind = 0;
  bool sameType = false, oneMaterial = true;
  // 1 or more means that lattice data follow in the header, a negative code means a uniform mesh
  // without lattice data, and 0 means neither.
  int latticeCode = 0;
  Handle<GridLattice> lattice;
  VecSimple_String names;
  // Follows the convention of GridFE::nne: 0 stands for a grid whose elements may differ in type.
  // A one-type header with maxnne 0 also gives 0 and is then read as a mixed grid.
  int nne() const { return sameType ? maxnne : 0; }
};

// Holds the body until it has passed its checks. Which members get filled depends on the header:
// commonType for a one-type grid, but nneAll, typeNames and typeIds when nne() is 0.
struct GridFE::FileBody {
  MatSimple_double coor;
  MatSimple_int nodel;
  std::vector<std::pair<int, int>> marks; // (node, indicator) switched on
  String commonType;
  VecSimple_int nneAll;
  VecSimple_String typeNames;
  // The entry at e - 1 belongs to element e. Its value is a 1-based index into typeNames.
  std::vector<std::uint16_t> typeIds;
  // The text body fills this for each element, the binary body only when the header says there is
  // more than one material. Otherwise it stays empty and commitFile sets no materials.
  VecSimple_int materials;
  bool bodyNames = false; // the binary body repeats the indicator names
  VecSimple_String names;
};

// Gives a column one wider than the digits of nno, from the truncated decimal logarithm. For nno =
// 150 the logarithm is 2.17, so the width is 2 + 2 = 4. Zero is handled apart because it has no
// logarithm.
int GridFE::numberWidth(int nno) {
  if (nno == 0)
    return 2;
  const double l = std::log(std::fabs(static_cast<double>(nno)));
  const long double q = static_cast<long double>(l) / std::log(10.0L);
  return 2 + std::abs(static_cast<int>(q));
}

// Writes the header as text whatever the stream's format, then the body in that format. scan finds
// the header values by the characters '=', ':', '?' and '#', not by the label texts, so a new
// label must not bring in one of these ahead of the value it marks.
void GridFE::print(Os os) const {
  const int w = numberWidth(nno);
  auto D = [w](int k) { return aform("%*d", w, k); };
  // The same code that commitFile interprets: 1 announces the lattice data printed next, -1
  // records only that the mesh is uniform.
  const int code = isLattice() ? 1 : (uniform_mesh ? -1 : 0);
  {
    FormatFor<Os> ascii(os, ASCII);
    os << "\n\nFinite element mesh (GridFE):\n\n"
       << "  Number of space dim. = " << D(nsd) << "  embedded in physical space with dimension "
       << aform("%d", nsd_physical) << "\n"
       << "  Number of elements   = " << D(nel) << "\n"
       << "  Number of nodes      = " << D(nno) << "\n"
       << "\n  All elements are of the same type : " << boolWord(nne != 0) << "\n";
    os->flush();
    os << "  Max number of nodes in an element: " << aform("%d", nodel.columns()) << "\n";
    os->flush();
    os << "  Only one material                : " << boolWord(onematerial)
       << "\n  Lattice data                     ? " << aform("%d", code) << "\n";
  }
  if (code == 1)
    lattice->print(os);
  {
    FormatFor<Os> ascii(os, ASCII);
    const int nbind = getNoBoInds();
    os << "\n\n"
       << "\n"
       << "  " << aform("%d", nbind) << " boundary indicators: "
       << "\n";
    os->flush();
    for (int i = 1; i <= nbind; ++i)
      os << "    " << boinds->getName(i) << "\n";
    os << "\n"
       << "\n  Nodal coordinates and nodal boundary indicators,\n"
       << "  the columns contain:\n"
       << "   - node number\n"
       << "   - coordinates\n"
       << "   - no of boundary indicators that are set (ON)\n"
       << "   - the boundary indicators that are set (ON) if any.\n#";
  }
  // The ASCII scopes above have ended, so getFormat() gives the caller's format again and decides
  // the kind of body.
  if (os->getFormat() == ASCII)
    printAscii(os);
  else
    printBinary(os);
}

// GCC 12 reports impossible sizes for the std::string appends inlined below (a known false
// positive of its string-length range analysis).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Writes one record per node and then one per element, in the order scanAscii expects. In a small
// 2-D grid, node 1 at (0, 1) with indicators 1 and 3 on gives "  1  ( 0.00000e+00, 1.00000e+00)
// [2]  1  3".
void GridFE::printAscii(Os os) const {
  if (os->getFormat() == BINARY)
    warningFP("GridFE::printAscii", "Os format is BINARY");
  FormatFor<Os> ascii(os, ASCII);
  const int w = numberWidth(nno);
  const int nbind = getNoBoInds();
  std::string line;
  os << " \n";
  for (int n = 1; n <= nno; ++n) {
    line = " ";
    line += aform("%*d", w, n).c_str();
    line += "  (";
    for (int d = 1; d <= nsd_physical; ++d) {
      if (d > 1)
        line += ",";
      // Five decimals in exponent form keep six significant digits, so coordinates that need more
      // do not come back exactly from a text body.
      line += aform("%12.5e", coor(n, d)).c_str();
    }
    // The count has to be known before the list is written, because the reader takes exactly that
    // many indicator numbers after the bracket. Hence the two passes over the indicators.
    int m = 0;
    for (int i = 1; i <= nbind; ++i)
      m += boinds->on(n, i) ? 1 : 0;
    line += ")  [";
    line += aform("%d", m).c_str();
    line += "]  ";
    for (int i = 1; i <= nbind; ++i)
      if (boinds->on(n, i)) {
        line += aform("%d", i).c_str();
        line += "  ";
      }
    line += "\n";
    os << line.c_str();
  }
  os << "\n  Element types and connectivity\n"
     << "  the columns contain:\n"
     << "   - element number\n"
     << "   - element type\n"
     << "   - material number\n"
     << "   - the global node numbers of the nodes in the element.\n#\n";
  for (int e = 1; e <= nel; ++e) {
    line = aform("%*d", w, e).c_str();
    line += "  ";
    line += getElmType(e).c_str();
    line += "  ";
    line += aform("%d", getMaterialType(e)).c_str();
    line += "      ";
    // The node count is not written: scanAscii derives it from the element type. The line breaks,
    // before the first node when k > 9 and after each tenth, only serve legibility.
    const int k = getNoNodesInElm(e);
    if (k > 9)
      line += "\n      ";
    for (int i = 1; i <= k; ++i) {
      line += " ";
      line += aform("%*d", w, nodel(e, i)).c_str();
      if (i % 10 == 0)
        line += "\n      ";
    }
    line += "\n";
    os << line.c_str();
  }
  os << "\n";
  os->flush();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The order here is a contract with scanBinary: nodel, coor, the per-element type data if nne is
// 0, the materials if there are several, then nno, nbind and the flags. A change on one side needs
// the same change on the other.
void GridFE::printBinary(Os os) const {
  if (os->getFormat() == ASCII)
    warningFP("GridFE::printBinary", "Os format is ascii");
  const int nbind = getNoBoInds();
  {
    FormatFor<Os> ascii(os, ASCII);
    os << "@\n";
    // A one-type grid states its node count and type name once as text. A mixed grid has no such
    // line and writes nne_all, the name table and the ids after the coordinates instead.
    if (nne > 0) {
      os << aform("%d", nne) << "   " << elm_tp << "\n";
      // A grid without indicators has no names to repeat.
      if (nbind > 0) {
        VecSimple_String names(nbind);
        for (int i = 1; i <= nbind; ++i)
          names(i) = boinds->getName(i);
        names.print(os, "Indicators::names");
      }
    }
  }
  FormatFor<Os> binary(os, BINARY);
  nodel.print(os, "GridFE::nodel");
  coor.print(os, "GridFE::coor");
  if (nne == 0) {
    nne_all.print(os, "GridFE::nne_all");
    // The element types as the table of names (text) and one id per element (binary), so that
    // a grid of several element types reads back from a binary body too.
    {
      FormatFor<Os> ascii(os, ASCII);
      elmTypeNames.print(os, "GridFE::elm_tp_names");
    }
    VecSimple_int ids(nel);
    for (int e = 1; e <= nel; ++e)
      ids(e) = elmTypeId[static_cast<size_t>(e - 1)];
    ids.print(os, "GridFE::elm_tp_ids");
  }
  if (!onematerial)
    material_type.print(os, "GridFE::material_type");
  // The two sizes let the reader check the flags that follow against the header. The flags run
  // over the indicators of node 1, then those of node 2, and so on.
  os << nno << nbind;
  for (int n = 1; n <= nno; ++n)
    for (int i = 1; i <= nbind; ++i)
      os << (boinds->on(n, i) ? 1 : 0);
  os->flush();
}

// Reads the header into h and the body into b, and touches the grid's own data only in commitFile,
// after both succeeded. Each early return comes after a report and leaves the grid unchanged.
void GridFE::scan(Is is) {
  FileHeader h;
  FileBody b;
  char mark = 0;
  h.named = text_scan::namedText(is, "the grid file");
  {
    FormatFor<Is> ascii(is, ASCII);
    TextReader text = fileText(is, h.named);
    String line;
    if (!skipTo(is, '=', h.named) || !text.whole(h.nsd, "the number of space dimensions"))
      return;
    is->getline(line, '\n');
    h.nsdPhysical = h.nsd;
    // Without the word "physical" on this line the physical dimension stays equal to nsd. With it,
    // the number after "dimension" is taken.
    if (line.contains(String("physical"))) {
      const int at = line.index(String("dimension"));
      // The offset 8 is that of the last letter of "dimension", so the new stream starts just
      // behind the word. For "dimension 3" it holds " 3".
      Is rest(at >= 0 ? line.after(at + 8) : String(""));
      if (!fileText(rest, h.named).whole(h.nsdPhysical, "the physical dimension"))
        return;
    }
    String word;
    if (!skipTo(is, '=', h.named) || !text.whole(h.nel, "the number of elements") ||
        !skipTo(is, '=', h.named) || !text.whole(h.nno, "the number of nodes") ||
        !skipTo(is, ':', h.named) || !readWord(is, word))
      return;
    h.sameType = word.getBool();
    if (!skipTo(is, ':', h.named) || !text.whole(h.maxnne, "the most nodes in an element") ||
        !skipTo(is, ':', h.named) || !readWord(is, word))
      return;
    h.oneMaterial = word.getBool();
    if (!skipTo(is, '?', h.named) || !text.whole(h.latticeCode, "the lattice data code"))
      return;
    // These limits come before the lattice and the body, which both rely on them. nsd = 0 passes
    // here, but fileElmNodes then refuses any element, so such a file can hold nodes only.
    if (h.nsd < 0 || h.nsd > maxFileDim || h.nsdPhysical < h.nsd || h.nsdPhysical > maxFileDim ||
        h.nel < 0 || h.nno < 0 || h.maxnne < 0 || h.maxnne > maxFileNodesInElm) {
      errorFP(scanWhere,
              "impossible sizes in the grid file header (nsd=%d in a space of dimension %d, "
              "%d elements, %d nodes, %d nodes in an element); the grid is not read",
              h.nsd, h.nsdPhysical, h.nel, h.nno, h.maxnne);
      return;
    }
    if (h.latticeCode >= 1) {
      // The dimension 1 is only a start value: the lattice read from the file is compared with nsd
      // and nno below. It stays in the header struct, so the grid's own lattice survives a
      // refusal.
      h.lattice.rebind(new GridLattice(1, GridLattice::UNIFORM));
      h.lattice->scan(is);
      if (!h.lattice->isUniform())
        errorFP("GridFE:: scan", "Can not initialize a GridFE with non-uniform GridLattice data!");
      // The rest of the header is text, whatever format reading the lattice left on the stream.
      is->setFormat(ASCII);
      // The point search trusts the lattice: it must describe the nodes of the file.
      if (!h.lattice->ok() || h.lattice->getNoSpaceDim() != h.nsd ||
          h.lattice->getNoPoints() != h.nno) {
        errorFP(scanWhere,
                "the lattice data of the grid file do not describe its %d nodes in %d "
                "dimensions; the grid is not read",
                h.nno, h.nsd);
        return;
      }
    }
    if (!text.whole(h.nbind, "the number of boundary indicators") || !skipTo(is, ':', h.named))
      return;
    if (h.nbind < 0 || h.nbind > maxFileIndicators) {
      errorFP(scanWhere, "impossible number of boundary indicators (%d) in the grid file header",
              h.nbind);
      return;
    }
    std::vector<String> names;
    for (int i = 1; i <= h.nbind; ++i) {
      if (!readWord(is, word))
        return;
      names.push_back(word);
    }
    h.names.redim(h.nbind);
    for (int i = 1; i <= h.nbind; ++i)
      h.names(i) = names[static_cast<size_t>(i - 1)];
    // Skips the description of the columns. The character after '#' tells the bodies apart:
    // printBinary puts '@' there, printAscii a space.
    if (!skipTo(is, '#', h.named) || !is->get(mark)) {
      errorFP(scanWhere, "%s ends before its body", h.named.c_str());
      return;
    }
  }
  // This stands outside the ASCII scope, so the body readers meet the stream in the caller's
  // format. They return false when the body cannot be used, and then nothing is committed.
  const bool complete = mark == '@' ? scanBinary(is, h, b) : scanAscii(is, h, b);
  if (complete)
    commitFile(h, b);
}

// Reads the nodes, then the elements, into growing vectors, and builds the arrays of b once all
// rows have passed. It is const: of the grid it changes at most the store of element definitions,
// through fileElmNodes.
bool GridFE::scanAscii(Is is, const FileHeader& h, FileBody& b) const {
  if (is->getFormat() == BINARY)
    errorFP("GridFE::scanAscii", "Is format is BINARY");
  FormatFor<Is> ascii(is, ASCII);
  TextReader text = fileText(is, h.named);
  const int nsdp = h.nsdPhysical;
  // Rows are appended as they arrive; the matrices are made from them at the end.
  std::vector<double> xs;
  for (int n = 1; n <= h.nno; ++n) {
    int read = 0, m = 0;
    if (!text.whole(read, Item("the number of node %d", n)))
      return false;
    // A wrong number is reported but does not end the reading. The position in the file decides,
    // so the row still becomes node n.
    if (read != n)
      errorFP("GridFE::scanAscii", "incorrect node number (read %d, required %d)", read, n);
    if (!text.expect('(', Item("before the coordinates of node %d", n)))
      return false;
    for (int d = 1; d <= nsdp; ++d) {
      double x = 0;
      if (!text.real(x, Item("coordinate %d of node %d", d, n)) ||
          !text.expect(d < nsdp ? ',' : ')', Item("after coordinate %d of node %d", d, n)))
        return false;
      xs.push_back(x);
    }
    if (!text.expect('[', Item("before the indicator count of node %d", n)) ||
        !text.whole(m, Item("the indicator count of node %d", n)))
      return false;
    if (m > h.nbind)
      errorFP("GridFE::scanAscii", "Error in grid file, %d b.ind. for node %d, max b.ind=%d", m, n,
              h.nbind);
    if (!text.expect(']', Item("after the indicator count of node %d", n)))
      return false;
    for (int k = 1; k <= m; ++k) {
      int ind = 0;
      if (!text.whole(ind, Item("indicator %d of node %d", k, n)))
        return false;
      if (ind < 1 || ind > h.nbind) {
        fatalerrorFP("Indicators::set",
                     "invalid ind=%d, not in range [1:%d] (or wrong node %d in [1:%d])", ind,
                     h.nbind, n, h.nno);
        return false;
      }
      b.marks.emplace_back(n, ind);
    }
  }
  if (!skipTo(is, '#', h.named))
    return false;
  const int nne = h.nne();
  // Remembers the node count of each type name met so far, so that fileElmNodes checks a type once
  // and not for each element.
  std::map<std::string, int> nodesOfType;
  std::vector<int> conn;
  std::vector<int> counts, materials;
  std::vector<String> types;
  bool inRange = true;
  for (int e = 1; e <= h.nel; ++e) {
    int read = 0, material = 1;
    String type;
    if (!text.whole(read, Item("the number of element %d", e)))
      return false;
    if (read != e)
      errorFP("GridFE::scanAscii", "error in element connectivity, expected %d, got %d", e, read);
    if (!readWord(is, type))
      return false;
    auto found = nodesOfType.find(type.c_str());
    if (found == nodesOfType.end()) {
      const int nodes = fileElmNodes(type, h);
      if (nodes == 0)
        return false;
      found = nodesOfType.emplace(type.c_str(), nodes).first;
    }
    // The text body states no node count, so the type alone decides how many numbers belong to
    // this element. A wrong count here would shift the reading of all later elements.
    const int k = found->second;
    if (!text.whole(material, Item("the material of element %d", e)))
      return false;
    // A one-type grid cannot hold an element of another node count (its connectivity row
    // would be incomplete): reported, and the grid is not read.
    const bool otherCount = nne != 0 && k != nne;
    if (otherCount)
      errorFP("GridFE::setNNE", "Number of nodes is fixed at %d", nne);
    if (k > h.maxnne)
      errorFP("GridFE::scanAscii",
              "element %d of type %s has %d nodes, more than the %d of the file's largest "
              "element; the grid is not read",
              e, type.c_str(), k, h.maxnne);
    // A one-type grid needs just the name at element 1, which becomes commonType. A mixed grid
    // keeps one name per element for the id table built below.
    if (nne == 0 || e == 1)
      types.push_back(type);
    counts.push_back(k);
    materials.push_back(material);
    for (int i = 1; i <= k; ++i) {
      int node = 0;
      if (!text.whole(node, Item("node %d of element %d", i, e)))
        return false;
      // Only the first bad node number is reported. Reading goes on with the flag cleared, and the
      // body is refused after the last element.
      if ((node < 1 || node > h.nno) && inRange) {
        errorFP("GridFE::scanAscii",
                "node %d of element %d is %d, not a node of the grid [1:%d]; the grid is not "
                "read",
                i, e, node, h.nno);
        inRange = false;
      }
      if (i <= h.maxnne)
        conn.push_back(node);
    }
    // Fills short rows with 0 so that each element takes maxnne places in conn. With maxnne = 4, a
    // triangle on nodes 7, 8 and 9 is stored as 7 8 9 0. The copy into nodel relies on this equal
    // row length.
    for (int i = k + 1; i <= h.maxnne; ++i)
      conn.push_back(0);
    // The refusal waits until the element's nodes are read, so a bad node number in the same
    // element is reported as well.
    if (k > h.maxnne || otherCount)
      return false;
  }
  if (!inRange)
    return false;
  b.coor.redim(h.nno, nsdp);
  // xs holds the coordinates node by node. In two dimensions, coordinate 2 of node 3 is at (3 - 1)
  // * 2 + 2 - 1 = 5.
  for (int n = 1; n <= h.nno; ++n)
    for (int d = 1; d <= nsdp; ++d)
      b.coor(n, d) = xs[static_cast<size_t>((n - 1) * nsdp + d - 1)];
  b.nodel.redim(h.nel, h.maxnne);
  for (int e = 1; e <= h.nel; ++e)
    for (int i = 1; i <= h.maxnne; ++i)
      b.nodel(e, i) = conn[static_cast<size_t>((e - 1) * h.maxnne + i - 1)];
  // types has an entry only if there is an element, so a one-type grid without elements must not
  // read types[0].
  if (nne != 0) {
    if (h.nel > 0)
      b.commonType = types[0];
  } else {
    b.nneAll.redim(h.nel);
    b.typeIds.resize(static_cast<size_t>(h.nel));
    // Collects the distinct type names in order of first appearance and numbers them from 1. The
    // types ElmT3n2D, ElmB4n2D, ElmT3n2D give a table of two names and the ids 1, 2, 1.
    std::vector<String> table;
    for (int e = 1; e <= h.nel; ++e) {
      b.nneAll(e) = counts[static_cast<size_t>(e - 1)];
      const String& t = types[static_cast<size_t>(e - 1)];
      size_t id = 0;
      while (id < table.size() && table[id] != t)
        ++id;
      if (id == table.size())
        table.push_back(t);
      b.typeIds[static_cast<size_t>(e - 1)] = static_cast<std::uint16_t>(id + 1);
    }
    b.typeNames.redim(static_cast<int>(table.size()));
    for (size_t k = 0; k < table.size(); ++k)
      b.typeNames(static_cast<int>(k) + 1) = table[k];
  }
  b.materials.redim(h.nel);
  for (int e = 1; e <= h.nel; ++e)
    b.materials(e) = materials[static_cast<size_t>(e - 1)];
  return true;
}

// Reads the arrays in the order printBinary writes them, then compares their shapes with the
// header, and only then looks at single entries. The later loops index without further tests, so
// this order must stay.
bool GridFE::scanBinary(Is is, const FileHeader& h, FileBody& b) const {
  const char* where = "GridFE::scanBinary";
  const int nne = h.nne();
  if (nne > 0) {
    FormatFor<Is> ascii(is, ASCII);
    int fileNne = 0;
    if (!fileText(is, h.named).whole(fileNne, "the nodes per element of the binary body") ||
        !readWord(is, b.commonType))
      return false;
    if (fileNne != nne)
      errorFP(where, "the binary body has %d nodes per element, the header %d", fileNne, nne);
    const int k = fileElmNodes(b.commonType, h);
    if (k == 0)
      return false;
    if (k != nne) {
      errorFP(where,
              "the element type %s has %d nodes, the header %d nodes per element; the grid is "
              "not read",
              b.commonType.c_str(), k, nne);
      return false;
    }
    // The same condition as in printBinary. Reading names that were not written would take the
    // connectivity for names.
    if (h.nbind > 0) {
      b.names.scan(is);
      b.bodyNames = true;
    }
  }
  FormatFor<Is> binary(is, BINARY);
  b.nodel.scan(is);
  b.coor.scan(is);
  if (nne == 0) {
    b.nneAll.scan(is);
    {
      FormatFor<Is> ascii(is, ASCII);
      b.typeNames.scan(is);
    }
    VecSimple_int ids;
    ids.scan(is);
    b.typeIds.clear();
    for (int e = 1; e <= ids.size(); ++e) {
      // An id is checked before it is stored, so the loops below can use it as an index into
      // typeNames.
      if (ids(e) < 1 || ids(e) > b.typeNames.size()) {
        errorFP(where, "element %d has the type id %d, not in the table of %d types", e, ids(e),
                b.typeNames.size());
        return false;
      }
      b.typeIds.push_back(static_cast<std::uint16_t>(ids(e)));
    }
  }
  if (!h.oneMaterial)
    b.materials.scan(is);
  int rows = 0, columns = 0;
  if (!readBinary(is, rows) || !readBinary(is, columns))
    return false;
  // The loops after this point run to the header's sizes, so each array must have exactly those
  // sizes first. nneAll and typeIds matter only for a mixed grid, the materials only when there
  // are several.
  if (rows != h.nno || columns != h.nbind || b.nodel.rows() != h.nel ||
      b.nodel.columns() != h.maxnne || b.coor.rows() != h.nno ||
      b.coor.columns() != h.nsdPhysical ||
      (nne == 0 && (b.nneAll.size() != h.nel || static_cast<int>(b.typeIds.size()) != h.nel)) ||
      (!h.oneMaterial && b.materials.size() != h.nel) ||
      (b.bodyNames && b.names.size() != h.nbind)) {
    errorFP(where, "the arrays of the binary body do not match the sizes of the header; the grid "
                   "is not read");
    return false;
  }
  for (int n = 1; n <= rows; ++n)
    for (int i = 1; i <= columns; ++i) {
      int on = 0;
      if (!readBinary(is, on))
        return false;
      // Only the value 1 switches an indicator on. Any other integer leaves it off.
      if (on == 1)
        b.marks.emplace_back(n, i);
    }
  // Node counts by type id, with id t at t - 1. For a one-type grid the loop does not run, since
  // commonType was checked above.
  std::vector<int> nodesOfType;
  for (int t = 1; nne == 0 && t <= b.typeNames.size(); ++t) {
    nodesOfType.push_back(fileElmNodes(b.typeNames(t), h));
    if (nodesOfType.back() == 0)
      return false;
  }
  for (int e = 1; e <= h.nel; ++e) {
    const int k = nne != 0 ? nne : b.nneAll(e);
    // The stored count must agree with the element type. Otherwise a later user of the type's
    // definition would expect another number of nodes than the row holds.
    if (nne == 0 &&
        k != nodesOfType[static_cast<size_t>(b.typeIds[static_cast<size_t>(e - 1)] - 1)]) {
      errorFP(where, "element %d of type %s has %d nodes in the binary body; the grid is not read",
              e, b.typeNames(b.typeIds[static_cast<size_t>(e - 1)]).c_str(), k);
      return false;
    }
    // Keeps k within the columns of nodel before the row is read. The columns after k are not
    // examined, so their content is free.
    if (k < 0 || k > h.maxnne) {
      errorFP(where, "element %d has %d nodes, the connectivity %d columns; the grid is not read",
              e, k, h.maxnne);
      return false;
    }
    for (int i = 1; i <= k; ++i)
      if (b.nodel(e, i) < 1 || b.nodel(e, i) > h.nno) {
        errorFP(where,
                "node %d of element %d is %d, not a node of the grid [1:%d]; the grid is not "
                "read",
                i, e, b.nodel(e, i), h.nno);
        return false;
      }
  }
  return true;
}

// Returns the number of nodes a named type has in the dimension of the file, or 0 after reporting
// why it is refused. Callers treat 0 as the end of the reading. The tests run from cheap to
// costly, and the definition is made last.
int GridFE::fileElmNodes(const String& type, const FileHeader& h) const {
  if (h.nsd < 1) {
    errorFP(scanWhere, "a grid of %d space dimensions has no elements; the grid is not read",
            h.nsd);
    return 0;
  }
  if (!knownElmType(type)) {
    errorFP(scanWhere,
            "the grid file names the element type \"%s\", which is not an element "
            "type; the grid is not read",
            type.c_str());
    return 0;
  }
  // This count is available without building the element, so a type too large for the header is
  // refused before elmDef creates a definition and keeps it in the grid.
  const long long grown = ElmDef_prm::nodesInDimension(type, h.nsd);
  if (grown > h.maxnne) {
    errorFP(scanWhere,
            "the element type %s has %lld nodes in %d dimensions, more than the %d of the "
            "file's largest element; the grid is not read",
            type.c_str(), grown, h.nsd, h.maxnne);
    return 0;
  }
  const ElmDef& def = elmDef(type, h.nsd);
  // A type may have a dimension of its own, whatever was asked for. A lower one than the grid's is
  // accepted, a higher one is not.
  if (def.getNoSpaceDim() > h.nsd) {
    errorFP(scanWhere,
            "the element type %s has %d space dimensions, the grid %d; the grid is not read",
            type.c_str(), def.getNoSpaceDim(), h.nsd);
    return 0;
  }
  return def.getNoGeomtFunc();
}

// The only step of the reading that replaces the grid's data. It makes no checks itself, so it may
// run only after a body reader has returned true.
void GridFE::commitFile(const FileHeader& h, FileBody& b) {
  if (h.latticeCode >= 1) {
    lattice = h.lattice;
    uniform_mesh = true;
  } else {
    uniform_mesh = h.latticeCode < 0;
  }
  // Sizes the grid for the new file, and must precede the filling below: names and marks go into
  // the indicators set up for nbind, and the materials into a grid of nel elements.
  redim(h.nsd, h.nno, h.nel, h.maxnne, h.nbind, h.nne(), h.oneMaterial);
  setNoPhysicalSpaceDim(h.nsdPhysical);
  // Names repeated in a binary body take precedence over those of the header. scanBinary has
  // checked that there are nbind of them.
  for (int i = 1; i <= h.nbind; ++i)
    boinds->putName(b.bodyNames ? b.names(i) : h.names(i), i);
  coor = b.coor;
  nodel = b.nodel;
  for (const auto& [n, i] : b.marks)
    boinds->set(n, i);
  if (h.nne() != 0) {
    elm_tp = b.commonType;
  } else {
    nne_all = b.nneAll;
    elmTypeNames = b.typeNames;
    elmTypeId = b.typeIds;
  }
  // Runs over the size of the array, not over nel, because the array is empty after a binary body
  // with one material.
  for (int e = 1; e <= b.materials.size(); ++e)
    setMaterialType(e, b.materials(e));
}
