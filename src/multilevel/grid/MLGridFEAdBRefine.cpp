// The refinement of a box-element generation: marked elements of the previous grid cut into
// partition^d elements of the same type, the others carried over, coinciding nodes merged, the
// hanging nodes found and their constraints nested.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/Is_String.h"
#include "fem/FiniteElement.h"
#include "fem/NeighborFE.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "multilevel/hidden/TemporaryMLGridFEAdB.h"
#include "prep/PreproBox.h"

// --- the working grid

TemporaryMLGridFEAdB::TemporaryMLGridFEAdB(GridFE& prev, MLGridFEAdB& target, MLGridFEAdB& prevML)
    : MLGridFEAdB(TemporaryTag{}, prev) {
  previousMLGrid.rebind(prevML);
  previousGrid.rebind(prev);
  refined_elms.redim(prev.getNoElms());
  refined_elms.fill(0);
  gridBuilt = true;
  previousRefined = target.getPreviousRefined();
  level = target.getLevel();
  rememberOrigGrid = false;
}

// Copying is refused at run time: the base is still constructed because the language demands it,
// with a const_cast since that constructor takes a non-const grid, and then the fatal error points
// at an argument passed by value.
TemporaryMLGridFEAdB::TemporaryMLGridFEAdB(const TemporaryMLGridFEAdB& t)
    : MLGridFEAdB(TemporaryTag{}, const_cast<TemporaryMLGridFEAdB&>(t)) {
  fatalerrorFP(aform("%s::copy-constructor", "TemporaryMLGridFEAdB").c_str(),
               "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some "
               "function?");
}

// N and E are upper bounds, since shared nodes are not yet merged; the real counts grow through
// incNno and incNel during the element loop. Element numbers start at 1, hence the extra unused
// slot in newNodesInElm.
void TemporaryMLGridFEAdB::prepare(int nsdT, int N, int E, int nneT, int nbind, bool oneMat,
                                   const String& type) {
  redim(nsdT, N, E, nneT, nbind, nneT, oneMat);
  setElmType(type);
  constrainedNodes.redim(N);
  constrainedNodes.fill(0);
  constraintIndex.redim(N);
  constraintIndex.fill(0);
  constraintInfo.makeNew(N);
  n2e.makeNew(N);
  recordLength = nneT;
  newNodesInElm.assign(static_cast<size_t>(previousGrid->getNoElms()) + 1, {});
  reset();
}

// Empties the record of node n, with room for one parent per element node, and marks n
// provisionally. Records are indexed by node number here, and the mark is settled only by the last
// pass over the candidates in makeRefinedGrid.
void TemporaryMLGridFEAdB::startCandidate(int n) {
  MLGrid2Constraint& r = constraintInfo(n);
  r.unknowns.redim(recordLength);
  r.coeff.redim(recordLength);
  r.parentNodes.redim(recordLength);
  r.unknowns.fill(0);
  r.coeff.fill(0.0);
  r.parentNodes.fill(0);
  r.dep_unknown = 0;
  r.noParents = 0;
  r.rhs_value = 0.0;
  r.level = level;
  constrainedNodes(n) = 1;
}

// Looks for a node already made at x, comparing only with nodes created from the elements that the
// neighbour list gives for e. The neighbour table must therefore exist before the element loop
// starts. Returns true and leaves node alone when there is no match; otherwise node gets the
// existing number and the caller must not add another.
bool TemporaryMLGridFEAdB::newNode(const Ptv0ddouble& x, const int& e, int& node) const {
  VecSimplest_int list;
  previousGrid->additionalInfo().neighbors().element(e, list);
  for (int i = 1; i <= list.size(); ++i) {
    for (int m : newNodesInElm[static_cast<size_t>(list(i))]) {
      bool same = true;
      for (int d = 1; d <= nsd && same; ++d)
        same = eq(getCoor(m, d), x(d), comparison_tolerance);
      if (same) {
        node = m;
        return false;
      }
    }
  }
  return true;
}

bool TemporaryMLGridFEAdB::detectConstraint(const int& node) {
  const MLGrid2Constraint& r = constraintInfo(constraintIndex(node));
  bool hangs = false;
  // The loop does not stop at the first hit, so n2e collects each element of the check list on
  // which the node hangs.
  for (int el : checkList)
    if (ConstraintFromCheckList(r.unknowns, r.noParents, node, el, *this)) {
      n2e(node).add(el);
      hangs = true;
    }
  return hangs;
}

// Carries the constraint of a previous node over to its new number. The old unknowns are previous
// node numbers, so they go into parentNodes, while unknowns stays 0 until old2new is complete. An
// inherited constraint may have more parents than an element has nodes, so the arrays grow to the
// larger length.
void TemporaryMLGridFEAdB::copyConstraintFromPreviousGrid(const int& prevNode, const int& node) {
  const MLGridFEAdB& P = *previousMLGrid;
  const MLGrid2Constraint old = P.getEqnInfoFromIndex(P.getIndex(prevNode));
  startCandidate(node);
  MLGrid2Constraint& r = constraintInfo(node);
  const int len = old.noParents > recordLength ? old.noParents : recordLength;
  r.unknowns.redim(len);
  r.coeff.redim(len);
  r.parentNodes.redim(len);
  r.unknowns.fill(0);
  r.noParents = old.noParents;
  r.rhs_value = old.rhs_value;
  r.level = old.level;
  for (int q = 1; q <= old.noParents; ++q) {
    r.coeff(q) = old.coeff(q);
    r.parentNodes(q) = old.unknowns(q);
  }
}

// --- the refinement

namespace {
// The reference prism (the unit triangle times [-1,1]) cut into partition^3 prisms: the
// triangle into partition^2 triangles of the lines parallel to its sides, [-1,1] into
// partition layers. The nodes on the prism's surface carry indicator 1.
void referencePrisms(GridFE& R, int partition) {
  const int p = partition, perLayer = (p + 1) * (p + 2) / 2;
  R.redim(3, perLayer * (p + 1), p * p * p, 6, 1, 6, true);
  R.setElmType(String("ElmBT6n3D"));
  R.putBoIndName(String("surface"), 1);
  // The node at (i/p, j/p) of the triangle (i + j <= p) in layer k = 0..p.
  const auto node = [p, perLayer](int i, int j, int k) {
    // Row j holds p+1-j nodes, so the rows before it hold j(p+1) - j(j-1)/2. With p = 2 a layer
    // has 6 nodes: (0,1) in layer 0 is 3 - 0 + 0 + 1 = 4, and (0,0) in layer 1 is 7.
    return k * perLayer + j * (p + 1) - j * (j - 1) / 2 + i + 1;
  };
  for (int k = 0; k <= p; ++k)
    for (int j = 0; j <= p; ++j)
      for (int i = 0; i + j <= p; ++i) {
        const int n = node(i, j, k);
        R.putCoor(double(i) / p, n, 1);
        R.putCoor(double(j) / p, n, 2);
        R.putCoor(-1 + 2.0 * k / p, n, 3);
        if (i == 0 || j == 0 || i + j == p || k == 0 || k == p)
          R.setBoInd(n, 1);
      }
  int e = 0;
  const auto prism = [&](int a1, int a2, int b1, int b2, int c1, int c2, int k) {
    ++e;
    const int bottom[3] = {node(a1, a2, k), node(b1, b2, k), node(c1, c2, k)};
    for (int s = 0; s < 3; ++s) {
      R.putLoc2Glob(bottom[s], e, s + 1);
      R.putLoc2Glob(bottom[s] + perLayer, e, s + 4);
    }
  };
  for (int k = 0; k < p; ++k)
    for (int j = 0; j < p; ++j)
      for (int i = 0; i + j < p; ++i) {
        // Each cell gives a triangle and, unless it touches the slanted side, a second one that
        // completes the square; both run counterclockwise. With p = 2 that makes 3 + 1 = 4
        // triangles per layer and 8 prisms in 2 layers.
        prism(i, j, i + 1, j, i, j + 1, k);
        if (i + j + 2 <= p)
          prism(i + 1, j, i + 1, j + 1, i, j + 1, k);
      }
}

// The reference element of the type (the box [-1,1]^nsd, or the prism) cut into
// partition^nsd elements of the type.
void referenceSubdivision(GridFE& R, int nsd, const String& type, int partition) {
  if (type == "ElmBT6n3D") {
    referencePrisms(R, partition);
    return;
  }
  // One interval, division and grading for each of the nsd directions.
  String intervals, divisions, gradings;
  // For nsd = 2 and partition = 3 this builds "[-1,1]x[-1,1]", "3,3" and "1,1".
  for (int d = 1; d <= nsd; ++d) {
    intervals += d > 1 ? "x[-1,1]" : "[-1,1]";
    divisions += aform(d > 1 ? ",%d" : "%d", partition);
    gradings += d > 1 ? ",1" : "1";
  }
  PreproBox box;
  box.geometry().scan(Is(new Is_String(aform("d=%d, %s", nsd, intervals.c_str()))));
  box.partition().scan(Is(new Is_String(aform("d=%d et=%s div=[%s] g=[%s]", nsd, type.c_str(),
                                              divisions.c_str(), gradings.c_str()))));
  box.generateMesh(R);
}
} // namespace

void MLGridFEAdB::makeRefinedGrid() {
  const char* where = "MLGridFEAdB::makeRefinedGrid";
  if (level == 0) {
    errorFP(where, "First generation MLGridFEAdB. This routine is not to be called.");
    previous_NULL();
    return;
  }
  // The handles are given up by previous_NULL after a refinement and on several failures, so a
  // second call ends here. The partition check below returns without giving them up, so the call
  // can be repeated after setPartition.
  if (!previousGrid.ok() || !previousMLGrid.ok()) {
    errorFP(where, "The grid is refined already (or has no previous grid)");
    return;
  }
  if (partition < 1 || partition > 1000) {
    errorFP(where, "The partition %d is not in 1..1000 (call setPartition first)", partition);
    return;
  }
  // Keeps the previous grid alive while this grid lets go of it.
  Handle_GridFE holdP(previousGrid);
  Handle_MLGridFEAdB holdPML(previousMLGrid);
  GridFE& P = *holdP;
  MLGridFEAdB& PML = *holdPML;
  const int nsdP = P.getNoSpaceDim();
  FiniteElement fe(P, true);
  TemporaryMLGridFEAdB T(P, *this, PML);
  fe.refill(1, nullptr);
  const int nbf = fe.getNoBasisFunc();
  // Element 1 speaks for the whole grid: its node count and number of basis functions are used for
  // each element below, so the previous grid must hold a single element type.
  const int nneP = P.getNoNodesInElm(1);
  const int nbind = P.getNoBoInds();
  const String type = elm_tp;

  GridFE R;
  referenceSubdivision(R, nsdP, type, partition);
  const int nnoR = R.getNoNodes(), nelR = R.getNoElms();
  if (nelR == 1)
    fatalerrorFP(where,
                 "your subgrid partition =%d of elements of type %s does not give any\n"
                 "refinement; you need to increase the partition for this element type.",
                 partition, type.c_str());

  const int nelP = P.getNoElms(), nnoP = P.getNoNodes();
  int m = 0;
  for (int e = 1; e <= nelP && e <= refined_elms.size(); ++e)
    if (refined_elms(e) != 0)
      ++m;
  if (m == 0) {
    errorFP(where, "The array refined_elms is empty and should be filled before this call!");
    previous_NULL();
    return;
  }
  // Counted in double so that the products cannot overflow int before the check. Refining 2 of the
  // 4 bilinear quadrilaterals of a 9-node grid with partition 2 gives at most 2*9 + 9 = 27 nodes
  // and exactly 2*4 + 4 - 2 = 10 elements.
  const double Nd = static_cast<double>(m) * nnoR + nnoP;
  const double Ed = static_cast<double>(m) * nelR + nelP - m;
  if (Nd > std::numeric_limits<int>::max() / 4 || Ed > std::numeric_limits<int>::max() / 4) {
    errorFP(where, "The refined grid would have %g nodes and %g elements: too many", Nd, Ed);
    previous_NULL();
    return;
  }
  const int N = static_cast<int>(Nd), E = static_cast<int>(Ed);
  gridBuilt = true;
  elmRefno.redim(E);
  T.prepare(nsdP, N, E, nneP, nbind, oneMaterialType(), type);
  VecSimple_int refMap(nnoR), old2new(nnoP), creator(N);
  old2new.fill(0);
  std::vector<std::vector<int>> produced(static_cast<size_t>(nelP) + 1);
  P.additionalInfo().initNeighbor(P);
  const NeighborFE& nb = P.additionalInfo().neighbors();

  int n = 0, k = 0;
  Ptv0ddouble loc(nsdP), x(nsdP);
  // Keeps n in step with the node count of T. Filing the node under e lets newNode find it from
  // later neighbours, and creator tells the last pass whose neighbourhood to search.
  auto addNode = [&](int e, const Ptv0ddouble& at) {
    T.incNno();
    ++n;
    T.newNodesInElm[static_cast<size_t>(e)].push_back(n);
    creator(n) = e;
    for (int d = 1; d <= nsdP; ++d)
      T.putCoor(at(d), n, d);
    return n;
  };
  for (int e = 1; e <= nelP; ++e) {
    const int parentRefno = previousRefined ? PML.elmRefno(e) : 0;
    if (refined_elms(e) != 0) {
      fe.refill(e, nullptr);
      bool indicatorsInElm = false;
      for (int i = 1; i <= nbind && !indicatorsInElm; ++i)
        indicatorsInElm = P.boNodesInElm(e, i);
      for (int W = 1; W <= nnoR; ++W) {
        for (int d = 1; d <= nsdP; ++d)
          loc(d) = R.getCoor(W, d);
        fe.setLocalEvalPt(loc);
        fe.getGlobalEvalPt(x);
        int nodeNo = 0;
        if (T.newNode(x, e, nodeNo)) {
          nodeNo = addNode(e, x);
          int p = 0;
          // p is the previous node of e at this point, if there is one. Such a node keeps its old
          // constraint, if any, and does not become a fresh candidate.
          const bool oldNode = T.isNodeInPreviousElm(x, e, p);
          if (oldNode) {
            old2new(p) = nodeNo;
            if (previousRefined && PML.constrainedNode(p))
              T.copyConstraintFromPreviousGrid(p, nodeNo);
          }
          const bool onSide = R.boNode(W);
          // Only a point on the element's surface can hang on a neighbour. Its parents are the
          // nodes of e whose basis functions do not vanish there: the midpoint of a bilinear side
          // gets two parents with weight 0.5 each.
          if (onSide && !oldNode) {
            T.startCandidate(nodeNo);
            MLGrid2Constraint& r = T.record(nodeNo);
            for (int j = 1; j <= nbf; ++j) {
              const double Nj = fe.N(j);
              if (std::fabs(Nj) > 1e-6 && r.noParents < r.coeff.size())
                r.putValues(Nj, P.loc2glob(e, j));
            }
          }
          // The basis functions sum to 1, so s reaches i only if the nodes with indicator i carry
          // all the weight. For i = 3 at a side's midpoint, two marked ends give 1.5 + 1.5 = 3 and
          // set it; one marked end gives 1.5 and does not.
          if (indicatorsInElm && onSide)
            for (int i = 1; i <= nbind; ++i) {
              double s = 0;
              for (int j = 1; j <= nbf; ++j)
                if (P.boNode(P.loc2glob(e, j), i))
                  s += fe.N(j) * i;
              if (eq(s, i, comparison_tolerance))
                T.setBoInd(nodeNo, i);
            }
        }
        // Merged points are mapped as well, so that elements on both sides of a shared side refer
        // to the same node numbers.
        refMap(W) = nodeNo;
      }
      for (int d = 1; d <= nelR; ++d) {
        T.incNel();
        ++k;
        produced[static_cast<size_t>(e)].push_back(k);
        elmRefno(k) = parentRefno + 1;
        T.setMaterialType(k, P.getMaterialType(e));
        for (int s = 1; s <= nneP; ++s)
          T.putLoc2Glob(refMap(R.loc2glob(d, s)), k, s);
      }
    } else {
      T.incNel();
      ++k;
      produced[static_cast<size_t>(e)].push_back(k);
      elmRefno(k) = parentRefno;
      T.setMaterialType(k, P.getMaterialType(e));
      for (int s = 1; s <= nneP; ++s) {
        const int p = P.loc2glob(e, s);
        for (int d = 1; d <= nsdP; ++d)
          x(d) = P.getCoor(p, d);
        int nodeNo = 0;
        if (T.newNode(x, e, nodeNo)) {
          nodeNo = addNode(e, x);
          old2new(p) = nodeNo;
          if (previousRefined && PML.constrainedNode(p))
            T.copyConstraintFromPreviousGrid(p, nodeNo);
          for (int i = 1; i <= nbind; ++i)
            if (P.boNode(p, i))
              T.setBoInd(nodeNo, i);
        }
        T.putLoc2Glob(nodeNo, k, s);
      }
    }
  }

  // Previous nodes met only as nodes of a neighbour's new nodes get their numbers by position.
  VecSimple_int found(nnoP);
  bool complete = true;
  for (int i = 1; i <= nnoP; ++i) {
    // An entry can still be 0 when a previous hanging node was first made as a subdivision point
    // of the larger neighbour, where it is no element node.
    found(i) = old2new(i) >= 1 && old2new(i) <= n ? 1 : 0;
    complete = complete && found(i) == 1;
  }
  if (!complete)
    T.completeMap(found, old2new, T);

  // Parents can be translated only now, because a parent may have received its new number from a
  // later element than its child did.
  for (int j = 1; j <= n; ++j) {
    if (!T.marked(j))
      continue;
    MLGrid2Constraint& r = T.record(j);
    r.dep_unknown = j;
    T.setIndex(j, j);
    for (int q = 1; q <= r.noParents; ++q) {
      const int pn = r.parentNodes(q);
      r.unknowns(q) = pn >= 1 && pn <= nnoP ? old2new(pn) : 0;
    }
  }

  int c = 0;
  VecSimplest_int list;
  Ptv0ddouble xj(nsdP);
  // Decides which candidates really hang. The check list holds the new elements cut from, or
  // carried over for, those neighbours of the creator that contain the point. The mark is cleared
  // first and returns only if one of them constrains the node, so a midpoint whose neighbours were
  // all refined alike ends as an ordinary node.
  for (int j = 1; j <= n; ++j) {
    if (!T.marked(j))
      continue;
    T.checkList.clear();
    nb.element(creator(j), list);
    for (int d = 1; d <= nsdP; ++d)
      xj(d) = T.getCoor(j, d);
    for (int i = 1; i <= list.size(); ++i) {
      const int f = list(i);
      if (pointInElmHypercube(P, xj, f, nsdP) == 1)
        for (int el : produced[static_cast<size_t>(f)])
          if (std::find(T.checkList.begin(), T.checkList.end(), el) == T.checkList.end())
            T.checkList.push_back(el);
    }
    T.setMark(j, false);
    if (T.detectConstraint(j)) {
      T.setMark(j, true);
      ++c;
    }
  }

  // Both values are read before redim gives this grid its new size.
  const int maxnneT = getMaxNoNodesInElm();
  const bool oneMat = oneMaterialType();
  constrainedNodes.redim(n);
  constrainedNodes.fill(0);
  noConstraints = c;
  constraints.redim(c);
  constraintInfo.makeNew(c);
  constraintIndex.redim(n);
  constraintIndex.fill(0);
  redim(nsdP, n, k, maxnneT, nbind, nneP, oneMat);
  setElmType(type);
  n2e.makeNew(n);
  // Records are renumbered densely in node order, with index 0 for unconstrained nodes: if only
  // nodes 5 and 9 hang, they get records 1 and 2.
  for (int j = 1, r = 0; j <= n; ++j) {
    if (T.marked(j)) {
      ++r;
      constrainedNodes(j) = 1;
      constraintInfo(r) = T.record(j);
      constraintIndex(j) = r;
      n2e(j) = T.causes(j);
    }
    for (int i = 1; i <= nbind; ++i)
      if (T.boNode(j, i))
        setBoInd(j, i);
    for (int d = 1; d <= nsdP; ++d)
      putCoor(T.getCoor(j, d), j, d);
  }
  // Nesting waits until all records and indices are in place, since a parent may itself hang and
  // have a later record.
  for (int r = 1; r <= c; ++r)
    constraints(r) = makeLinEqConstraint(nestConstraints(r));
  for (int e = 1; e <= k; ++e) {
    setMaterialType(e, T.getMaterialType(e));
    for (int s = 1; s <= nneP; ++s)
      putLoc2Glob(T.loc2glob(e, s), e, s);
  }
  producedElms.makeNew(nelP);
  for (int e = 1; e <= nelP; ++e)
    for (int el : produced[static_cast<size_t>(e)])
      producedElms(e).add(el);
  previous_NULL();
  gridBuilt = true;
  setNonUniformMesh();
  if (verbose > 2) {
    const char* src = "hidden/MLGridFEAdB";
    s_o << "DBP " << src << "[742]: Constrained grid:\n";
    s_o->flush();
    s_o << "DBP " << src << "[743]: " << aform("nno = %d ", nno) << "\n";
    s_o->flush();
    s_o << "DBP " << src << "[744]: " << aform("nel = %d ", nel) << "\n";
    s_o->flush();
    s_o << "DBP " << src << "[745]: " << aform("nconstraints = %d ", getNoConstraints()) << "\n";
    s_o->flush();
  }
}
