// ManipGridDynFE: cutting a grid of bilinear quadrilaterals along a curved
// boundary.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFEInfo.h"
#include "prep/DomainFunctor.h"
#include "prep/ManipGridDynFE.h"

namespace {

// Both removeDomainExtended and elementCheck report under this location, since the check runs as
// the last stage of the cut.
constexpr const char* cutLocation = "ManipGridDynFE:: removeDomainExtended";
constexpr double cutDegreesPerRadian = 57.29577951308232;
// The nodes of the two sides a cut along y crosses, in the order they are
// tried.
constexpr int pairAlongY24[2] = {2, 4};
constexpr int pairAlongY31[2] = {3, 1};

// The triangle type the cut makes.
const String& cutTriangleType() {
  static const String t("ElmT3n2D");
  return t;
}

double cutDistance(const DynNode& a, const DynNode& b) {
  return std::sqrt(a.coor.distance2(b.coor));
}

// Merges u into w: u is to be removed and w (or w's own replacement) takes its
// place.
void cutMerge(DynNode& u, DynNode& w) {
  // If w has itself been merged already, u takes w's replacement directly, because the pass that
  // exchanges nodes in the elements follows one step only.
  u.toBeRemoved = true;
  if (w.toBeRemoved && w.replacement.ok())
    u.replacement.rebind(w.replacement.getRef());
  else
    u.replacement.rebind(w);
}

// Moves the node along its own horizontal line onto the boundary; y is untouched, so a node
// sliding along a horizontal side stays on that side. cutSnapY does the same vertically.
void cutSnapX(DynNode& n, const DomainFunctor& dom) {
  n.coor(1) = dom.boundaryPointAlongX(n.coor)(1);
}
void cutSnapY(DynNode& n, const DomainFunctor& dom) {
  n.coor(2) = dom.boundaryPointAlongY(n.coor)(2);
}

// A counter-clockwise triangle of the three nodes, of quad's material, appended
// to newElms.
void cutTriangle(int nsd, int nne, const String& type, const DynElement& quad, Handle_DynNode a,
                 Handle_DynNode b, Handle_DynNode c, ItemType_DynElement& newElms) {
  // The handles came by value, so a swap here reorders only the new triangle's nodes and leaves
  // the caller's p, q, o and k as they are.
  ManipGridDynFE::sortTheLocTriaNodes(nsd, a, b, c);
  newElms.append(*new DynElement(nne, type, Ptv0ddouble(nsd), quad.material, a, b, c));
}

// Element elm becomes the triangle of its nodes other than local node k,
// counter-clockwise.
void cutDropNode(DynElement& elm, int k) {
  // The kept nodes are copied out before elm.nodes is resized, and sorted because the
  // quadrilateral's numbering is not cyclic. With corners 1 (0,0), 2 (1,0), 3 (0,1), 4 (1,1),
  // dropping 1 leaves 2, 3, 4, which is clockwise and becomes 2, 4, 3.
  Handle_DynNode keep[3];
  int m = 0;
  for (int i = 1; i <= elm.nne; ++i)
    if (i != k && m < 3)
      keep[m++] = elm.nodes(i);
  ManipGridDynFE::sortTheLocTriaNodes(2, keep[0], keep[1], keep[2]);
  elm.nne = 3;
  elm.elmType = cutTriangleType();
  elm.nodes.redim(3);
  for (int i = 1; i <= 3; ++i)
    elm.nodes(i) = keep[i - 1];
}

} // namespace

// The product is positive only when level lies strictly between the two corner values, so a corner
// exactly at level gives no hit. For level 0 and v = (1,-1,-1,-1), sides 1-2 and 3-1 are crossed
// and hit becomes (1,0,0,1).
void ManipGridDynFE::findIntersection(double level, const VecSimplest_double& v,
                                      VecSimple_int& hit) {
  hit.redim(4);
  const int from[4] = {1, 2, 4, 3}, to[4] = {2, 4, 3, 1};
  for (int s = 0; s < 4; ++s)
    hit(s + 1) = (v(to[s]) - level) * (level - v(from[s])) > 0 ? 1 : 0;
}

void ManipGridDynFE::sortTheLocTriaNodes(int, Handle_DynNode& a, Handle_DynNode& b,
                                         Handle_DynNode& c) {
  const Ptv0ddouble &A = a->coor, &B = b->coor, &C = c->coor;
  // Twice the signed area. For (1,0), (0,1), (1,1) it is -1, so b and c change places; a zero area
  // keeps the order.
  const double det =
      A(1) * B(2) + B(1) * C(2) + C(1) * A(2) - B(1) * A(2) - B(2) * C(1) - A(1) * C(2);
  if (det < 0)
    std::swap(b, c);
}

// The outside corners p and q slide along their sides towards c until they reach the boundary, p
// in x and q in y; a node already on it stays put. If two of the three then lie within half/d of
// each other they are merged and no triangle is made, so the element collapses and its neighbours
// close up through the shared node. With half 0.5 and d 5 that distance is 0.1.
void ManipGridDynFE::triangularElement(int nsd, int nne, const String& type, DynElement& quad,
                                       Handle_DynNode& p, Handle_DynNode& q, Handle_DynNode& c,
                                       const DomainFunctor& dom, ItemType_DynElement& newElms,
                                       int b, double half, double d) {
  const double t = half / d;
  if (!p->exactHit) {
    cutSnapX(*p, dom);
    p->exactHit = true;
  }
  if (!q->exactHit) {
    cutSnapY(*q, dom);
    q->exactHit = true;
  }
  p->mark(b);
  q->mark(b);
  if (t >= cutDistance(*p, *q))
    cutMerge(*p, *q);
  else if (cutDistance(*p, *c) <= t)
    cutMerge(*c, *p);
  else if (cutDistance(*q, *c) <= t)
    cutMerge(*c, *q);
  else
    cutTriangle(nsd, nne, type, quad, p, q, c, newElms);
  quad.toBeRemoved = true;
}

// dp and dq are how far the inside corners p and q lie from the boundary, measured along the sides
// that lead to k. If both are within half/d, p and q move onto the boundary and only triangle p,
// q, o remains. Otherwise the corner with the shorter way moves there, and k moves to the crossing
// on the other corner's side, which gives two triangles sharing the edge o-k.
void ManipGridDynFE::twoTriangularElements(int nsd, int nne, const String& type, DynElement& quad,
                                           Handle_DynNode& p, Handle_DynNode& q,
                                           const Handle_DynNode& o, Handle_DynNode& k,
                                           const DomainFunctor& dom, ItemType_DynElement& newElms,
                                           int b, double half, double d) {
  const double t = half / d;
  const double Px = dom.boundaryPointAlongX(p->coor)(1);
  const double Qy = dom.boundaryPointAlongY(q->coor)(2);
  const double dp = std::abs(Px - p->coor(1)), dq = std::abs(Qy - q->coor(2));
  if (dp <= t && dq <= t) {
    if (dp != 0)
      p->coor(1) = Px;
    p->mark(b);
    if (dq != 0)
      q->coor(2) = Qy;
    q->mark(b);
    if (cutDistance(*p, *q) <= t)
      cutMerge(*p, *q);
    else
      cutTriangle(nsd, nne, type, quad, p, q, o, newElms);
  } else if (dp >= dq) {
    if (dq != 0)
      q->coor(2) = Qy;
    q->mark(b);
    k->coor(1) = Px;
    k->mark(b);
    // Once q and k are merged the triangle q, o, k would have no area, so it is skipped; the
    // triangle p, o, k is made in either case.
    if (cutDistance(*q, *k) <= t)
      cutMerge(*q, *k);
    else
      cutTriangle(nsd, nne, type, quad, q, o, k, newElms);
    cutTriangle(nsd, nne, type, quad, p, o, k, newElms);
  } else {
    if (dp != 0)
      p->coor(1) = Px;
    p->mark(b);
    k->coor(2) = Qy;
    k->mark(b);
    if (cutDistance(*p, *k) <= t)
      cutMerge(*p, *k);
    else
      cutTriangle(nsd, nne, type, quad, p, o, k, newElms);
    cutTriangle(nsd, nne, type, quad, q, o, k, newElms);
  }
  quad.toBeRemoved = true;
}

// Works in stages whose order matters: each element is classified and cut while the element list
// stays unchanged, then flagged elements leave and the new triangles enter, then merged nodes are
// exchanged for their replacements, and only then does elementCheck look at the result. It needs
// the final nodes, as it compares coordinates and counts references.
void ManipGridDynFE::removeDomainExtended(GridDynFE& dg, DomainFunctor& dom, int b, double d) {
  if (d == 0) {
    errorFP(cutLocation, "divide should not be zero.");
    return;
  }
  if (dg.getNoSpaceDim() != 2) {
    errorFP(cutLocation, "This function is 2D specific, not %d.", dg.getNoSpaceDim());
    return;
  }
  Ptv0ddouble hmin, hmax;
  // In a uniform mesh the box of element 1 gives the spacing of all elements; hmin then holds its
  // side lengths.
  if (dg.hasUniformMesh()) {
    dg.boundingBox(1, hmin, hmax);
    hmin = hmax - hmin;
  } else {
    GridFEInfo::minmaxGridSpacing(dg, hmin, hmax);
  }
  // The length scale for merging and for the thin-triangle test. Spacings 0.2 and 0.1 give half =
  // 0.05, and with d = 2 nodes within 0.025 of each other are merged.
  const double half = std::min(hmin(1), hmin(2)) / 2;
  dg.addBoIndToGlobBoIndList(b);
  // Flags left from earlier work would make cutMerge and the exchange of nodes below take live
  // nodes for merged ones.
  for (DynNode* node = dg.nodeList.start(); node; node = dg.nodeList.next())
    node->toBeRemoved = false;

  ItemType_DynElement newElms;
  VecSimplest_double corner(4);
  VecSimple_int hit(4);
  // Corners are evaluated afresh for each element, so an element sees nodes that earlier elements
  // have already moved. New triangles wait in newElms and are not visited by this loop.
  for (auto* el = dg.elmList.getHead(); el; el = el->next) {
    DynElement& elm = el->ref();
    int nout = 0, nexact = 0;
    for (int k = 1; k <= elm.nne && k <= 4; ++k) {
      DynNode& node = *elm.nodes(k);
      // Exactly 0.5 lies on the boundary; other values count by their sign.
      const double v = dom.valuePt(node.coor, 0);
      node.exactHit = v == 0.5;
      node.isInside = !node.exactHit && v > 0;
      // Reduced to a sign, so that level 0 separates inside from the rest; a corner exactly on the
      // boundary counts with the outside ones.
      corner(k) = node.isInside ? 1 : -1;
      nout += node.isInside ? 0 : 1;
      nexact += node.exactHit ? 1 : 0;
    }
    if (nout == 0)
      continue;
    // With no corner strictly inside, the whole element goes, even if some corners lie on the
    // boundary.
    if (nout == elm.nne) {
      elm.toBeRemoved = true;
      continue;
    }
    findIntersection(0, corner, hit);
    const bool S1 = hit(1), S2 = hit(2), S3 = hit(3), S4 = hit(4);
    int corners[4] = {0, 0, 0, 0}; // p, q, o, k of the corner rule
    // k is the corner that differs from its two neighbours, p its neighbour in x, q its neighbour
    // in y and o the opposite one. If only corner 2 differs, sides 1-2 and 2-4 are crossed, hence
    // p = 1, q = 4, o = 3, k = 2.
    auto use = [&](int p, int q, int o, int k) {
      corners[0] = p, corners[1] = q, corners[2] = o, corners[3] = k;
    };
    int snap = 0; // 1 along x, 2 along y
    if (S1 && S2)
      use(1, 4, 3, 2);
    else if (S2 && S3)
      use(3, 2, 1, 4);
    else if (S3 && S4)
      use(4, 1, 2, 3);
    else if (S4 && S1)
      use(2, 3, 4, 1);
    else if (S1 && S3)
      snap = 1;
    else if (S2 && S4)
      snap = 2;
    else {
      fatalerrorFP("ManipGridDynFE::  removeDomainExtended",
                   "Intersection on two sides : One of the if tests\nabove "
                   "should have given a "
                   "hit.");
      return;
    }
    if (snap == 0) {
      Handle_DynNode p = elm.nodes(corners[0]), q = elm.nodes(corners[1]);
      Handle_DynNode o = elm.nodes(corners[2]), k = elm.nodes(corners[3]);
      // One corner truly outside leaves two triangles. If that single corner lies exactly on the
      // boundary, nothing is cut off and the quadrilateral stays whole. With three corners
      // outside, k is the inside one and a single triangle remains.
      if (nout == 1 && nexact == 0)
        twoTriangularElements(2, 3, cutTriangleType(), elm, p, q, o, k, dom, newElms, b, half, d);
      else if (!(nout == 1 && nexact == 1))
        triangularElement(2, 3, cutTriangleType(), elm, p, q, k, dom, newElms, b, half, d);
      continue;
    }
    // Two opposite sides are crossed, so two corners are not inside; both are on the boundary
    // already and only need the indicator.
    if (nexact > 1) {
      for (int k = 1; k <= 4; ++k)
        if (!elm.nodes(k)->isInside)
          elm.nodes(k)->mark(b);
      continue;
    }
    // The element stays a quadrilateral: its two outer corners slide along the crossed sides to
    // the boundary.
    if (snap == 1) {
      for (int k = 1; k <= 4; ++k) {
        DynNode& node = *elm.nodes(k);
        if (node.isInside)
          continue;
        if (!node.exactHit)
          cutSnapX(node, dom);
        node.mark(b);
      }
    } else {
      for (const int* pair : {pairAlongY24, pairAlongY31}) {
        DynNode* node = !elm.nodes(pair[0])->isInside   ? elm.nodes(pair[0]).getPtr()
                        : !elm.nodes(pair[1])->isInside ? elm.nodes(pair[1]).getPtr()
                                                        : nullptr;
        if (!node)
          continue;
        if (!node->exactHit)
          cutSnapY(*node, dom);
        node->mark(b);
      }
    }
  }

  for (auto* el = dg.elmList.getHead(); el;) {
    // Taken before the removal, after which el can no longer be followed.
    auto* next = el->next;
    if (el->ref().toBeRemoved)
      dg.elmList.remove(el);
    el = next;
  }
  for (auto* el = newElms.getHead(); el; el = el->next)
    dg.elmList.append(el->ref());
  newElms.remove();
  for (DynElement* elm = dg.elmList.start(); elm; elm = dg.elmList.next())
    for (int i = 1; i <= elm->nne; ++i)
      if (elm->nodes(i)->toBeRemoved && elm->nodes(i)->replacement.ok()) {
        Handle_DynNode w = elm->nodes(i)->replacement;
        elm->nodes(i) = w;
      }
  // The replacements have done their work; their handles would count as uses of
  // the nodes.
  for (DynNode* node = dg.nodeList.start(); node; node = dg.nodeList.next())
    node->replacement.detach();

  elementCheck(dg, b, half, d);
  dg.removeNodes();
  // Three-node triangles may now stand beside four-node quadrilaterals, and moved nodes have ended
  // the regular spacing.
  dg.listNne = 0;
  dg.listMaxnne = 4;
  dg.setNonUniformMesh();
}

// Three passes, each feeding the next: the first two can turn quadrilaterals into triangles, and
// the last tests the triangles, including those.
void ManipGridDynFE::elementCheck(GridDynFE& dg, int b, double half, double d) {
  bool changed = false;
  // Degenerate elements: a quadrilateral with two nodes at one place loses one
  // of them.
  for (DynElement* elm = dg.elmList.start(); elm; elm = dg.elmList.next()) {
    if (elm->nne == 4) {
      for (int k = 1; k <= 4; ++k) {
        bool twin = false;
        for (int j = 1; j <= 4; ++j)
          twin = twin || (j != k && elm->nodes(k)->coor == elm->nodes(j)->coor);
        if (twin) {
          cutDropNode(*elm, k);
          changed = true;
          // The element has three nodes now, so the loop to 4 must not go on.
          break;
        }
      }
    } else if (elm->nne == 3) {
      const Ptv0ddouble &a = elm->nodes(1)->coor, &bb = elm->nodes(2)->coor,
                        &c = elm->nodes(3)->coor;
      // Only reported here. If the third node lies elsewhere, the inner radius is 0 and the last
      // pass removes the element for d > 0.
      if (a == bb || a == c || bb == c)
        errorFP(cutLocation, "Two nodes are alike in a triangular element.\nThis should not "
                             "happen. The element should be removed.");
    }
  }
  // Flat boundary corners: a corner of at least 170 degrees used by this
  // element alone, on the boundary between two boundary nodes, is dropped.
  VecSimplest<Ptv0ddouble> pts(4);
  for (DynElement* elm = dg.elmList.start(); elm; elm = dg.elmList.next()) {
    if (elm->nne != 4)
      continue;
    bool onBoundary = false;
    for (int i = 1; i <= 4; ++i) {
      pts(i) = elm->nodes(i)->coor;
      onBoundary = onBoundary || elm->nodes(i)->isBoNode;
    }
    if (!onBoundary)
      continue;
    double angles[5];
    angles[1] = GridDynFE::angle(1, 2, 3, pts) * cutDegreesPerRadian;
    angles[2] = GridDynFE::angle(2, 1, 4, pts) * cutDegreesPerRadian;
    angles[3] = GridDynFE::angle(3, 1, 4, pts) * cutDegreesPerRadian;
    // The corners of a quadrilateral sum to 360 degrees, so the fourth follows from the others.
    angles[4] = 360 - angles[1] - angles[2] - angles[3];
    int k = 1;
    for (int i = 2; i <= 4; ++i)
      if (angles[i] > angles[k])
        k = i;
    // Written as a negation so that an angle that is not a number is skipped too.
    if (!(angles[k] >= 170))
      continue;
    const DynNode& corner = *elm->nodes(k);
    // The two corners joined to k by a side: 2 and 3 for corners 1 and 4, otherwise 1 and 4.
    const int n1 = (k == 1 || k == 4) ? 2 : 1, n2 = (k == 1 || k == 4) ? 3 : 4;
    // Held by the node list and this element only.
    if (corner.getNoRefs() == 2 && corner.isBoNode && elm->nodes(n1)->isBoNode &&
        elm->nodes(n2)->isBoNode) {
      cutDropNode(*elm, k);
      changed = true;
    }
  }
  // Thin triangles: an inner radius of at most 30/d percent of half is removed.
  for (auto* el = dg.elmList.getHead(); el;) {
    auto* next = el->next;
    DynElement& elm = el->ref();
    if (elm.nne == 3) {
      const double a = cutDistance(*elm.nodes(1), *elm.nodes(2));
      const double bs = cutDistance(*elm.nodes(2), *elm.nodes(3));
      const double c = cutDistance(*elm.nodes(3), *elm.nodes(1));
      const double w = a * a + bs * bs - c * c;
      // Twice the area over the perimeter, the radius of the inscribed circle, with the root equal
      // to four times the area. Sides 3, 4, 5 give w = 0, root 24 and r = 0.5 * 24 / 12 = 1. The
      // max keeps rounding in a flat triangle from giving a negative root.
      const double r = 0.5 * std::sqrt(std::max(0.0, 4 * a * a * bs * bs - w * w)) / (a + bs + c);
      const double E = 100 * r / half;
      // With half = 0.05 and d = 2 the limit is 15 percent, so r = 0.006 (E = 12) is removed.
      if (E <= 30 / d) {
        s_o << aform("\nA triangular element is removed because its inner radius\nis "
                     "only %g "
                     "percent of the smallest inner radius in the initial grid.\n",
                     E);
        // Taking the triangle away exposes its inner node, so the first node not yet on a boundary
        // drops its old indicators and gets b.
        for (int i = 1; i <= 3; ++i)
          if (!elm.nodes(i)->isBoNode) {
            elm.nodes(i)->boIndList.remove();
            elm.nodes(i)->mark(b);
            break;
          }
        dg.elmList.remove(el);
        changed = true;
      }
    }
    el = next;
  }
  if (changed)
    dg.removeNodes();
}
