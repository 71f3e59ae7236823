/*
 * Edits the lists of a GridDynFE: cuts holes, joins grids and layers, extracts elements and opens
 * cracks. Elements are picked by centroid, position or material, and nodes at the edge of a cut
 * are found by comparing reference counts from before and after it. Joining uses a list of
 * candidate nodes: an incoming node within tolerance of a candidate is replaced by it, so both
 * grids share the record. The lists must have been filled by updateFromStaticStorage, and the
 * edited nodes and elements reach the arrays with updateToStaticStorage.
 */
#include "prep/ManipGridDynFE.h"

#include <vector>

#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "gen/FieldFunc.h"

namespace {

// Removes from dg's element list every element whose centroid satisfies cut.
template <class Cut> void manipRemoveElements(GridDynFE& dg, Cut cut) {
  for (auto* p = dg.elmList.getHead(); p;) {
    auto* next = p->next;
    if (cut(p->ref().centroid))
      dg.elmList.remove(p);
    p = next;
  }
}

// The closed box [min, max] in every coordinate (no tolerance).
bool manipInBox(const Ptv0ddouble& x, const Ptv0ddouble& min, const Ptv0ddouble& max) {
  for (int d = 1; d <= x.n && d <= min.n; ++d)
    if (x(d) < min(d) || x(d) > max(d))
      return false;
  return true;
}

// Removes the elements that cut selects; the nodes around the hole get b.
template <class Cut> void manipCutAndMark(GridDynFE& dg, int b, Cut cut) {
  dg.addBoIndToGlobBoIndList(b);
  // The counts are saved before the elements go, so that setNewBoInd can tell which nodes lost
  // one. Nodes inside the hole are dropped before the marking, which leaves those on its edge.
  dg.saveRefCounts();
  manipRemoveElements(dg, cut);
  dg.removeNodes();
  dg.setNewBoInd(b);
  dg.setNonUniformMesh();
}

// Adds g's nodes and elements to dg. A node of g is matched against the
// candidates when matchable(n) says so; new nodes go into sorted position
// (sort) or to the end.
template <class Matchable>
void manipAddGrid(GridDynFE& dg, const GridFE& g, ItemType_DynNode& candidates, bool sort,
                  Matchable matchable) {
  dg.decideNneMaxnneAndOnemat(g);
  const double tol = g.calcTolerance(100);
  // The smaller tolerance of the two grids wins, so that close nodes of a fine grid are not merged
  // by the distance of a coarse one.
  if (tol < dg.tolerance)
    dg.tolerance = tol;
  const int nno = g.getNoNodes();
  VecSimplest_Handle_DynNode nodeOf(nno);
  ItemType_DynNode fresh;
  for (int n = 1; n <= nno; ++n) {
    const Ptv0ddouble x = g.getCoor(n);
    // A matched node keeps the existing record with its indicators; those g has at this point are
    // not added.
    if (matchable(n) && dg.compareNodes(x, nodeOf(n), candidates))
      continue;
    DynNode* node = new DynNode(x);
    // Indicators are taken over by number, so number k has to mean the same in both grids.
    for (int k = 1; k <= g.getNoBoInds(); ++k)
      if (g.boNode(n, k)) {
        node->isBoNode = true;
        node->boIndList.append(k);
      }
    nodeOf(n) = Handle_DynNode(node);
    fresh.append(*node);
  }
  for (int e = 1; e <= g.getNoElms(); ++e)
    dg.elmList.append(*new DynElement(e, g, nodeOf));
  for (auto* p = fresh.getHead(); p; p = p->next) {
    DynNode& node = p->ref();
    auto* before = sort ? dg.nodeList.getHead() : nullptr;
    // Stops at the first node that is greater than the new one, so an equal node stays in front of
    // it. The search relies on the list being in ascending order.
    while (before && !(node < before->ref()))
      before = before->next;
    if (before)
      dg.nodeList.insertInFront(node, before);
    else
      dg.nodeList.append(node);
  }
  // Appending can break the order, and the cleared flag lets the write-back sort. When every node
  // was matched nothing was appended, and the order stands.
  if (!sort && fresh.getHead())
    dg.nodeListSorted = false;
}

} // namespace

// Cuts the elements whose centroid lies in the bounding box of cube and collects the nodes at the
// rim of the hole as candidates for the grid that will fill it. No indicator is set.
void ManipGridDynFE::removeHypercube(GridDynFE& dg, const GridFE& cube,
                                     ItemType_DynNode& candidates) {
  dg.saveRefCounts();
  Ptv0ddouble min, max;
  cube.getMinMaxCoord(min, max);
  manipRemoveElements(dg, [&](const Ptv0ddouble& c) { return manipInBox(c, min, max); });
  for (auto* p = dg.nodeList.getHead(); p;) {
    auto* next = p->next;
    DynNode& node = p->ref();
    // A count of 1 is the node list alone, so the node lay inside the hole. A count that differs
    // from the saved one belongs to the rim. Entering the candidates adds a reference, which does
    // no harm because each node is visited once.
    if (node.getNoRefs() == 1)
      dg.nodeList.remove(p);
    else if (node.getNoRefs() != node.oldRefCount)
      candidates.append(node);
    p = next;
  }
}

bool ManipGridDynFE::scanHypercube(const String& box, int nsd, Ptv0ddouble& min, Ptv0ddouble& max,
                                   const char* where) {
  Is is(new Is_String(box));
  text_scan::TextReader text(is, where, "the hole text", "no hole is cut");
  min.redim(nsd);
  max.redim(nsd);
  std::vector<double> ab;
  for (int d = 1; d <= nsd; ++d) {
    if (d > 1 &&
        !text.expect('x', aform("between intervals %d and %d of the hole", d - 1, d).c_str()))
      return false;
    if (!text.list(2, ab, aform("the bounds of interval %d of the hole", d).c_str()))
      return false;
    // In 2D, the bounds 0 1 and 0 2 give min (0, 0) and max (1, 2). They are not put in order
    // here, and a min above its max encloses no point.
    min(d) = ab[0];
    max(d) = ab[1];
  }
  return text.end(aform("the %d interval%s of the hole", nsd, nsd > 1 ? "s" : "").c_str());
}

bool ManipGridDynFE::removeHypercube(GridDynFE& dg, const String& box, int b) {
  Ptv0ddouble min, max;
  if (!scanHypercube(box, dg.getNoSpaceDim(), min, max, "ManipGridDynFE::removeHypercube"))
    return false;
  manipCutAndMark(dg, b, [&](const Ptv0ddouble& c) { return manipInBox(c, min, max); });
  return true;
}

void ManipGridDynFE::removeDomain(GridDynFE& dg, FieldFunc& f, int b) {
  // Negative values of f mark the domain to remove; an element whose centroid gives exactly 0
  // stays.
  manipCutAndMark(dg, b, [&](const Ptv0ddouble& c) { return f.valuePt(c, 0) < 0; });
}

void ManipGridDynFE::addHypercubeWithSort(GridDynFE& dg, const GridFE& cube,
                                          ItemType_DynNode& candidates) {
  manipAddGrid(dg, cube, candidates, true, [](int) { return true; });
}

void ManipGridDynFE::addHypercubeWithoutSort(GridDynFE& dg, const GridFE& cube,
                                             ItemType_DynNode& candidates) {
  manipAddGrid(dg, cube, candidates, false, [](int) { return true; });
}

void ManipGridDynFE::addLayerWithSort(GridDynFE& dg, const GridFE& layer, int b,
                                      ItemType_DynNode& candidates) {
  // Only boundary nodes of the layer without b can meet the old grid; those with b form its new
  // outer boundary and become new nodes.
  manipAddGrid(dg, layer, candidates, true,
               [&](int n) { return layer.boNode(n) && !layer.boNode(n, b); });
}

void ManipGridDynFE::addLayerWithoutSort(GridDynFE& dg, const GridFE& layer, int b,
                                         ItemType_DynNode& candidates) {
  manipAddGrid(dg, layer, candidates, false,
               [&](int n) { return layer.boNode(n) && !layer.boNode(n, b); });
}

void ManipGridDynFE::addLayer(GridDynFE& dg, const GridFE& layer, int b, bool sort) {
  dg.addBoIndToGlobBoIndList(b);
  ItemType_DynNode candidates;
  // Indicator b moves outwards: the old nodes lose it and become the candidates for the seam,
  // while the layer brings its own nodes that carry b.
  for (DynNode* node = dg.nodeList.start(); node; node = dg.nodeList.next())
    if (node->isBoNode && node->removeBoInd(b))
      candidates.append(*node);
  if (sort)
    addLayerWithSort(dg, layer, b, candidates);
  else
    addLayerWithoutSort(dg, layer, b, candidates);
}

void ManipGridDynFE::removeAndAddHypercube(GridDynFE& dg, const GridFE& cube, bool sort) {
  ItemType_DynNode candidates;
  // Must run first, since it finds the candidates that the new grid is matched against.
  removeHypercube(dg, cube, candidates);
  if (sort)
    addHypercubeWithSort(dg, cube, candidates);
  else
    addHypercubeWithoutSort(dg, cube, candidates);
}

void ManipGridDynFE::extractElements(GridDynFE& dg, int b, const ItemType_int& elms) {
  dg.addBoIndToGlobBoIndList(b);
  int j = 0;
  for (DynNode* node = dg.nodeList.start(); node; node = dg.nodeList.next())
    node->globNodeNo = ++j;
  dg.saveRefCounts();

  ItemType_DynElement kept;
  const auto* wanted = elms.getHead();
  int position = 0;
  // Both lists are walked once and in step, so elms must be in rising order without repeats: 2, 5
  // keeps the second and fifth element, but 5, 2 keeps only the fifth.
  for (auto* p = dg.elmList.getHead(); p && wanted; p = p->next)
    if (++position == wanted->ref()) {
      kept.append(p->ref());
      wanted = wanted->next;
    }
  // The list kept still refers to the wanted elements, so only the others disappear here, and the
  // nodes lose just the references of those.
  dg.elmList.remove();

  for (auto* p = dg.nodeList.getHead(); p;) {
    auto* next = p->next;
    DynNode& node = p->ref();
    // Nodes used by no kept element go. Of the rest, those that were boundary nodes already or
    // lost an element lie on the boundary of the extract and get b.
    if (node.getNoRefs() == 1)
      dg.nodeList.remove(p);
    else if (node.isBoNode || node.getNoRefs() != node.oldRefCount)
      node.mark(b);
    p = next;
  }
  for (auto* p = kept.getHead(); p; p = p->next)
    dg.elmList.append(p->ref());
  dg.setNonUniformMesh();
}

// Opens the grid along the nodes with indicator b1: elements of the given material receive copies
// of these nodes, the others keep the originals. Nodes that also carry b2 stay shared, so the two
// sides remain joined there.
void ManipGridDynFE::makeCrack(GridDynFE& dg, int b1, int b2, int material) {
  VecSimplest_Handle_DynNode copies(dg.getNoNodes());
  int e = 0;
  for (DynElement* elm = dg.elmList.start(); elm && e < dg.getNoElms(); elm = dg.elmList.next()) {
    ++e;
    if (elm->material != material)
      continue;
    for (int i = 1; i <= elm->nne; ++i) {
      DynNode& node = *elm->nodes(i);
      if (!node.boNode(b1) || node.boNode(b2))
        continue;
      // The number comes from the arrays, so the element list must still have the order it was
      // filled in; elements added or removed before this call would shift e against its row.
      const int n = dg.loc2glob(e, i);
      // One copy serves all elements of the material at node n; a new one for each would part
      // these elements from one another as well.
      if (!copies(n).ok()) {
        DynNode* copy = new DynNode(node);
        copies(n) = Handle_DynNode(copy);
        dg.nodeList.append(*copy);
      }
      elm->nodes(i) = copies(n);
    }
  }
}
