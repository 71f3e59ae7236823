/*
 * Derives node and element adjacency from the element-node numbering. The node-to-element table
 * comes first, since the other two are found by walking from a node to its elements and on to
 * their nodes. A grid with constraints takes another path, through sets that the grid can enlarge
 * before they are written out as tables. Rows and columns are numbered from one, while the raw
 * arrays being filled are addressed from zero, so row starts are stored with one added.
 */
#include "fem/NeighborFE.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bt/CPUclock.h"
#include "bt/Errors.h"
#include "fem/GridFE.h"

namespace {
// Node numbers outside the grid (an unfinished connectivity) take no part in the tables.
bool valid(int n, int nno) {
  return n >= 1 && n <= nno;
}

// A new table when the handle is empty.
SparseDS& made(Handle_SparseDS& h) {
  if (!h.ok())
    h.rebind(new SparseDS());
  return *h;
}

// Fills table t with nrows rows of ncols columns from zero-based row starts and columns.
void fillTable(SparseDS& t, int nrows, int ncols, const std::vector<int>& start,
               const std::vector<int>& cols) {
  const int nnz = static_cast<int>(cols.size());
  t.redim(nrows, ncols, nnz);
  int* irow = t.getIrowPtr0();
  // One entry past the last row closes it: rows of 2 and 3 columns have start 0, 2, 5 and irow 1,
  // 3, 6.
  for (int r = 0; r <= nrows; ++r)
    irow[r] = start[static_cast<size_t>(r)] + 1;
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (nnz > 0)
    std::memcpy(t.getJcolPtr0(), cols.data(), sizeof(int) * static_cast<size_t>(nnz));
}
} // namespace

void NeighborFE::row(const SparseDS& t, int r, VecSimplest_int& v) {
  // Row r ends where row r + 1 starts; this holds for the last row too, because the tables carry
  // nrows + 1 starts. An empty row gives v length zero.
  const int a = t.irow(r), b = t.irow(r + 1);
  v.redim(b - a);
  for (int k = a; k < b; ++k)
    v(k - a + 1) = t.jcol(k);
}

void NeighborFE::init(GridFE& g) {
  if (g.getNoConstraints() != 0) {
    init_GridFEAdB(g);
    sides_only = false;
    return;
  }
  init(g, true, true, true, false);
}

void NeighborFE::init(GridFE& g, bool wantN2E, bool wantN2N, bool wantE2E, bool sidesOnly) {
  // On a grid with constraints the flags are not looked at: all three tables are built, and e2e is
  // not cut down to side neighbours.
  if (g.getNoConstraints() != 0) {
    init_GridFEAdB(g);
    sides_only = false;
    return;
  }
  if (!wantN2E && !wantN2N && !wantE2E)
    return;
  CPUclock clock;
  clock.getInterval();
  // Built even when not asked for, because buildN2N and buildE2E read it; it is dropped again
  // below.
  buildN2E(g);
  if (wantN2N)
    buildN2N(g);
  else
    n2n_.detach();
  if (wantE2E)
    buildE2E(g, sidesOnly);
  else
    e2e_.detach();
  sides_only = wantE2E && sidesOnly;
  if (!wantN2E)
    n2e_.detach();
  if (verbose > 1) {
    s_o << "  NeighborFE::init: compute neighbor information, CPU time= " << clock.getInterval()
        << "\n";
  }
}

// Fills table t with nrows rows of ncols columns in two passes over row(r, out, sorted), which
// puts the columns of row r (one-based) into out, sorted when asked: the first pass counts, the
// second writes into the table's own arrays. No temporary of the table's size is made, and a table
// rebuilt at the same size keeps its storage: large scratch arrays made anew for every build cost
// page faults that grew faster than the grid.
template <class Row> void fillRows(SparseDS& t, int nrows, int ncols, Row row) {
  std::vector<int> cols;
  std::vector<int> start(static_cast<size_t>(nrows) + 1, 0);
  // Each pass must begin at r = 1, where the callers' functions renew their marks, and row must
  // give the same number of columns both times, or the second pass would write into the next row.
  for (int r = 1; r <= nrows; ++r) {
    row(r, cols, false);
    start[static_cast<size_t>(r)] =
        start[static_cast<size_t>(r) - 1] + static_cast<int>(cols.size());
  }
  t.redim(nrows, ncols, start[static_cast<size_t>(nrows)]);
  int* irow = t.getIrowPtr0();
  for (int r = 0; r <= nrows; ++r)
    irow[r] = start[static_cast<size_t>(r)] + 1;
  int* jcol = t.getJcolPtr0();
  for (int r = 1; r <= nrows; ++r) {
    row(r, cols, true);
    std::copy(cols.begin(), cols.end(), jcol + start[static_cast<size_t>(r) - 1]);
  }
}

// One counting pass and one fill pass over the element-node incidences; the elements are
// visited in ascending order, so every row is ascending.
void NeighborFE::buildN2E(const GridFE& g) {
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  // begin[n] (zero-based, n = 0..nno) is where row n+1 starts.
  std::vector<int> begin(static_cast<size_t>(nno) + 1, 0);
  // Counts go to index n, so that the running sum below leaves the start of row n in begin[n - 1].
  // With 2, 1 and 3 elements at nodes 1 to 3, begin goes from 0, 2, 1, 3 to 0, 2, 3, 6.
  for (int e = 1; e <= nel; ++e) {
    const int k = g.getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i)
      if (valid(g.loc2glob(e, i), nno))
        ++begin[static_cast<size_t>(g.loc2glob(e, i))];
  }
  for (int n = 1; n <= nno; ++n)
    begin[static_cast<size_t>(n)] += begin[static_cast<size_t>(n) - 1];
  SparseDS& t = made(n2e_);
  t.redim(nno, nel, begin[static_cast<size_t>(nno)]);
  int* irow = t.getIrowPtr0();
  for (int n = 0; n <= nno; ++n)
    irow[n] = begin[static_cast<size_t>(n)] + 1;
  int* cols = t.getJcolPtr0();
  std::vector<int>& fill = begin; // row starts are no longer needed: they become fill positions
  // irow already has its copy of the starts, so they may change now: each write moves the position
  // of its node on by one, until it reaches the start of the next row.
  for (int e = 1; e <= nel; ++e) {
    const int k = g.getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i)
      if (valid(g.loc2glob(e, i), nno))
        cols[fill[static_cast<size_t>(g.loc2glob(e, i)) - 1]++] = e;
  }
}

void NeighborFE::buildN2N(const GridFE& g) {
  const int nno = g.getNoNodes();
  const SparseDS& t = *n2e_;
  std::vector<int> mark(static_cast<size_t>(nno) + 1, 0);
  int pass = 0; // marks of a row are pass * (nno + 1) + n, fresh in each of the two passes
  auto row = [&](int n, std::vector<int>& out, bool sorted) {
    if (n == 1)
      ++pass;
    // Unique to the row and pass, so mark never needs clearing. With nno = 4, row 3 uses 5 + 3 = 8
    // in the first pass and 10 + 3 = 13 in the second; the initial zero is never an id.
    const int id = pass * (nno + 1) + n;
    out.clear();
    // The node enters its row before its elements are searched, so a node that no element holds
    // still has a row of one.
    out.push_back(n);
    mark[static_cast<size_t>(n)] = id;
    for (int p = t.irow(n); p < t.irow(n + 1); ++p) {
      const int e = t.jcol(p), k = g.getNoNodesInElm(e);
      for (int i = 1; i <= k; ++i) {
        const int q = g.loc2glob(e, i);
        if (valid(q, nno) && mark[static_cast<size_t>(q)] != id) {
          mark[static_cast<size_t>(q)] = id;
          out.push_back(q);
        }
      }
    }
    if (sorted)
      std::sort(out.begin(), out.end());
  };
  fillRows(made(n2n_), nno, nno, row);
}

void NeighborFE::buildE2E(const GridFE& g, bool sidesOnly) {
  const int nel = g.getNoElms(), nno = g.getNoNodes(), nsd = g.getNoSpaceDim();
  // In one dimension a gathered element already shares the one node that nsd asks for, so no count
  // is needed.
  const bool filter = sidesOnly && nsd > 1;
  const SparseDS& t = *n2e_;
  std::vector<int> mark(static_cast<size_t>(nel) + 1, 0);
  std::vector<int> nodeMark(static_cast<size_t>(nno) + 1, 0);
  std::vector<int> gathered;
  int pass = 0; // marks of a row are pass * (nel + 1) + e, fresh in each of the two passes
  auto row = [&](int e, std::vector<int>& out, bool sorted) {
    if (e == 1)
      ++pass;
    const int id = pass * (nel + 1) + e;
    gathered.clear();
    // Marked but not gathered, which keeps e out of its own row.
    mark[static_cast<size_t>(e)] = id;
    const int k = g.getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i) {
      const int n = g.loc2glob(e, i);
      if (!valid(n, nno))
        continue;
      nodeMark[static_cast<size_t>(n)] = id;
      for (int p = t.irow(n); p < t.irow(n + 1); ++p) {
        const int f = t.jcol(p);
        if (mark[static_cast<size_t>(f)] != id) {
          mark[static_cast<size_t>(f)] = id;
          gathered.push_back(f);
        }
      }
    }
    if (sorted)
      std::sort(gathered.begin(), gathered.end());
    out.clear();
    // The filter also runs in the counting pass, since both passes must agree on the row length.
    // It keeps the order of gathered, so the row stays sorted.
    for (const int f : gathered) {
      if (filter) {
        int common = 0;
        const int kf = g.getNoNodesInElm(f);
        for (int i = 1; i <= kf; ++i) {
          const int n = g.loc2glob(f, i);
          common += valid(n, nno) && nodeMark[static_cast<size_t>(n)] == id;
        }
        // In a plane grid of quadrilaterals, a neighbour across an edge has 2 common nodes and
        // stays; one that touches only at a corner has 1 and is dropped.
        if (common < nsd)
          continue;
      }
      out.push_back(f);
    }
  };
  fillRows(made(e2e_), nel, nel, row);
}

void NeighborFE::init_GridFEAdB(GridFE& g) {
  CPUclock clock;
  clock.getInterval();
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  // nodeElms holds the plain incidences and becomes n2e. coupled starts out equal to it but is
  // handed to the grid for the constraints, and e2e is drawn from it.
  VecSimplest<SetDistinct_int> nodeElms(nno), nodeNodes(nno), coupled(nno), elmElms(nel);
  for (int e = 1; e <= nel; ++e) {
    const int k = g.getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i) {
      const int n = g.loc2glob(e, i);
      if (!valid(n, nno))
        continue;
      nodeElms(n).add(e);
      coupled(n).add(e);
    }
  }
  g.constraintCouplings(coupled, 1);
  for (int n = 1; n <= nno; ++n) {
    VecSimplest_int c;
    coupled(n).convert2vector(c);
    const int m = coupled(n).getNoMembers();
    // Elements that meet in one coupled set become neighbours of each other, so a set of 3
    // elements gives 6 additions and the work grows with the square of the set's size.
    for (int a = 1; a <= m; ++a)
      for (int b = 1; b <= m; ++b)
        if (a != b)
          elmElms(c(a)).add(c(b));
  }
  for (int n = 1; n <= nno; ++n)
    initCoupling(nodeNodes(n), nodeElms(n), g);
  g.constraintCouplings(nodeNodes, 2);
  // Rows in the order of the sets (the node sets are sorted).
  auto table = [](Handle_SparseDS& h, VecSimplest<SetDistinct_int>& sets, int ncols) {
    const int nrows = sets.size();
    std::vector<int> start(static_cast<size_t>(nrows) + 1, 0), cols;
    for (int r = 1; r <= nrows; ++r) {
      for (auto* p = sets(r).members.getHead(); p; p = p->next)
        cols.push_back(p->item);
      start[static_cast<size_t>(r)] = static_cast<int>(cols.size());
    }
    fillTable(made(h), nrows, ncols, start, cols);
  };
  table(n2e_, nodeElms, nel);
  table(n2n_, nodeNodes, nno);
  table(e2e_, elmElms, nel);
  sides_only = false;
  if (verbose > 0) {
    s_o->flush();
    s_o << "  NeighborFE::init_GridFEAdB: CPU time= " << clock.getInterval();
    const int alloc = QvListNodeCount<QvListInst<int>>::nitems_alloc;
    if (alloc > 1000)
      s_o << aform("      %d ints allocated, %d deallocated in list\n", alloc,
                   QvListNodeCount<QvListInst<int>>::nitems_dealloc);
  }
}

void NeighborFE::initCoupling(SetDistinct_int& nodeSet, SetDistinct_int& elmSet, GridFE& g) {
  for (auto* p = elmSet.members.getHead(); p; p = p->next) {
    const int e = p->item, k = g.getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i)
      nodeSet.add(g.loc2glob(e, i));
  }
  nodeSet.heapsort();
}

void NeighborFE::remove(bool n2e, bool n2n, bool e2e) {
  if (n2e)
    n2e_.detach();
  if (n2n)
    n2n_.detach();
  if (e2e) {
    e2e_.detach();
    sides_only = false;
  }
}

bool NeighborFE::ok() const {
  const char* where = "Neighbor::ok";
  bool good = true;
  // A table must exist before its own ok can be called. The checks go on after a problem, and a
  // table that init was told to leave out counts as one.
  auto check = [&](const Handle_SparseDS& h, const char* name, const char* call) {
    if (!h.ok()) {
      errorFP(where, "%s-handle is empty! You must create %s", name, name);
      good = false;
    } else if (!h->ok()) {
      errorFP(where, "%s is not ok", call);
      good = false;
    }
  };
  check(n2e_, "n2e", "n2e()");
  check(n2n_, "n2n", "n2n()");
  check(e2e_, "e2e", "e2e()");
  if (!good)
    errorFP(where, "You have probably forgotten to call init.");
  return good;
}

void NeighborFE::print(Os os) const {
  os << "Neighbor information of the finite element mesh:\n\n";
  // Either table of a pair can supply the size, so the heading survives the removal of one: n2e
  // has a row for every node and a column for every element.
  if (n2e_.ok() || n2n_.ok())
    os << "  Number of nodes = " << (n2e_.ok() ? n2e_->getNoRows() : n2n_->getNoRows()) << "\n";
  if (n2e_.ok() || e2e_.ok())
    os << "  Number of elements = " << (n2e_.ok() ? n2e_->getNoColumns() : e2e_->getNoRows())
       << "\n\n";
  auto rows = [&os](const SparseDS& t) {
    for (int r = 1; r <= t.getNoRows(); ++r) {
      os << "  (" << r << "):  ";
      for (int k = t.irow(r); k < t.irow(r + 1); ++k)
        os << " " << t.jcol(k);
      os << "\n";
    }
  };
  if (n2e_.ok()) {
    os << "\n  Nodes neighbor information:\n"
       << "    The columns contain:\n"
       << "      - node number;\n"
       << "      - a set of the numbers of the neighbor elements.\n"
       << "n2e#\n";
    rows(*n2e_);
  }
  if (n2n_.ok()) {
    os << "\n  Nodes neighbor information:\n"
       << "    The columns contain:\n"
       << "      - node number;\n"
       << "      - a set of the numbers of the node and its neighbor nodes.\n"
       << "n2n#\n";
    rows(*n2n_);
  }
  if (e2e_.ok()) {
    os << "\n  Elements neighbor information: \n"
       << "    The columns contain:\n"
       << "      - element number;\n"
       << "      - a set of the numbers of the neighbor elements.\n";
    if (sides_only)
      os << "    The neighbor elements contain nsd common nodes.\n";
    os << "e2e#\n";
    rows(*e2e_);
  }
  os << "\n";
}
