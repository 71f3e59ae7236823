// The hanging-node constraints of a box-element generation: the test of whether a node hangs
// on an element, the nesting down to unconstrained nodes, the equation form, and what the
// constraints do to sparsity patterns, assembled systems, fields and bandwidths.
#include <algorithm>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "datastruct/constraintModification.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldFE.h"
#include "multilevel/grid/MLGridFEAdB.h"

namespace {
// Adds v to the list unless it is there.
void addUnique(std::vector<int>& list, int v) {
  if (std::find(list.begin(), list.end(), v) == list.end())
    list.push_back(v);
}

// The members of a set, in list order.
std::vector<int> members(const SetDistinct_int& s) {
  std::vector<int> v;
  v.reserve(static_cast<size_t>(s.getNoMembers()));
  for (auto* p = s.members.getHead(); p; p = p->next)
    v.push_back(p->item);
  return v;
}

bool constraintHangs(const std::vector<int>& cols, int node, int elm, const MLGridFEAdB& grid,
                     int depth);
} // namespace

// Gives the parents as first found, not the nested ones in constraints. Node n must be
// constrained, since constraintIndex is followed without a test.
void MLGridFEAdB::getActiveColumns(const int& n, VecSimple_int& v) const {
  v = constraintInfo(constraintIndex(n)).unknowns;
}

void MLGridFEAdB::getColumnValues(const int& n, VecSimple_double& v) const {
  v = constraintInfo(constraintIndex(n)).coeff;
}

// Subtracts one for each constrained node numbered below n: with nodes 3 and 7 constrained, 8
// becomes 6 and 5 becomes 4. The result is distinct only for unconstrained nodes, as 3 and 4 both
// give 3 here. n itself is not altered.
int MLGridFEAdB::reducedNodeNumber(int& n) const {
  int r = n;
  for (int k = 1; k <= noConstraints && k <= constraints.size(); ++k)
    if (constraints(k).dep_unknown < n)
      --r;
  return r;
}

bool MLGridFEAdB::ConstraintFromCheckList(const VecSimple_int& cols, const int& count,
                                          const int& node, const int& elm,
                                          const MLGridFEAdB& grid) {
  std::vector<int> c;
  for (int q = 1; q <= count && q <= cols.size(); ++q)
    c.push_back(cols(q));
  return constraintHangs(c, node, elm, grid, 0);
}

namespace {
// Whether node hangs on element elm with the coarse side cols; constrained parents (of a
// refined previous grid) are replaced by their own parents, highest generation first.
bool constraintHangs(const std::vector<int>& cols, int node, int elm, const MLGridFEAdB& grid,
                     int depth) {
  const int nnoG = grid.getNoNodes();
  auto constrained = [&](int c) { return c >= 1 && c <= nnoG && grid.constrainedNode(c); };
  bool allFree = true;
  if (grid.getPreviousRefined())
    for (int c : cols)
      if (constrained(c))
        allFree = false;
  const int m = grid.getNoNodesInElm(elm);
  bool found = static_cast<int>(cols.size()) <= m;
  bool containsNode = false;
  for (int i = 1; i <= m; ++i)
    if (grid.loc2glob(elm, i) == node)
      containsNode = true;
  for (size_t q = 0; q < cols.size() && found; ++q) {
    bool hit = false;
    for (int i = 1; i <= m && !hit; ++i)
      hit = grid.loc2glob(elm, i) == cols[q];
    found = hit;
  }
  // An element that has the whole side and also the node shares that node, so it does not hang
  // there.
  if (found && !containsNode)
    return true;
  // Without constrained columns another pass would only repeat this list. The depth limit ends the
  // recursion if records refer to one another in a circle.
  if (allFree || depth > 64)
    return false;
  int maxLevel = 0;
  for (int c : cols)
    if (constrained(c))
      maxLevel = std::max(maxLevel, grid.getLevel(c));
  std::vector<int> next;
  for (int c : cols) {
    // Only columns of the highest level are replaced; lower ones wait for a later call, where a
    // parent brought in now may coincide with them. For columns (5,9) with 9 constrained by 5 and
    // 12, the next list is (5,12), as addUnique drops the second 5.
    if (constrained(c) && grid.getLevel(c) == maxLevel) {
      const MLGrid2Constraint r = grid.getEqnInfoFromIndex(grid.getIndex(c));
      for (int t = 1; t <= r.noParents; ++t)
        addUnique(next, r.unknowns(t));
    } else {
      addUnique(next, c);
    }
  }
  return constraintHangs(next, node, elm, grid, depth + 1);
}
} // namespace

// Callers repeat this until it returns false. Take x5 = 0.5 x2 + 0.5 x7 with x7 = 0.5 x2 + 0.5 x9:
// column 2 enters with 0.5, then unpacking 7 adds 0.25 to it and brings in 9 with 0.25, so the
// lists become (2,9) and (0.75,0.25) with count 2.
bool MLGridFEAdB::unpackHighestLevel(int& node, int& count, VecSimple_int& cols,
                                     VecSimple_double& coefs) {
  const char* where = "MLGridFEAdB::unpackHighestLevel";
  if (!gridBuilt) {
    errorFP(where, "The routine makeRefinedGrid must be called prior to this one");
    return false;
  }
  if (cols.size() != nno)
    errorFP(where, "The lists are supposed to be of size nno!");
  count = std::min(count, std::min(cols.size(), coefs.size()));
  auto constrained = [&](int c) { return c >= 1 && c <= nno && c != node && constrainedNode(c); };
  // Zero stands for no constrained column, so constraint records have to carry a level of at least
  // 1 to be unpacked.
  int maxLevel = 0;
  for (int q = 1; q <= count; ++q)
    if (constrained(cols(q)))
      maxLevel = std::max(maxLevel, getLevel(cols(q)));
  if (maxLevel == 0)
    return false;
  std::vector<std::pair<int, double>> next;
  auto merge = [&](int u, double a) {
    for (auto& p : next)
      if (p.first == u) {
        p.second += a;
        return;
      }
    next.emplace_back(u, a);
  };
  for (int q = 1; q <= count; ++q) {
    const int c = cols(q);
    if (constrained(c) && getLevel(c) == maxLevel) {
      const MLGrid2Constraint& r = constraintInfo(constraintIndex(c));
      for (int t = 1; t <= r.noParents; ++t)
        merge(r.unknowns(t), r.coeff(t) * coefs(q));
    } else {
      merge(c, coefs(q));
    }
  }
  const int len = static_cast<int>(next.size());
  if (len > cols.size()) {
    cols.redim(len);
    coefs.redim(len);
  }
  // count, not the list size, tells how many entries are valid; those beyond it keep old values.
  count = len;
  for (int q = 1; q <= len; ++q) {
    cols(q) = next[static_cast<size_t>(q - 1)].first;
    coefs(q) = next[static_cast<size_t>(q - 1)].second;
  }
  return true;
}

// Works on a copy, so the record in constraintInfo keeps its direct parents. In the result
// noParents counts the nested columns, while parentNodes is carried over untouched and must not be
// read together with it.
MLGrid2Constraint MLGridFEAdB::nestConstraints(const int& i) {
  MLGrid2Constraint r = constraintInfo(i);
  VecSimple_int cols(nno);
  VecSimple_double coefs(nno);
  cols.fill(0);
  coefs.fill(0.0);
  int count = std::min(r.noParents, nno);
  for (int q = 1; q <= count; ++q) {
    cols(q) = r.unknowns(q);
    coefs(q) = r.coeff(q);
  }
  int node = r.dep_unknown;
  int k = 1;
  // k ends as one more than the number of passes that replaced something. Reaching 1000 is taken
  // as a sign that the constraints never resolve to unconstrained nodes, and is fatal.
  while (k <= 1000 && unpackHighestLevel(node, count, cols, coefs))
    ++k;
  if (k >= 1000)
    fatalerrorFP("MLGridFEAdB::nestConstraints ",
                 "%d levels in unpackHighestLevel indicates an error!", k);
  r.noParents = count;
  r.unknowns.redim(count);
  r.coeff.redim(count);
  for (int q = 1; q <= count; ++q) {
    r.unknowns(q) = cols(q);
    r.coeff(q) = coefs(q);
  }
  return r;
}

// Moves the dependent node into the sum with coefficient -1, in front of the first larger column:
// x5 = 0.75 x2 + 0.25 x9 gives unknowns (2,5,9) and coefficients (0.75,-1,0.25). Nothing is sorted
// here, so the columns of c must already come in ascending order.
LinEqConstraint MLGridFEAdB::makeLinEqConstraint(const MLGrid2Constraint& c) {
  LinEqConstraint e;
  e.dep_unknown = c.dep_unknown;
  e.rhs_value = c.rhs_value;
  e.unknowns.redim(c.noParents + 1);
  e.coeff.redim(c.noParents + 1);
  int pos = 0;
  bool placed = false;
  auto put = [&](int u, double a) {
    ++pos;
    e.unknowns(pos) = u;
    e.coeff(pos) = a;
  };
  for (int j = 1; j <= c.noParents; ++j) {
    if (!placed && c.dep_unknown < c.unknowns(j)) {
      put(c.dep_unknown, -1.0);
      placed = true;
    }
    put(c.unknowns(j), c.coeff(j));
  }
  if (!placed)
    put(c.dep_unknown, -1.0);
  return e;
}

// With array_no 1 the sets hold elements by node, and a constrained node also gets those in n2e.
// With 2 they hold node couplings, which are widened by each constraint and sorted once at the
// end.
void MLGridFEAdB::constraintCouplings(VecSimplest_SetDistinct_int& sets, int array_no) {
  if (level == 0)
    return;
  if (array_no == 1) {
    if (getNoRefElms() == 0)
      return;
    for (int i = 1; i <= nno && i <= sets.size(); ++i) {
      if (!constrainedNode(i))
        continue;
      if (n2e(i).getNoMembers() == 0)
        errorFP("MLGridFEAdB:: constraintCouplings",
                "n2e. node %d is constrained but element set is empty!", i);
      for (int el : members(n2e(i)))
        sets(i).add(el);
    }
  } else if (array_no == 2) {
    for (int k = 1; k <= constraints.size(); ++k) {
      colCouplings(constraints(k), sets);
      rowCouplings(constraints(k), sets);
    }
    for (int i = 1; i <= nno && i <= sets.size(); ++i)
      sets(i).heapsort();
  } else {
    errorFP("MLGridFEAdB::constraint", "The array_no =1 or 2 must be given!");
  }
}

void MLGridFEAdB::colCouplings(LinEqConstraint& c, VecSimplest_SetDistinct_int& sets) {
  const int h = c.dep_unknown;
  if (h < 1 || h > sets.size())
    return;
  // A copy is taken because sets(h) may be among the sets that grow in the loop.
  const std::vector<int> around = members(sets(h));
  for (int j = 1; j <= c.unknowns.size(); ++j)
    for (int w : around)
      if (w >= 1 && w <= sets.size())
        sets(w).add(c.unknowns(j));
}

// Rows of the constraint's nodes get the couplings of the constrained node. After colCouplings
// those already include the parents if h is coupled to itself, so the parents also couple to one
// another.
void MLGridFEAdB::rowCouplings(LinEqConstraint& c, VecSimplest_SetDistinct_int& sets) {
  const int h = c.dep_unknown;
  if (h < 1 || h > sets.size())
    return;
  const std::vector<int> around = members(sets(h));
  for (int j = 1; j <= c.unknowns.size(); ++j) {
    const int u = c.unknowns(j);
    if (u < 1 || u > sets.size())
      continue;
    for (int w : around)
      sets(u).add(w);
  }
  for (int j = 1; j <= c.unknowns.size(); ++j)
    sets(h).add(c.unknowns(j));
}

void MLGridFEAdB::modify4constraints(DegFreeFE& dof, Matrix_double& A, Vector_double& b) {
  if (getNoConstraints() <= 0)
    return;
  if (dof.getNoDofPerNode() != 1)
    fatalerrorFP("MLGridFEAdB::modify4constraints",
                 "MLGridFEAdB can only work with 1 unknown per node, here you have %d.\nUse class "
                 "MLGridFEAdT instead until the problem is fixed.",
                 dof.getNoDofPerNode());
  essBCflags.redim(dof.getTotalNoDof());
  dof.getEssBC(essBCflags);
  constraintModification(constraints, b, essBCflags, A);
}

// Solves each equation for its constrained node. With unknowns (2,5,9), coefficients
// (0.75,-1,0.25), right-hand side 0, v(2) = 4 and v(9) = 8, value is 0 - 3 - 2 = -5 and v(5) = -5
// / -1 = 5. Nested equations read no other constrained value, so their order does not matter.
void MLGridFEAdB::fillConstraints(Vec_double& v) {
  if (!gridBuilt)
    errorFP("MLGridFEAdB::fillConstraints", "grid must be build prior to this call!");
  if (v.size() != nno)
    errorFP("MLGridFEAdB:: fillConstraints", "v has size %d, grid has size %d", v.size(), nno);
  const int len = v.size();
  for (int k = 1; k <= getNoConstraints() && k <= constraints.size(); ++k) {
    const LinEqConstraint& c = constraints(k);
    const int h = c.dep_unknown;
    if (h < 1 || h > len)
      continue;
    double value = c.rhs_value, d = -99999;
    for (int j = 1; j <= c.unknowns.size(); ++j) {
      const int u = c.unknowns(j);
      if (u == h)
        d = c.coeff(j);
      else if (u >= 1 && u <= len)
        value -= c.coeff(j) * v(u);
    }
    if (d == -99999) {
      errorFP("MLGridFEAdB:: fillConstraints", "The constraint eq.%d lacks the constrained node",
              h);
      continue;
    }
    v(h) = value / d;
  }
}

void MLGridFEAdB::modifyField4constraints(FieldFE& f) {
  GridFE& g = f.grid();
  if (g.getNoConstraints() <= 0)
    return;
  if (g.getNoConstraints() != getNoConstraints())
    errorFP("MLGridFEAdB::modifyField4Constraints",
            "The grid used in the call is not compatible with\nthe grid associated with the field "
            "argument.");
  fillConstraints(f.values());
}

// An element spanning nodes 3 to 10 needs 10 - 3 + 1 = 8, diagonal included. Nodes of the
// constraints count too, because their couplings reach beyond the element. constraintIndex must
// number constraints and constraintInfo alike.
int MLGridFEAdB::calcBandwidth() const {
  int best = 0;
  for (int e = 1; e <= nel; ++e) {
    int lo = nno, hi = 0;
    for (int i = 1; i <= getNoNodesInElm(e); ++i) {
      const int j = loc2glob(e, i);
      lo = std::min(lo, j);
      hi = std::max(hi, j);
      if (level != 0 && constrainedNode(j)) {
        const LinEqConstraint& c = constraints(constraintIndex(j));
        for (int t = 1; t <= c.unknowns.size(); ++t) {
          lo = std::min(lo, c.unknowns(t));
          hi = std::max(hi, c.unknowns(t));
        }
      }
    }
    best = std::max(best, hi - lo + 1);
  }
  return best;
}

int MLGridFEAdB::calcReducedSystemBandwidth() const {
  // Taken by value because reducedNodeNumber wants a non-const reference. Each call scans the
  // constraints.
  auto reduced = [&](int m) { return reducedNodeNumber(m); };
  int best = 0;
  for (int e = 1; e <= nel; ++e) {
    int lo = nno, hi = 0;
    for (int i = 1; i <= getNoNodesInElm(e); ++i) {
      const int j = loc2glob(e, i);
      if (level != 0 && constrainedNode(j)) {
        const LinEqConstraint& c = constraints(constraintIndex(j));
        for (int t = 1; t <= c.unknowns.size(); ++t) {
          lo = std::min(lo, reduced(c.unknowns(t)));
          hi = std::max(hi, reduced(c.unknowns(t)));
        }
      } else {
        lo = std::min(lo, reduced(j));
        hi = std::max(hi, reduced(j));
      }
    }
    best = std::max(best, hi - lo + 1);
  }
  return best;
}
