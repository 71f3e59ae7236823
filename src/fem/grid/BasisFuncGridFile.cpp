// The text form of BasisFuncGrid: a header, the geometry grid's file, and for other than
// isoparametric elements the basis-function nodes with their indicators and the element tables.
// The reader checks everything it reads against the counts and the element type before it
// keeps anything, and rebuilds the node-to-dof table from the element tables.
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "fem/ElmDef.h"
#include "fem/grid/BasisFuncGrid.h"

namespace {

// Handed to the text readers and to errorFP as the place of an error, so what the helpers below
// refuse is reported under the name of the member function that reads the grid.
const char* const basisScanWhere = "BasisFuncGrid::scan";

// The text passed over on the way to c is not compared with anything, so the reader depends on the
// marks coming in the order in which print writes them.
bool skipTo(Is& is, char c) {
  return text_scan::skipTo(is, c, basisScanWhere, "the text");
}

// A whole number of the text that ends where its syntax ends ("1O", "16x" and "2.5" are refused
// with what stands there).
bool readInt(Is& is, int& v) {
  return text_scan::TextReader(is, basisScanWhere, "the text", "the grid is not read")
      .whole(v, "an integer");
}

} // namespace

// GCC 12 reports impossible sizes for the std::string appends inlined below (a known false
// positive of its string-length range analysis).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// The marks '?', '=', '#', '[', ']' and ':' written here are what scan and scanNumbering steer by,
// so changing, dropping or adding one needs the same change there.
void BasisFuncGrid::print(Os os) const {
  if (!ok()) {
    fatalerrorFP("BasisFuncGrid::print", "Cannot print un-ok object");
    return;
  }
  {
    // The block ends the life of this format object before the geometry grid prints itself; a
    // second one is made for the numbering further down.
    FormatFor<Os> ascii(os, ASCII);
    os << "\n\nBasisFuncGrid::print\n"
       << "isoparametric elements ? " << aform("%d", isoparametric_ ? 1 : 0) << "\n";
  }
  grid_->print(os);
  if (isoparametric_) {
    os->flush();
    return;
  }
  FormatFor<Os> ascii(os, ASCII);
  const int w = GridFE::numberWidth(nno);
  // Pads to the width taken from nno, which is a minimum only: with w = 3, 7 becomes "  7" while a
  // larger number such as 1200 is written in full.
  auto D = [w](int k) { return std::string(aform("%*d", w, k).c_str()); };
  std::string t;
  t += "\nBasisFuncGrid specific info:\n";
  // The reader takes the word or number after each of the next five '=' as type, nno, nbf, nne and
  // nbe, in this order, whatever the labels say.
  t += "  Element type                    = " + std::string(elm_tp.c_str()) + "\n";
  t += "  Number of basis function nodes  = " + D(nno) + "\n";
  t += "  Number of basis functions       = " + D(nbf) + "\n";
  t += "  Number of basis functions nodes in an element = " + D(nne) + "\n";
  t += "  Number of basis functions in an element       = " + D(nbe) + "\n";
  t += "\n  Coordinates and boundary indicators for basis function nodes:";
  t += "\n   - node number\n";
  t += "   - coordinates\n";
  t += "   - no of boundary indicators that are set (ON)\n";
  t += "   - the boundary indicators that are set (ON) if any.\n";
  if (moved_) {
    t += "\nNOTE: THIS GRID HAS BEEN MOVED DURING THE DIDIVUTION,\n";
    t += "BUT THE NODAL COORDINATES OF THE BASIS FUNCTOR NODES ARE\n";
    t += "NOT UPDATED. For many purposes this is satisfactory, since\n";
    t += "the coordinate values of the basis function nodes are seldom\n";
    t += "used. Note that the coordinates below are incorrect.\n";
  }
  // scanNumbering jumps from the last count to the next '#', so no text printed between the two
  // may contain one.
  t += "\n#\n";
  os << t.c_str();
  const int nind = essbind->getNoIndicators();
  for (int n = 1; n <= nno; ++n) {
    t = " " + D(n) + "  (";
    for (int d = 1; d <= nsd_physical; ++d) {
      if (d > 1)
        t += ",";
      t += aform("%12.5e", coor(n, d)).c_str();
    }
    // The number of set indicators goes before the list because the reader needs it to know how
    // many to take. With indicators 1 and 4 on, the line ends in "[2]  1  4".
    int m = 0;
    for (int i = 1; i <= nind; ++i)
      m += essbind->on(n, i) ? 1 : 0;
    t += ")  [" + std::string(aform("%d", m).c_str()) + "]  ";
    for (int i = 1; i <= nind; ++i)
      if (essbind->on(n, i))
        t += std::string(aform("%d", i).c_str()) + "  ";
    t += "\n";
    os << t.c_str();
  }
  // This second '#' ends the node part for the reader, which looks for the '=' and ':' of the
  // element lines only after it.
  os << "\n\n  Element connectivity:\n#\n\n";
  const int nel = grid_->getNoElms();
  for (int e = 1; e <= nel; ++e) {
    t = "element=" + D(e) + "  nodes: ";
    // More than nine nodes start on a line of their own and break after every tenth; the reader
    // goes by the count nne and not by lines.
    if (nne > 9)
      t += "\n      ";
    for (int i = 1; i <= nne; ++i) {
      t += " " + D(nodel(e, i));
      if (i % 10 == 0)
        t += "\n      ";
    }
    t += "\n  loc2glob: ";
    if (nbe > 9)
      t += "\n           ";
    for (int j = 1; j <= nbe; ++j) {
      t += " " + D(loc2glob_arr(e, j));
      if (j % 10 == 0)
        t += "\n           ";
    }
    t += "\n";
    os << t.c_str();
  }
  os << "\n";
  os->flush();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Reads the header flag, then the geometry grid, then the numbering if the flag asks for it. The
// dimensions and the checks in scanNumbering are taken from the geometry grid, so it has to be
// read first.
void BasisFuncGrid::scan(Is is) {
  bool iso = true;
  {
    FormatFor<Is> ascii(is, ASCII);
    String word;
    // Words containing '>' are passed over; the first other word decides. If it does not contain
    // BasisFuncGrid, or the text has ended, the grid is taken as isoparametric.
    do {
      word = "";
      if (!is->get(word))
        break;
    } while (word.contains('>'));
    if (word.contains(String("BasisFuncGrid"))) {
      int flag = 1;
      // Returning here leaves the object as it was, since no member has been changed yet.
      if (!skipTo(is, '?') || !readInt(is, flag))
        return;
      iso = flag != 0;
    }
  }
  isoparametric_ = iso;
  // Remembered before the rebind, because afterwards grid_ is set in either case. A geometry grid
  // that was already attached is read into in place and its associated_bfg is not touched here.
  const bool ownGrid = !grid_.ok();
  if (ownGrid)
    grid_.rebind(new GridFE());
  grid_->scan(is);
  // Set after the reading, which starts the grid afresh.
  if (ownGrid && iso)
    grid_->associated_bfg = this;
  // Back to the isoparametric state of zero counts; scanNumbering sets them again only after its
  // whole text has been accepted.
  iter_node = nbind = nne = nbe = nno = nbf = 0;
  nsd = grid_->getNoSpaceDim();
  nsd_physical = grid_->getNoPhysicalSpaceDim();
  clearOwnData();
  moved_ = false;
  if (iso)
    return;
  FormatFor<Is> ascii(is, ASCII);
  // A refused numbering may already have set elm_tp, or even the tables if rebuildNode2Dof was the
  // one to refuse, hence the clearing.
  if (!scanNumbering(is))
    clearOwnData();
}

bool BasisFuncGrid::scanNumbering(Is& is) {
  String type;
  int counts[4] = {0, 0, 0, 0}; // nno, nbf, nne, nbe
  if (!skipTo(is, '=') || !is->get(type) || type.empty()) {
    errorFP(basisScanWhere, "the basis element type is missing");
    return false;
  }
  for (int& c : counts)
    if (!skipTo(is, '=') || !readInt(is, c))
      return false;
  // Asked before basisDef, so that an unknown name ends in a message and is not used to look up an
  // element definition.
  if (!GridFE::knownElmType(type)) {
    errorFP(basisScanWhere, "unknown basis element type \"%s\"; the numbering is not read",
            type.c_str());
    return false;
  }
  const GridFE& g = grid_.getRef();
  const int nel = g.getNoElms();
  // One nne and one nbe serve the whole grid, which needs a single element type, and the check
  // below asks for the nodes of element 1, which needs at least one element.
  if (nel <= 0 || !g.allElmsOfSameType()) {
    errorFP(basisScanWhere,
            "the geometry grid has no elements of one type; the numbering is not read");
    return false;
  }
  // basisDef works from the basis type held in the object, so elm_tp is set ahead of the other
  // members.
  elm_tp = type;
  ElmDef& def = basisDef();
  if (def.isoparametric() || def.getNoSpaceDim() != nsd ||
      def.getNoGeomtFunc() != g.getNoNodesInElm(1)) {
    errorFP(basisScanWhere,
            "\"%s\" is not a non-isoparametric element of this grid; the numbering is not read",
            type.c_str());
    return false;
  }
  const int rno = counts[0], rbf = counts[1], rne = counts[2], rbe = counts[3];
  // The counts per element must equal those of the definition. The totals need at least one node
  // and no fewer functions than nodes: 9 nodes with 18 functions pass, 9 with 8 do not.
  if (rne != def.getNoBasisNodes() || rbe != def.getNoBasisFunc() || rno < 1 || rbf < rno) {
    errorFP(basisScanWhere,
            "the counts (nno=%d, nbf=%d, nne=%d, nbe=%d) do not fit element %s with %d basis "
            "nodes and %d basis functions; the numbering is not read",
            rno, rbf, rne, rbe, type.c_str(), def.getNoBasisNodes(), def.getNoBasisFunc());
    return false;
  }
  const int dim = nsd_physical;
  // The geometry grid decides how many indicators exist; both the count and the numbers on each
  // node line are held against it.
  const int nind = g.getNoBoInds();

  // The nodes: collected as they arrive (the counts decide nothing before their data are read).
  std::vector<double> xy;
  // Pairs of node and indicator, kept aside until the indicator table has been given its size.
  std::vector<std::pair<int, int>> marks;
  if (!skipTo(is, '#'))
    return false;
  // Each node line read whole: " N  (x,y)  [m]  i1 .. im", every number ending where its syntax
  // ends and the coordinates holding exactly their count.
  text_scan::TextReader r(is, basisScanWhere, "the text", "the grid is not read");
  std::vector<double> x;
  for (int n = 1; n <= rno; ++n) {
    int read = 0;
    if (!r.whole(read, "the node number"))
      return false;
    // Nodes must come as 1, 2, 3 and so on, since xy is filled in reading order and the position
    // alone tells later whose coordinates they are.
    if (read != n) {
      errorFP(basisScanWhere, "incorrect node number (read %d, required %d)", read, n);
      return false;
    }
    const std::string node = aform("of node %d", n).c_str();
    if (!r.list(dim, x, ("the coordinates " + node).c_str(), "(,)"))
      return false;
    xy.insert(xy.end(), x.begin(), x.end());
    int m = 0;
    if (!r.expect('[', ("before the number of indicators " + node).c_str()) ||
        !r.whole(m, ("the number of indicators " + node).c_str()))
      return false;
    if (m > nind || m < 0) {
      errorFP("BasisFuncGrid::scan", "Error in grid file, %d b.ind. for node %d, max b.ind=%d", m,
              n, nind);
      return false;
    }
    if (!r.expect(']', ("after the number of indicators " + node).c_str()))
      return false;
    for (int k = 1; k <= m; ++k) {
      int ind = 0;
      if (!r.whole(ind, aform("indicator %d %s", k, node.c_str()).c_str()))
        return false;
      if (ind < 1 || ind > nind) {
        errorFP(basisScanWhere, "indicator %d of node %d is outside [1:%d]", ind, n, nind);
        return false;
      }
      marks.emplace_back(n, ind);
    }
  }

  // The element tables.
  std::vector<int> nodes, dofs;
  if (!skipTo(is, '#'))
    return false;
  for (int e = 1; e <= nel; ++e) {
    int read = 0;
    if (!skipTo(is, '=') || !readInt(is, read))
      return false;
    // As for the nodes, the order of arrival is the only record of which element an entry of nodes
    // and dofs belongs to.
    if (read != e) {
      errorFP("BasisFuncGrid::scan", "read info about element %d\nexpected info about element %d",
              read, e);
      return false;
    }
    if (!skipTo(is, ':'))
      return false;
    for (int i = 1; i <= rne; ++i) {
      int n = 0;
      if (!readInt(is, n))
        return false;
      // Checked here because rebuildNode2Dof uses these numbers as indices into node2dof_arr.
      if (n < 1 || n > rno) {
        errorFP(basisScanWhere, "node %d of element %d is outside [1:%d]", n, e, rno);
        return false;
      }
      nodes.push_back(n);
    }
    if (!skipTo(is, ':'))
      return false;
    for (int j = 1; j <= rbe; ++j) {
      int k = 0;
      if (!readInt(is, k))
        return false;
      if (k < 1 || k > rbf) {
        errorFP(basisScanWhere, "degree of freedom %d of element %d is outside [1:%d]", k, e, rbf);
        return false;
      }
      dofs.push_back(k);
    }
  }

  // Everything arrived: keep it.
  nno = rno;
  nbf = rbf;
  nne = rne;
  nbe = rbe;
  coor.redim(nno, dim);
  // xy holds the nodes one after another. With dim = 2, coordinate 2 of node 3 is at (3 - 1) * 2 +
  // 2 - 1 = 5, the sixth number read.
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= dim; ++d)
      coor(n, d) = xy[static_cast<size_t>((n - 1) * dim + d - 1)];
  nodel.redim(nel, nne);
  loc2glob_arr.redim(nel, nbe);
  for (int e = 1; e <= nel; ++e) {
    for (int i = 1; i <= nne; ++i)
      nodel(e, i) = nodes[static_cast<size_t>((e - 1) * nne + i - 1)];
    for (int j = 1; j <= nbe; ++j)
      loc2glob_arr(e, j) = dofs[static_cast<size_t>((e - 1) * nbe + j - 1)];
  }
  nbind = nind;
  if (!essbind.ok())
    essbind.rebind(new Indicators());
  // Sized before the marks are set, and named after the geometry grid's indicators, whose numbers
  // the marks use.
  essbind->redim(nno, nbind);
  if (nbind > 0)
    essbind->copyNames(g.boundaryData());
  for (const auto& [n, ind] : marks)
    essbind->set(n, ind);
  return rebuildNode2Dof();
}

// Each basis node takes a run of consecutive columns in its element's row of loc2glob_arr, and the
// first of them is kept as the node's degree of freedom. Elements sharing a node must agree on it.
// Needs nodel, loc2glob_arr and the counts to be in place.
bool BasisFuncGrid::rebuildNode2Dof() {
  const ElmDef& def = basisDef();
  const int nel = grid_->getNoElms();
  node2dof_arr.redim(nno);
  node2dof_arr.fill(0);
  for (int e = 1; e <= nel; ++e) {
    // j is the first column of local node i. If the nodes carry 1, 2 and 1 functions, it takes the
    // values 1, 2 and 4.
    int j = 1;
    for (int i = 1; i <= nne; ++i) {
      const int n = nodel(e, i);
      const int first = loc2glob_arr(e, j);
      // 0 can stand for "not met yet" because the reader accepts degrees of freedom from 1 upwards
      // only.
      if (node2dof_arr(n) != 0 && node2dof_arr(n) != first) {
        errorFP(basisScanWhere,
                "basis node %d has degree of freedom %d in element %d but %d in an earlier "
                "element; the numbering is not read",
                n, first, e, node2dof_arr(n));
        return false;
      }
      node2dof_arr(n) = first;
      j += def.getNoDof4scalarFunction(i);
    }
  }
  // A node still at 0 occurs in no row of nodel and would have no degree of freedom to give.
  for (int n = 1; n <= nno; ++n)
    if (node2dof_arr(n) == 0) {
      errorFP(basisScanWhere, "basis node %d belongs to no element; the numbering is not read", n);
      return false;
    }
  return true;
}
