// Matrix parameters and sparsity patterns derived from a degree-of-freedom numbering.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bt/ArrayStorage.h"
#include "bt/CPUclock.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/QvList.h"
#include "bt/RunSettings.h"
#include "fem/DegFreeFE.h"
#include "fem/NeighborFE.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "templates/ArrayMemory.h"

namespace {

// The compressed rows of a pattern while it is built (zero-based starts, one-based columns).
struct Rows {
  std::vector<int> start{0};
  std::vector<int> cols;
};

// Moves finished rows into ds, sized rows x columns with exactly the entries as capacity.
void store(SparseDS& ds, const Rows& r, int ncols) {
  const int n = int(r.start.size()) - 1, nnz = int(r.cols.size());
  ds.redim(n, ncols, nnz);
  int* irow = ds.getIrowPtr0();
  for (int i = 0; i <= n; ++i)
    irow[i] = r.start[size_t(i)] + 1;
  if (nnz > 0)
    std::memcpy(ds.getJcolPtr0(), r.cols.data(), sizeof(int) * size_t(nnz));
  ds.getNoNonzeroes() = nnz;
}

// For every equation of `rows`, the elements in which it occurs (compressed, zero-based starts).
void equationElements(const DegFreeFE& rows, std::vector<int>& start, std::vector<int>& elms) {
  const int neq = rows.getTotalNoEqs(), nel = rows.grid().getNoElms();
  start.assign(size_t(neq) + 2, 0);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1, ni = rows.getNoEqsInElm(e); i <= ni; ++i) {
      const int r = rows.loc2globEqs(e, i);
      if (r >= 1 && r <= neq)
        ++start[size_t(r) + 1];
    }
  for (size_t k = 1; k < start.size(); ++k)
    start[k] += start[k - 1];
  elms.assign(size_t(start[size_t(neq) + 1]), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1, ni = rows.getNoEqsInElm(e); i <= ni; ++i) {
      const int r = rows.loc2globEqs(e, i);
      if (r >= 1 && r <= neq)
        elms[size_t(fill[size_t(r)]++)] = e;
    }
}

// Row r of the pattern: every unknown of `cols` in the elements of equation r, ascending. An
// element repeated in the list (several local equations on one row) is visited once.
void collectRows(const DegFreeFE& rows, const DegFreeFE& cols, Rows& out) {
  std::vector<int> start, elms;
  equationElements(rows, start, elms);
  const int neq = rows.getTotalNoEqs(), ndof = cols.getTotalNoDof();
  std::vector<int> mark(size_t(ndof) + 1, 0), seen(size_t(rows.grid().getNoElms()) + 1, 0);
  out.start.assign(1, 0);
  out.start.reserve(size_t(neq) + 1);
  out.cols.clear();
  for (int r = 1; r <= neq; ++r) {
    const size_t row0 = out.cols.size();
    for (int k = start[size_t(r)]; k < start[size_t(r) + 1]; ++k) {
      const int e = elms[size_t(k)];
      if (seen[size_t(e)] == r)
        continue;
      seen[size_t(e)] = r;
      for (int j = 1, nj = cols.getNoDofInElm(e); j <= nj; ++j) {
        const int c = cols.loc2glob(e, j);
        if (c >= 1 && c <= ndof && mark[size_t(c)] != r) {
          mark[size_t(c)] = r;
          out.cols.push_back(c);
        }
      }
    }
    std::sort(out.cols.begin() + long(row0), out.cols.end());
    out.start.push_back(int(out.cols.size()));
  }
}

// The node couplings of a grid with constraints: its neighbour tables, which add the couplings
// that eliminating the constrained nodes fills in.
void constrainedCouplingRows(const GridFE& g, Rows& out) {
  GridFE& grid = const_cast<GridFE&>(g); // the tables are the grid's cache
  grid.additionalInfo().initNeighbor(grid);
  const NeighborFE& nb = grid.additionalInfo().neighbors();
  out.start.assign(1, 0);
  out.cols.clear();
  VecSimplest_int row;
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    nb.couplings(n, row);
    const size_t row0 = out.cols.size();
    bool self = false;
    for (int k = 1; k <= row.size(); ++k) {
      out.cols.push_back(row(k));
      self = self || row(k) == n;
    }
    if (!self)
      out.cols.push_back(n);
    std::sort(out.cols.begin() + long(row0), out.cols.end());
    out.start.push_back(int(out.cols.size()));
  }
}

// The large integer tables of the builders.
using Table = std::vector<int, qv::ArrayAllocator<int>>;

// Sorts a row of columns in place: insertion sort for the few entries of a usual row.
void sortRow(int* a, int n) {
  if (n > 32) {
    std::sort(a, a + n);
    return;
  }
  for (int i = 1; i < n; ++i) {
    const int x = a[i];
    int j = i - 1;
    for (; j >= 0 && a[j] > x; --j)
      a[j + 1] = a[j];
    a[j + 1] = x;
  }
}

// The nodes of the elements straight from the grid's contiguous connectivity table.
class ElmNodes {
public:
  explicit ElmNodes(const GridFE& g)
      : g_(g), data_(g.getConnectivity().getData()), width_(g.getConnectivity().columns()),
        same_(g.allElmsOfSameType() && g.getNoElms() > 0 ? g.getNoNodesInElm(1) : 0) {}
  int count(int e) const { return same_ > 0 ? same_ : g_.getNoNodesInElm(e); }
  // The nodes of element e: [0, count(e)).
  const int* of(int e) const { return data_ + size_t(e - 1) * size_t(width_); }

private:
  const GridFE& g_;
  const int* data_;
  int width_, same_;
};

// The elements around every node of g (compressed lists, zero-based starts, nodes one-based).
void nodeElements(const GridFE& g, Table& start, Table& elms) {
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  const ElmNodes en(g);
  start.assign(size_t(nno) + 2, 0);
  for (int e = 1; e <= nel; ++e) {
    const int* nodes = en.of(e);
    for (int i = 0, ni = en.count(e); i < ni; ++i) {
      const int n = nodes[i];
      if (n >= 1 && n <= nno)
        ++start[size_t(n) + 1];
    }
  }
  for (size_t k = 1; k < start.size(); ++k)
    start[k] += start[k - 1];
  elms.resize(size_t(start[size_t(nno) + 1]));
  for (int e = 1; e <= nel; ++e) {
    const int* nodes = en.of(e);
    for (int i = 0, ni = en.count(e); i < ni; ++i) {
      const int n = nodes[i];
      if (n >= 1 && n <= nno)
        elms[size_t(start[size_t(n)]++)] = e;
    }
  }
  // The fill moved every start one list on: shift back.
  for (size_t k = size_t(nno) + 1; k > 0; --k)
    start[k] = start[k - 1];
  start[0] = 0;
}

// The nodes coupled to node n (itself first, then as met in its elements), each once, into
// out; mark(c) == n flags the nodes already taken. Returns their number.
template <class Out>
int nodeNeighbours(const GridFE& g, const ElmNodes& en, int n, const Table& start,
                   const Table& elms, Table& mark, Out out) {
  const int nno = g.getNoNodes();
  int count = 0;
  mark[size_t(n)] = n;
  out(count++, n);
  for (int k = start[size_t(n)]; k < start[size_t(n) + 1]; ++k) {
    const int e = elms[size_t(k)];
    const int* nodes = en.of(e);
    for (int i = 0, ni = en.count(e); i < ni; ++i) {
      const int c = nodes[i];
      if (c >= 1 && c <= nno && mark[size_t(c)] != n) {
        mark[size_t(c)] = n;
        out(count++, c);
      }
    }
  }
  return count;
}

// The pattern of a grid without constraints and m unknowns per node (node n owns rows and
// columns (n-1)m+1..nm), written into ds with ncols columns: one pass over the elements of every
// node gathers its coupled nodes, ascending, then each node's m rows are written from them.
void nodalPattern(const GridFE& g, int m, int ncols, SparseDS& ds) {
  const int nno = g.getNoNodes();
  const ElmNodes en(g);
  Table start, elms;
  nodeElements(g, start, elms);
  Table mark(size_t(nno) + 1, 0), first(size_t(nno) + 1, 0), nodes;
  nodes.reserve(elms.size() + size_t(nno)); // a node has at most one neighbour more than elements
  for (int n = 1; n <= nno; ++n) {
    const size_t at = nodes.size();
    first[size_t(n - 1)] = int(at);
    nodeNeighbours(g, en, n, start, elms, mark, [&nodes](int, int c) { nodes.push_back(c); });
    sortRow(nodes.data() + at, int(nodes.size() - at));
  }
  first[size_t(nno)] = int(nodes.size());
  ds.redim(nno * m, ncols, int(long(nodes.size()) * m * m));
  int* irow = ds.getIrowPtr0();
  int* jcol = ds.getJcolPtr0();
  int pos = 0; // zero-based
  for (int n = 1; n <= nno; ++n)
    for (int t = 1; t <= m; ++t) {
      irow[(n - 1) * m + t - 1] = pos + 1;
      for (int k = first[size_t(n - 1)]; k < first[size_t(n)]; ++k)
        for (int j = 1; j <= m; ++j)
          jcol[pos++] = (nodes[size_t(k)] - 1) * m + j;
    }
  irow[nno * m] = pos + 1;
  ds.getNoNonzeroes() = pos;
}

void printSmallPattern(const SparseDS& ds) {
  if (ds.getNoRows() <= 29)
    ds.print(s_o, nullptr, 3);
}

// The verbose trailer of the pattern builders.
void reportBuild(const char* description, double seconds, int list_line_level) {
  if (verbose > 1)
    s_o << "  makeSparsityPattern computed by the " << description
        << " algorithm: CPU time=" << seconds << "\n";
  if (verbose > 2)
    arrayMemoryReport("Matrix/vector allocation statistics right after\nthe makeSparsityPattern "
                      "function");
  if (verbose > list_line_level) {
    const int alloc = QvListNodeCount<QvListInst<int>>::nitems_alloc;
    if (alloc > 1000)
      s_o << aform("  List-handling: %d ints allocated, %d deallocated\n", alloc,
                   QvListNodeCount<QvListInst<int>>::nitems_dealloc);
  }
  if (verbose > 1)
    s_o->flush();
}

} // namespace

// ------------------------------------------------------------------ sorting

void sortd(VecSimple_int& v, int& n) {
  if (n <= 0) {
    n = 0;
    return;
  }
  int* a = v.getPtr0();
  sortRow(a, n);
  n = int(std::unique(a, a + n) - a);
}

// ------------------------------------------------------------------ the algorithms

void makeSparsityPatternStaticVersion(SparseDS& ds, const DegFreeFE& dof) {
  const char* where = "makeSparsityPattern";
  const int m = dof.getNoDofPerNode();
  if (m == 0)
    fatalerrorFP(where, "const dof per node is required!");
  const GridFE& g = dof.grid();
  const int nsd = g.getNoSpaceDim(), nno = g.getNoNodes(), nel = g.getNoElms();
  int max_elms = (1 << (2 * nsd - 1)) + 16, per_row = m;
  for (int d = 0; d < nsd; ++d)
    per_row *= 5;
  if (nel > 0 && g.isLattice()) {
    const String& tp = g.getElmType(1);
    if (!(tp.contains(String("ElmT")) && !tp.contains(String("ElmTensor")))) {
      max_elms = 1 << nsd;
      per_row = m;
      for (int d = 0; d < nsd; ++d)
        per_row *= 3;
    }
  }
  const int ndof = dof.getTotalNoDof();
  const int capacity = per_row * ndof;
  ds.redim(ndof, ndof, capacity);

  // Node-to-element table of fixed width; a full node does not record further elements.
  MatSimple_int n2e(nno, max_elms);
  n2e.fill(0);
  std::vector<int> used(size_t(nno) + 1, 0);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1, ni = g.getNoNodesInElm(e); i <= ni; ++i) {
      const int n = g.loc2glob(e, i);
      if (used[size_t(n)] == max_elms) {
        errorFP("DegFreeFE::makeSparsityPattern",
                "max_neighbors (=%d) is too small, recompile with a larger value", max_elms);
        continue;
      }
      n2e(n, ++used[size_t(n)]) = e;
    }

  // Coupling list of at most 300 nodes: later couplings of a node beyond it are dropped after
  // the report, and nothing is written past the capacity of ds.
  constexpr int max_couplings = 300;
  VecSimple_int list(max_couplings);
  int pos = 1;
  bool full = false;
  for (int n = 1; n <= nno; ++n)
    for (int t = 1; t <= m; ++t) {
      int count = 0;
      bool too_many = false;
      for (int s = 1; s <= used[size_t(n)] && !too_many; ++s) {
        const int e = n2e(n, s);
        for (int i = 1, ni = g.getNoNodesInElm(e); i <= ni; ++i) {
          if (count == max_couplings) {
            errorFP(where, "too many couplings");
            too_many = true;
            break;
          }
          list(++count) = g.loc2glob(e, i);
        }
      }
      sortd(list, count);
      ds.irow((n - 1) * m + t) = pos;
      for (int k = 1; k <= count && !full; ++k)
        for (int j = 1; j <= m; ++j) {
          if (pos > capacity) {
            errorFP(where, "ds.jcol is too short (=%d)", capacity);
            full = true;
            break;
          }
          ds.jcol(pos++) = (list(k) - 1) * m + j;
        }
    }
  ds.irow(ndof + 1) = pos;
  ds.getNoNonzeroes() = pos - 1;
}

void makeSparsityPatternGeneral(SparseDS& ds, const DegFreeFE& dof) {
  const char* where = "makeSparsityPatternGeneral";
  if (!dof.specialNumbering())
    fatalerrorFP("makeSparsityPattern", "special numbering in DegFreeFE is required");
  const int m = dof.getNoDofPerNode();
  if (m == 0) {
    errorFP(where, "Variable d.o.f. at nodes not impl.");
    return;
  }
  const GridFE& g = dof.grid();
  if (g.getNoConstraints() == 0) {
    nodalPattern(g, m, dof.getTotalNoDof(), ds);
  } else {
    Rows nodes;
    constrainedCouplingRows(g, nodes);
    Rows r;
    const int nno = g.getNoNodes();
    r.cols.reserve(nodes.cols.size() * size_t(m) * size_t(m));
    r.start.reserve(size_t(nno) * size_t(m) + 1);
    for (int k = 1; k <= nno; ++k)
      for (int t = 1; t <= m; ++t) {
        for (int p = nodes.start[size_t(k) - 1]; p < nodes.start[size_t(k)]; ++p)
          for (int j = 1; j <= m; ++j)
            r.cols.push_back((nodes.cols[size_t(p)] - 1) * m + j);
        r.start.push_back(int(r.cols.size()));
      }
    store(ds, r, dof.getTotalNoDof());
  }
  if (ds.getNoRows() != dof.getTotalNoDof() || !ds.ok())
    errorFP(where, "SparseDS is not ok. Probably bug in the algorithm.");
  else if (!ds.computeDiagonal())
    errorFP(where, "No diagonal in SparseDS.");
}

void makeSparsityPatternGeneralSlow(SparseDS& ds, const DegFreeFE& dof) {
  Rows r;
  collectRows(dof, dof, r);
  store(ds, r, dof.getTotalNoDof());
  if (verbose > 1)
    printSmallPattern(ds);
}

void makeSparsityPatternGeneralSlow(SparseDS& ds, const DegFreeFE& rows, const DegFreeFE& columns) {
  Rows r;
  collectRows(rows, columns, r);
  store(ds, r, columns.getTotalNoDof());
  printSmallPattern(ds);
}

void makeSparsityPattern(SparseDS& ds, const DegFreeFE& dof) {
  CPUclock clock;
  String alg;
  global_menu.initFromCommandLineArg("-sparsity_pattern_algorithm", alg, "list");
  const bool adaptive = String(dof.grid().getInfo()) == "GridFEAdB";
  const char* description = nullptr;
  if (alg == "static" && !adaptive) {
    description = "static (F77-style)";
    makeSparsityPatternStaticVersion(ds, dof);
  } else if (alg == "list" || adaptive) {
    if (dof.specialNumbering()) {
      description = "fast array-based";
      makeSparsityPatternGeneral(ds, dof);
    } else {
      description = "list-based very general";
      makeSparsityPatternGeneralSlow(ds, dof);
    }
  } else {
    errorFP("makeSparsityPattern(SparseDS&,DegFreeFE&)",
            "when specifying -sparsity_pattern_algorithm on the command line,\nuse \"static\" or "
            "\"list\", not \"%s\"",
            alg.c_str());
    return;
  }
  reportBuild(description, clock.getInterval(), 2);
}

void makeSparsityPattern(SparseDS& ds, const DegFreeFE& rows, const DegFreeFE& columns) {
  CPUclock clock;
  String alg;
  global_menu.initFromCommandLineArg("-sparsity_pattern_algorithm", alg, "list");
  // Constraints between the nodes of one numbering couple what the elements alone do not.
  if (&rows == &columns && rows.specialNumbering() && rows.grid().getNoConstraints() != 0)
    makeSparsityPatternGeneral(ds, rows);
  else
    makeSparsityPatternGeneralSlow(ds, rows, columns);
  reportBuild(alg.c_str(), clock.getInterval(), 1);
}

void makeSparsityPattern(VecSort_int& offsets, int& count, const DegFreeFE& dof) {
  const char* where = "makeSparsityPattern";
  const int m = dof.getNoDofPerNode();
  count = 0;
  if (m == 0) {
    errorFP(where, "Variable d.o.f. at nodes not impl.");
    return;
  }
  const GridFE& g = dof.grid();
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  // The elements of each node, however many share it: counted, then listed.
  std::vector<std::size_t> first(size_t(nno) + 2, 0);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1, ni = g.getNoNodesInElm(e); i <= ni; ++i)
      ++first[size_t(g.loc2glob(e, i)) + 1];
  for (int n = 1; n <= nno + 1; ++n)
    first[size_t(n)] += first[size_t(n) - 1];
  std::vector<int> n2e(first[size_t(nno) + 1]);
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (int e = 1; e <= nel; ++e)
      for (int i = 1, ni = g.getNoNodesInElm(e); i <= ni; ++i)
        n2e[next[size_t(g.loc2glob(e, i))]++] = e;
  }
  // Offsets (c-1)m + j - ((n-1)m + t) lie in [-(nno m), nno m]: a mark per possible offset.
  const long span = long(nno) * m;
  std::vector<char> seen(size_t(2 * span + 1), 0);
  for (int n = 1; n <= nno; ++n)
    for (std::size_t s = first[size_t(n)]; s < first[size_t(n) + 1]; ++s) {
      const int e = n2e[s];
      for (int i = 1, ni = g.getNoNodesInElm(e); i <= ni; ++i) {
        const long c = g.loc2glob(e, i);
        for (int t = 1; t <= m; ++t)
          for (int j = 1; j <= m; ++j)
            seen[size_t((c - 1) * m + j - ((n - 1) * long(m) + t) + span)] = 1;
      }
    }
  for (long k = 0; k <= 2 * span; ++k)
    count += seen[size_t(k)];
  offsets.redim(count);
  int p = 0;
  for (long k = 0; k <= 2 * span; ++k)
    if (seen[size_t(k)])
      offsets(++p) = int(k - span);
}

// ------------------------------------------------------------------ matrix parameters

namespace {

inline void mix(unsigned long long& h, long long x) {
  h = (h ^ static_cast<unsigned long long>(x)) * 0x100000001b3ULL;
}

// The elements of g: connectivity and node counts.
unsigned long long gridHash(const GridFE& g) {
  unsigned long long h = 0xcbf29ce484222325ULL;
  const MatSimple_int& c = g.getConnectivity();
  mix(h, g.getNoNodes());
  mix(h, c.rows());
  mix(h, c.columns());
  const int* p = c.getData();
  for (long k = 0, n = long(c.rows()) * c.columns(); p && k < n; ++k)
    mix(h, p[k]);
  if (!g.allElmsOfSameType())
    for (int e = 1; e <= g.getNoElms(); ++e)
      mix(h, g.getNoNodesInElm(e));
  return h;
}

unsigned long long patternHash(const SparseDS& ds) {
  unsigned long long h = 0xcbf29ce484222325ULL;
  mix(h, ds.getNoRows());
  mix(h, ds.getNoColumns());
  mix(h, ds.getNoNonzeroes());
  mix(h, ds.maxNonZeroes());
  if (ds.getNoRows() > 0 && ds.getIrowPtr0())
    for (int i = 0; i <= ds.getNoRows(); ++i)
      mix(h, ds.getIrowPtr0()[i]);
  if (ds.jcolLength() > 0)
    for (int k = 0; k < ds.getNoNonzeroes() && k < ds.jcolLength(); ++k)
      mix(h, ds.getJcolPtr0()[k]);
  return h;
}

} // namespace

void DegFreeFE::updateMatrixPrm(Matrix_prm_double& prm) {
  pattern_kept = false;
  prm.nrows = getTotalNoEqs();
  prm.ncolumns = getTotalNoDof();
  prm.space_dim = grid().getNoSpaceDim();
  if (!prm.sparse_adrs.ok())
    prm.sparse_adrs.rebind(new SparseDS());
  const String& st = prm.storage;
  if (st == "MatStructSparse") {
    makeSparsityPattern(prm.offsets, prm.no_of_diagonals, *this);
  } else if (st.contains(String("Sparse"))) {
    SparseDS& ds = *prm.sparse_adrs;
    PatternKey key;
    key.ds = &ds;
    key.stamp = stamp;
    key.grid = gridHash(grid());
    global_menu.initFromCommandLineArg("-sparsity_pattern_algorithm", key.algorithm, "list");
    key.pattern = pattern_key.ds == &ds ? patternHash(ds) : 0;
    pattern_kept = key == pattern_key;
    if (!pattern_kept) {
      makeSparsityPattern(ds, *this);
      key.pattern = patternHash(ds);
      const bool known = key.algorithm == "static" || key.algorithm == "list";
      pattern_key = known ? key : PatternKey(); // a refused option is reported every time
    }
  } else if (st == "MatBand") {
    prm.bandwidth = getHalfBandwidth();
    if (advice > 0 && prm.nrows > 300 && prm.bandwidth > prm.nrows / 2) {
      s_o << "\nADVICE from DegFreeFE:\n"
          << "You work with a banded matrix with an unreasonable large\n"
          << "bandwidth=" << 2 * prm.bandwidth - 1 << ", while the number of unknowns is "
          << prm.nrows << "\nTo save memory and solution time, either use a bandwidth\n"
          << "reduction algorithm, see base class RenumUnknonws,\n"
          << "or switch to a sparse matrix storage format and a solver\n"
          << "that allows sparse matrices (invoke the LinEqAdmFE submenu\n"
          << "to change the matrix format).\n\n";
    }
  } else if (st == "MatEBE") {
    const GridFE& g = grid();
    const bool same = g.allElmsOfSameType();
    if (!same)
      errorFP("DegFreeFE:: updateMatrixPrm",
              "In the present version all elements have to be of the same type");
    prm.ebe_rows = getTotalNoEqs();
    prm.ebe_columns = getTotalNoDof();
    prm.ebe_elements = g.getNoElms();
    prm.ebe_block_rows = g.getNoElms() > 0 ? getNoEqsInElm(1) : 0;
    prm.ebe_block_columns = g.getNoElms() > 0 ? getNoDofInElm(1) : 0;
    prm.ebe_flag = same;
  }
}
