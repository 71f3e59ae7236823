/*
 * Turns a two-dimensional finite-element grid into a finite-volume grid with one control volume
 * around each node. First come side midpoints and element centroids; then a walk around each node,
 * from side to element to side, collects a polygon. The polygons hold table indices, not
 * coordinates: side numbers at odd places, element numbers at even ones, with 0 for the node
 * itself. closePolygonStream turns them into vertices, faces, dofs and boundary indicators. The
 * target grid is changed from that step on, so a failure found earlier leaves it as it was.
 */
#include "fvm/GridFE2GridFV.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "fem/NeighborFE.h"
#include "menu/MenuSystem/MenuSystem.h"

// ------------------------------------------------------------------ menu

void GridFE2GridFV::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Menus for FEM to FVM grid conversion", "GridFE2GridFV",
                                level, 'G');
  menu.addItem(level, "Grid conversion strategy", "strategy", "Grid conversion strategy",
               "FELattice", "S/FELattice/CVFE/Voronoi/GPEBI");
}

// The label must be the one defineStatic registered. convert overwrites strategy with its own
// argument.
void GridFE2GridFV::scan(MenuSystem& menu) {
  assignEnum(strategy, menu.get("Grid conversion strategy"));
}

void GridFE2GridFV::debugPrint(Os os) const {
  auto matrix = [&os](const Handle_MatSimpleH_double& m, const char* name) {
    if (m.ok())
      m->print(os, name, m->columns());
  };
  matrix(edge_pts, "GridFE2GridFV::edge_pts");
  matrix(elm_pts, "GridFE2GridFV::elm_pts");
  matrix(fem_node_coor, "GridFE2GridFV::fem_node_coor");
  os << "GridFE2GridFV::polygons\n";
  for (int n = 1; n <= polygons.size(); ++n)
    polygons(n).print(os, nullptr, 1);
}

// ------------------------------------------------------------------ conversion

void GridFE2GridFV::convert(GridFE& g, GridFV& fv, GridFVType s) {
  const char* where = "GridFE2GridFV::convert";
  grid.rebind(g);
  gridfv.rebind(fv);
  strategy = s;
  if (g.getNoSpaceDim() != 2 || g.getNoElms() == 0) {
    errorFP(where,
            "only two-dimensional grids with elements are converted (the grid has %d "
            "space dimensions and %d elements)",
            g.getNoSpaceDim(), g.getNoElms());
    return;
  }
  NeighborFE nb;
  nb.init(g, true, true, true, true);
  nb.initSideInfo(g);
  nb.side(side2elms, side2nodes);
  nb.nodeSide(node2sides);
  nb.elementSide(elm2sides, false);
  // This is tested first because the walks rely on the two elements of a side lying on opposite
  // sides of it.
  if (foldedSide())
    return;

  edge_pts.rebind(new MatSimpleH_double());
  elm_pts.rebind(new MatSimpleH_double());
  fem_node_coor.rebind(new MatSimpleH_double());
  fillNodeCoor();
  size_info = GridFVSizeInfo();
  size_info.grid_type = strategy;
  size_info.grid_state = FV_SECONDARY;
  // These two settings are those of FV_FELATTICE, and the CVFE case reverses both. Merging drops
  // corners on straight lines, while CVFE keeps each midpoint, centroid and boundary node as a
  // vertex.
  size_info.center_dofs = true;
  merge_segments = true;
  switch (strategy) {
  case FV_LATTICE:
    fatalerrorFP(where, "Invalid strategy LATTICE_GRID, use GridLattice2GridFV instead");
    return;
  case FV_FELATTICE:
    computeCVFEVertices();
    break;
  case FV_CVFE:
    computeCVFEVertices();
    size_info.center_dofs = false;
    merge_segments = false;
    break;
  case FV_VORONOI:
    errorFP("GridFE2GridFV::computeVoronoiVertices", "Not implemented yet");
    return; // no vertices to build volumes from
  case FV_GPEBI:
    errorFP("GridFE2GridFV::computeGPEBIVertices", "Not implemented yet");
    return;
  default:
    fatalerrorFP(where, "Unknown finite volume strategy");
    return;
  }
  s_o << (merge_segments ? "GridFE2GridFV::convert reports: MERGING SEGMENTS"
                         : "GridFE2GridFV::convert reports: NOT MERGING SEGMENTS")
      << "\n";
  constructPolygons();
}

bool GridFE2GridFV::foldedSide() const {
  // The two elements at an inner side lie on its two sides: their centroids on either side of
  // the line through it. Elements on one side overlap, and no control volume goes around the
  // side's nodes.
  const GridFE& g = *grid;
  const MatSimpleH_int& sn = *side2nodes;
  const MatSimpleH_int& se = *side2elms;
  for (int s = 1; s <= sn.rows(); ++s) {
    const int e1 = se(s, 1), e2 = se(s, 2);
    if (e1 < 1 || e2 < 1)
      continue;
    const int a = sn(s, 1), b = sn(s, 2);
    const double tx = g.getCoor(b, 1) - g.getCoor(a, 1), ty = g.getCoor(b, 2) - g.getCoor(a, 2);
    // Cross product of the side's direction with the vector from node a to the centroid; its sign
    // tells the side of the line. For a side from (0,0) to (1,0), centroids (0.3,0.3) and
    // (0.6,-0.3) give 0.3 and -0.3, so the product is negative and the pair passes. A centroid on
    // the line gives 0 and passes too.
    auto side = [&](int e) {
      const Ptv0ddouble c = g.getGlobalCentroid(e);
      return tx * (c(2) - g.getCoor(a, 2)) - ty * (c(1) - g.getCoor(a, 1));
    };
    if (side(e1) * side(e2) > 0) {
      errorFP("GridFE2GridFV::convert",
              "elements %d and %d lie on the same side of their common side between nodes %d "
              "and %d: the grid folds over itself and is not converted",
              e1, e2, a, b);
      return true;
    }
  }
  return false;
}

void GridFE2GridFV::fillNodeCoor() {
  const GridFE& g = *grid;
  const int nno = g.getNoNodes(), nsd = g.getNoSpaceDim();
  fem_node_coor->redim(nno, nsd);
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= nsd; ++d)
      (*fem_node_coor)(n, d) = g.getCoor(n, d);
}

// Row e of elm_pts belongs to element e and row s of edge_pts to side s, which lets the polygons
// refer to points by element and side number.
void GridFE2GridFV::computeCVFEVertices() {
  GridFE& g = *grid;
  const int nsd = g.getNoSpaceDim(), nel = g.getNoElms(), nsides = side2nodes->rows();
  elm_pts->redim(nel, nsd);
  for (int e = 1; e <= nel; ++e) {
    const Ptv0ddouble c = g.getGlobalCentroid(e);
    for (int d = 1; d <= nsd; ++d)
      (*elm_pts)(e, d) = c(d);
  }
  edge_pts->redim(nsides, nsd);
  const MatSimpleH_int& sn = *side2nodes;
  for (int s = 1; s <= nsides; ++s)
    for (int d = 1; d <= nsd; ++d)
      (*edge_pts)(s, d) = 0.5 * (g.getCoor(sn(s, 1), d) + g.getCoor(sn(s, 2), d));
}

// The node n must be an end of s; otherwise the side's first node is returned.
int GridFE2GridFV::otherNode(int s, int n) const {
  const MatSimpleH_int& sn = *side2nodes;
  return sn(s, 1) == n ? sn(s, 2) : sn(s, 1);
}

// True when sb lies counterclockwise from sa as seen from their common node n. With n at (0,0) and
// far ends (1,0) and (0,1) the cross product is 1 * 1 - 0 * 0 = 1, so true; swapped it is -1.
// Collinear or missing sides give false.
bool GridFE2GridFV::satisfyRightHandRule(int sa, int sb, int n) const {
  if (sa < 1 || sb < 1)
    return false;
  const MatSimpleH_double& x = *fem_node_coor;
  const int a = otherNode(sa, n), b = otherNode(sb, n);
  const double x1 = x(a, 1) - x(n, 1), y1 = x(a, 2) - x(n, 2);
  const double x2 = x(b, 1) - x(n, 1), y2 = x(b, 2) - x(n, 2);
  return x1 * y2 - y1 * x2 > 0;
}

// Two sides of an element meet at node n; given one of them as s, this finds the other. Table
// entries below 1 are passed over, and 0 means there is no such side.
int GridFE2GridFV::findNextSide4ElmNode(int e, int n, int s) const {
  if (e < 1)
    return 0;
  const MatSimpleH_int& es = *elm2sides;
  const MatSimpleH_int& sn = *side2nodes;
  for (int j = 1; j <= es.columns(); ++j) {
    const int t = es(e, j);
    if (t >= 1 && t != s && (sn(t, 1) == n || sn(t, 2) == n))
      return t;
  }
  return 0;
}

// Steps across side s out of element e; a result below 1 means there is no element beyond it.
int GridFE2GridFV::findNextElm4Side(int s, int e) const {
  if (s < 1)
    return 0;
  const MatSimpleH_int& se = *side2elms;
  return se(s, 1) == e ? se(s, 2) : se(s, 1);
}

// An index outside its table, such as element 0 or side 0, leaves that coordinate row as the
// segment was made with, so open ends can be built by the same code.
VolPolygonSegment GridFE2GridFV::segment(int first, int element, int last) const {
  const int nsd = grid->getNoSpaceDim();
  VolPolygonSegment seg(nsd);
  seg.refill(first, element, last);
  auto row = [&](int r, const MatSimpleH_double& from, int i) {
    if (i >= 1 && i <= from.rows())
      for (int d = 1; d <= nsd; ++d)
        seg.coor(r, d) = from(i, d);
  };
  row(1, *edge_pts, first);
  row(2, *elm_pts, element);
  row(3, *edge_pts, last);
  return seg;
}

// Goes around node n from side s0, through an element and across its other side at n, and returns
// the last side reached. For an inner node with four elements the loop records three segments and
// the final record adds the fourth, ending at s0. At a boundary the walk runs out of elements,
// ends with a segment of element 0 and side 0, and returns 0.
int GridFE2GridFV::walkFacePath(int s0, int e1, int e2, int n, bool forward) {
  const int s1 = findNextSide4ElmNode(e1, n, s0), s2 = findNextSide4ElmNode(e2, n, s0);
  // The first element: the one counterclockwise from s0 forward, the other one backward.
  int e = 0, s = 0;
  // The comparison with forward selects the turning sense. If e1 does not lie that way the walk
  // takes e2, which may be missing; then the loop is skipped and just the open end is recorded.
  if (e1 > 0) {
    e = satisfyRightHandRule(s0, s1, n) == forward ? e1 : e2;
    s = e == e1 ? s1 : s2;
  } else if (e2 > 0 && satisfyRightHandRule(s0, s2, n) == forward) {
    e = e2;
    s = s2;
  }
  // Forward segments go in walking order; backward ones reversed, each in front of the others.
  auto record = [&](int first, int element, int last) {
    if (forward)
      forward_segments.append(segment(first, element, last));
    else
      backward_segments.insert(segment(last, element, first));
  };
  int c = s0;
  // A walk around one node visits each element at most once.
  for (int steps = grid->getNoElms() + 1; e > 0 && steps > 0; --steps) {
    record(c, e, s);
    const int prev = e;
    c = s;
    e = findNextElm4Side(s, prev);
    s = e >= 1 ? findNextSide4ElmNode(e, n, c) : 0;
    if (s == s0 || e < 1)
      break;
  }
  // This runs in either outcome, so a walk leaves at least one segment and constructPolygons can
  // rely on a last forward one.
  record(c, e < 1 ? 0 : e, s);
  return s;
}

// True when the walk came back to s0: elements surround the node and no backward walk is needed.
bool GridFE2GridFV::walkFacePathForward(int s0, int e1, int e2, int n) {
  return walkFacePath(s0, e1, e2, n, true) == s0;
}

void GridFE2GridFV::walkFacePathBackward(int s0, int e1, int e2, int n) {
  walkFacePath(s0, e1, e2, n, false);
}

void GridFE2GridFV::openPolygonStream(int n) {
  polygons.redim(n);
}

void GridFE2GridFV::addPolygon(const VolPolygon& p) {
  polygons(p.number) = p;
}

// The entries become table indices later, so a side number 0 left by a walk that did not close has
// to be caught here. A list of nine entries must have sides at places 1, 3, 5, 7 and 9 and
// elements or 0 at 2, 4, 6 and 8.
bool GridFE2GridFV::polygonsFit() const {
  // Side entries at the odd places, elements (0: the node itself) at the even ones.
  const int nsides = side2nodes->rows(), nel = grid->getNoElms();
  for (int n = 1; n <= polygons.size(); ++n) {
    const VecSimple_int& list = polygons(n);
    bool fits = list.size() >= 3 && list.size() % 2 == 1;
    for (int i = 1; i <= list.size() && fits; ++i)
      fits = i % 2 == 1 ? list(i) >= 1 && list(i) <= nsides : list(i) >= 0 && list(i) <= nel;
    if (!fits) {
      errorFP("GridFE2GridFV::convert",
              "the elements around node %d do not close a control volume around it; the grid is "
              "not converted",
              n);
      return false;
    }
  }
  return true;
}

void GridFE2GridFV::constructPolygons() {
  const int nno = grid->getNoNodes();
  openPolygonStream(nno);
  VolPolygon poly(grid->getNoSpaceDim());
  for (int n = 1; n <= nno; ++n) {
    forward_segments.remove();
    backward_segments.remove();
    poly.open(n);
    const int s0 = (*node2sides)(n, 1);
    if (s0 < 1) {
      errorFP("GridFE2GridFV::constructPolygons", "node %d belongs to no element side", n);
      return;
    }
    const int e1 = (*side2elms)(s0, 1), e2 = (*side2elms)(s0, 2);
    if (!walkFacePathForward(s0, e1, e2, n))
      walkFacePathBackward(s0, e1, e2, n);
    const int nf = forward_segments.size();
    VolPolygonSegment* seg = forward_segments.start();
    // The loop stops one short, leaving seg on the last forward segment, which may have to be
    // changed before it is added.
    for (int i = 1; i < nf; ++i, seg = forward_segments.next())
      poly.addFace(*seg);
    // If the forward walk ends with (7, 0, 0) and the backward list starts with (0, 0, 4), the
    // last segment becomes (7, 0, 4): from the midpoint of side 7 by way of the node to that of
    // side 4. The first backward segment is used up by this, so adding goes on from the second.
    if (backward_segments.size() > 0) {
      // The step across the node between its two boundary sides.
      const VolPolygonSegment& b = *backward_segments.start();
      *seg = segment(seg->first_face, b.elm, b.last_face);
    }
    poly.addFace(*seg);
    for (VolPolygonSegment* b = backward_segments.start() ? backward_segments.next() : nullptr; b;
         b = backward_segments.next())
      poly.addFace(*b);
    poly.close();
    addPolygon(poly);
  }
  if (polygonsFit())
    closePolygonStream();
}

// ------------------------------------------------------------------ merging collinear corners

bool GridFE2GridFV::checkRemovalOfPt(const VecSimple_int& list, int node, int i, int j,
                                     bool at_node) const {
  const int nsd = grid->getNoSpaceDim();
  Ptv0ddouble p1(nsd), p2(nsd), p3(nsd);
  auto fill = [nsd](Ptv0ddouble& p, const MatSimpleH_double& m, int r) {
    for (int d = 1; d <= nsd; ++d)
      p(d) = m(r, d);
  };
  // An element entry 0 stands for the node itself.
  auto corner = [&](Ptv0ddouble& p, int e) {
    if (e == 0)
      fill(p, *fem_node_coor, node);
    else
      fill(p, *elm_pts, e);
  };
  // The arguments i and j are places in the list, not point numbers. With at_node they name the
  // sides before and after the node; otherwise they name two elements with the midpoint of the
  // side at place i + 1 between them.
  if (at_node) {
    fill(p1, *edge_pts, list(i));
    fill(p2, *fem_node_coor, node);
    fill(p3, *edge_pts, list(j));
  } else {
    corner(p1, list(i));
    fill(p2, *edge_pts, list(i + 1));
    corner(p3, list(j));
  }
  double dot = 0, l1 = 0, l2 = 0;
  for (int d = 1; d <= nsd; ++d) {
    const double a = p2(d) - p1(d), b = p3(d) - p2(d);
    dot += a * b;
    l1 += a * a;
    l2 += b * b;
  }
  // Coincident points give no direction, so the middle one is kept; this also avoids a division by
  // zero.
  if (l1 == 0 || l2 == 0)
    return false;
  // The cosine between the two legs has size 1 when the points lie on a line. For (0,0), (1,0),
  // (3,0) dot is 2 and the lengths are 1 and 2, so the quotient is 1 and the middle point can go.
  return eq(std::fabs(dot) / (std::sqrt(l1) * std::sqrt(l2)), 1.0, comparison_tolerance);
}

// Marks with -1 the side midpoints and nodes that lie on a line with their neighbours. A midpoint
// belongs to the polygons of both end nodes of its side, so a mark made from one polygon counts in
// the other without a new test, and nvertices goes down once. Both sizes set here are provisional;
// closePolygonStream sets them again after numbering.
void GridFE2GridFV::mergeSegments(VecSimple_int& e2v, VecSimple_int& n2v) {
  int widest = 0;
  for (int n = 1; n <= polygons.size(); ++n) {
    const VecSimple_int& list = polygons(n);
    const int k = list.size();
    if (k <= 3) {
      widest = std::max(widest, k - 1);
      continue;
    }
    int removed = 0;
    for (int i = 2; i < k; i += 2) {
      // For the last element the next one is at place 2. With k = 9 and i = 8 the test uses the
      // elements at places 8 and 2 around the side at place 9.
      const int side = list(i + 1);
      if (e2v(side) == -1) {
        ++removed;
      } else if (checkRemovalOfPt(list, n, i, i + 2 > k ? 2 : i + 2, false)) {
        e2v(side) = -1;
        --size_info.nvertices;
        ++removed;
      }
      if (list(i) == 0) {
        if (n2v(n) == -1) {
          ++removed;
        } else if (checkRemovalOfPt(list, n, i - 1, i + 1, true)) {
          n2v(n) = -1;
          --size_info.nvertices;
          ++removed;
        }
      }
    }
    widest = std::max(widest, k - 1 - removed);
  }
  size_info.max_vol_vert = widest;
}

// ------------------------------------------------------------------ the grid

void GridFE2GridFV::closePolygonStream() {
  GridFE& g = *grid;
  GridFV& fv = *gridfv;
  // The polygons are complete: from here on the grid is replaced. Coordinates and indicators it
  // shares with another grid (after an assignment) are let go before they are resized.
  fv.releaseShared();
  fv.setGridFE(g);
  const int nsd = g.getNoSpaceDim(), nvols = polygons.size();
  const int nel = elm_pts->rows(), nsides = edge_pts->rows();
  size_info.nsd = nsd;
  size_info.nvols = nvols;
  size_info.nbind = g.getNoBoInds();
  size_info.nvertices = nel + nsides;
  // In these three tables 0 means not yet numbered, -1 merged away, and a positive entry is the
  // vertex number. They must be zero before mergeSegments puts in its marks.
  edge2vertex.redim(nsides);
  edge2vertex.fill(0);
  elm2vertex.redim(nel);
  elm2vertex.fill(0);
  node2vertex.redim(nvols);
  node2vertex.fill(0);
  if (merge_segments && nsd == 2)
    mergeSegments(edge2vertex, node2vertex);

  // Vertex numbers at first sight, volume by volume; the vertex lists of the volumes.
  VecSimple_VecSimple_int corners(nvols);
  int nvertices = 0, widest = 0;
  struct Source {
    const MatSimpleH_double* from;
    int row;
  };
  std::vector<Source> sources;
  // A point shared by several volumes gets its number at first use and the same one afterwards.
  // Entry n - 1 of sources remembers where the coordinates of vertex n are.
  auto number = [&](int& slot, const MatSimpleH_double& from, int row) {
    if (slot == -1)
      return -1;
    if (slot == 0) {
      slot = ++nvertices;
      sources.push_back({&from, row});
    }
    return slot;
  };
  for (int v = 1; v <= nvols; ++v) {
    const VecSimple_int& list = polygons(v);
    VecSimple_int& kept = corners(v);
    kept.redim(std::max(list.size() - 1, 0));
    int k = 0;
    for (int i = 1; i < list.size(); ++i) {
      const int item = list(i);
      int vertex;
      if (i % 2 == 1)
        vertex = number(edge2vertex(item), *edge_pts, item);
      else if (item == 0)
        vertex = number(node2vertex(v), *fem_node_coor, v);
      else
        vertex = number(elm2vertex(item), *elm_pts, item);
      if (vertex > 0)
        kept(++k) = vertex;
    }
    // The entries are copied aside so that they do not depend on redim keeping them when kept
    // shrinks to the k corners in use.
    VecSimple_int all(kept);
    kept.redim(k);
    for (int i = 1; i <= k; ++i)
      kept(i) = all(i);
    widest = std::max(widest, k);
  }
  // The count the vertex matrix is made for: every vertex numbered (boundary nodes included).
  size_info.nvertices = nvertices;
  size_info.max_vol_vert = widest;
  fv.redimVertexData(size_info);
  for (int n = 1; n <= nvertices; ++n) {
    const Source& src = sources[static_cast<size_t>(n - 1)];
    for (int d = 1; d <= nsd; ++d)
      fv.putVertexCoor((*src.from)(src.row, d), n, d);
  }
  // The faces of a volume: its consecutive distinct corners and the closing pair.
  auto forFaces = [&](int v, auto&& face) {
    const VecSimple_int& kept = corners(v);
    const int k = kept.size();
    int lf = 0;
    for (int i = 2; i <= k; ++i)
      if (kept(i) != kept(i - 1))
        face(++lf, kept(i - 1), kept(i));
    if (k > 1 && kept(k) != kept(1))
      face(++lf, kept(k), kept(1));
  };
  int announced = 0;
  for (int v = 1; v <= nvols; ++v) {
    const VecSimple_int& kept = corners(v);
    for (int i = 1; i <= kept.size(); ++i)
      fv.putLoc2Glob4Vertex(kept(i), v, i);
    fv.setNoVerticesInVol(v, kept.size());
    forFaces(v, [&](int, int, int) { ++announced; });
  }
  // A face between two volumes has been counted from both, so this is an upper bound for the
  // counting step.
  size_info.nfaces = announced;
  fv.redim4Counting(size_info);
  for (int v = 1; v <= nvols; ++v)
    forFaces(v, [&](int lf, int a, int b) { fv.updateSizeInfo(size_info, v, lf, a, b); });
  // The widths of the neighbour tables come from the counting pass, so these maxima have to be
  // taken before redimFaceAndNeighborData.
  int maxVolFaces = 0, maxVertVols = 0, maxVertFaces = 0;
  for (int v = 1; v <= nvols; ++v)
    maxVolFaces = std::max(maxVolFaces, fv.getNoVolFaces(v));
  for (int n = 1; n <= nvertices; ++n) {
    maxVertVols = std::max(maxVertVols, fv.getNoVertexVols(n));
    maxVertFaces = std::max(maxVertFaces, fv.getNoVertexFaces(n));
  }
  size_info.max_vol_vol = size_info.max_vol_face = maxVolFaces;
  size_info.max_face_vert = 2;
  size_info.max_vert_vol = maxVertVols;
  size_info.max_vert_face = maxVertFaces;
  fv.redimFaceAndNeighborData(size_info);
  for (int v = 1; v <= nvols; ++v)
    forFaces(v, [&](int lf, int a, int b) { fv.putFaceData(v, lf, a, b); });
  fv.putVol2VolNeighbors();

  // Dofs: dof v in volume v, at the node, or at the volume's centroid for a boundary node of the
  // merged strategies; then a dof on every boundary face (not for CVFE).
  fv.computeDofSizes(size_info);
  fv.redimDofData(size_info);
  Ptv0ddouble x(nsd);
  for (int v = 1; v <= nvols; ++v) {
    fv.putVolDof(v, v);
    if (strategy != FV_CVFE && g.boNode(v)) {
      fv.moveDof2Centroid(x, v, v);
    } else {
      for (int d = 1; d <= nsd; ++d)
        fv.putDofCoor(g.getCoor(v, d), v, d);
    }
  }
  fv.updateAttributes();
  if (strategy != FV_CVFE) {
    // Face dofs follow the volume dofs: with 9 volumes the first one is number 10. The test
    // against getNoDofs keeps k within the dof count of the grid.
    int k = nvols;
    for (int f = 1; f <= fv.getNoFaces(); ++f)
      if (fv.faceIsOnBoundary(f) && k < fv.getNoDofs()) {
        fv.putFaceDof(f, ++k);
        fv.putDofCoor(fv.getFaceMidpoint(f), k);
      }
  }
  // This comes last because the indicator routines read the faces and dofs set above.
  if (strategy == FV_CVFE)
    initBoundaryIndicatorsCVFE();
  else
    initBoundaryIndicators();
}

// ------------------------------------------------------------------ boundary indicators

namespace {
// The indicators on at item i of a and at item j of b.
std::vector<int> commonOn(const Indicators& a, int i, const Indicators& b, int j, int nind) {
  std::vector<int> on;
  for (int k = 1; k <= nind; ++k)
    if (a.on(i, k) && b.on(j, k))
      on.push_back(k);
  return on;
}

// Indicators that are off at the source are cleared too, so nothing from an earlier setting stays
// at item j.
void copyItem(const Indicators& from, int i, Indicators& to, int j, int nind) {
  for (int k = 1; k <= nind; ++k)
    if (from.on(i, k))
      to.set(j, k);
    else
      to.clear(j, k);
}

// The dof and face indicators take the names of the grid's node indicators.
void nameLike(const Indicators& nodes, Indicators& dofs, Indicators& faces, int nind) {
  for (int k = 1; k <= nind; ++k) {
    dofs.putName(nodes.getName(k), k);
    faces.putName(nodes.getName(k), k);
  }
}

bool sameSet(const Indicators& a, int i, const Indicators& b, int j, int nind) {
  for (int k = 1; k <= nind; ++k)
    if (a.on(i, k) != b.on(j, k))
      return false;
  return true;
}
} // namespace

// Volume c surrounds node c, so its boundary faces and their dofs take over the node's indicators.
// Merging leaves one boundary face along a straight boundary, so a volume with more than one is
// treated as a corner. Its node may carry the indicators of both boundary parts, and the second
// pass sorts them out.
void GridFE2GridFV::initBoundaryIndicators() {
  GridFE& g = *grid;
  GridFV& fv = *gridfv;
  const int nind = g.getNoBoInds();
  if (nind == 0)
    return;
  const Indicators& nodes = g.boundaryData();
  Indicators& dofs = fv.dofIndicators();
  Indicators& faces = fv.faceIndicators();
  nameLike(nodes, dofs, faces, nind);
  std::vector<bool> corner(static_cast<size_t>(fv.getNoFaces()) + 1, false);
  for (int c = 1; c <= fv.getNoVolumes(); ++c) {
    if (!g.boNode(c))
      continue;
    int nbo = 0;
    for (int j = 1; j <= fv.getNoVolFaces(c); ++j)
      nbo += fv.faceIsOnBoundary(fv.loc2globFace(c, j)) ? 1 : 0;
    for (int j = 1; j <= fv.getNoVolFaces(c); ++j) {
      const int f = fv.loc2globFace(c, j);
      if (!fv.faceIsOnBoundary(f))
        continue;
      if (fv.getFaceDof(f) > 0)
        copyItem(nodes, c, dofs, fv.getFaceDof(f), nind);
      copyItem(nodes, c, faces, f, nind);
      if (nbo > 1)
        corner[static_cast<size_t>(f)] = true;
    }
  }
  // A corner face between boundary parts of other indicators keeps what it shares with them.
  for (int c = 1; c <= fv.getNoFaces(); ++c) {
    const int dc = fv.getFaceDof(c);
    if (!corner[static_cast<size_t>(c)] || dc < 1)
      continue;
    for (int i = 1; i <= fv.getNoFaceVertices(c); ++i) {
      const int vtx = fv.loc2globFaceVertex(c, i);
      for (int j = 1; j <= fv.getNoVertexFaces(vtx); ++j) {
        const int h = fv.loc2globVertexFace(vtx, j);
        const int dh = fv.getFaceDof(h);
        if (h == c || dh < 1 || !fv.faceIsOnBoundary(h) || corner[static_cast<size_t>(h)] ||
            sameSet(dofs, dc, dofs, dh, nind))
          continue;
        // A corner face with indicators 1 and 2 next to a face with 1 alone is reduced to 1; if
        // one has just 1 and the other just 2, both are set. Corner faces are passed over as
        // neighbours h, so the order in which c runs makes no difference.
        std::vector<int> on = commonOn(dofs, dc, dofs, dh, nind);
        if (on.empty())
          for (int k = 1; k <= nind; ++k)
            if (dofs.on(dc, k) || dofs.on(dh, k))
              on.push_back(k);
        for (int k = 1; k <= nind; ++k) {
          dofs.clear(dc, k);
          faces.clear(c, k);
        }
        for (const int k : on) {
          dofs.set(dc, k);
          faces.set(c, k);
        }
      }
    }
  }
}

// Without merging, a boundary node stays a vertex, so its volume usually has a boundary face on
// either side of it and both count as corner faces. They start with the node's indicators, and the
// second pass narrows them to what the neighbouring boundary faces share.
void GridFE2GridFV::initBoundaryIndicatorsCVFE() {
  GridFE& g = *grid;
  GridFV& fv = *gridfv;
  const int nind = g.getNoBoInds();
  if (nind == 0)
    return;
  const Indicators& nodes = g.boundaryData();
  Indicators& dofs = fv.dofIndicators();
  Indicators& faces = fv.faceIndicators();
  nameLike(nodes, dofs, faces, nind);
  // The dofs are the nodes.
  for (int n = 1; n <= std::min(fv.getNoDofs(), g.getNoNodes()); ++n)
    copyItem(nodes, n, dofs, n, nind);
  std::vector<bool> corner(static_cast<size_t>(fv.getNoFaces()) + 1, false);
  for (int b = 1; b <= fv.getNoVolumes(); ++b) {
    if (!g.boNode(b))
      continue;
    int nbo = 0;
    for (int j = 1; j <= fv.getNoVolFaces(b); ++j)
      nbo += fv.faceIsOnBoundary(fv.loc2globFace(b, j)) ? 1 : 0;
    for (int j = 1; j <= fv.getNoVolFaces(b); ++j) {
      const int f = fv.loc2globFace(b, j);
      if (!fv.faceIsOnBoundary(f))
        continue;
      copyItem(nodes, b, faces, f, nind);
      if (nbo > 1)
        corner[static_cast<size_t>(f)] = true;
    }
  }
  // A corner face takes the indicators on at every other boundary face at its vertices.
  const Indicators before(faces);
  for (int c = 1; c <= fv.getNoFaces(); ++c) {
    if (!corner[static_cast<size_t>(c)])
      continue;
    std::vector<int> gathered;
    for (int i = 1; i <= fv.getNoFaceVertices(c); ++i) {
      const int vtx = fv.loc2globFaceVertex(c, i);
      for (int j = 1; j <= fv.getNoVertexFaces(vtx); ++j) {
        const int h = fv.loc2globVertexFace(vtx, j);
        if (h != c && fv.faceIsOnBoundary(h))
          gathered.push_back(h);
      }
    }
    std::vector<int> on;
    // Take a face with {1, 2} whose neighbours are the same volume's other face, also {1, 2}, and
    // a face of the next node with {1}: indicator 1 alone is on at both and is kept.
    for (int k = 1; k <= nind && !gathered.empty(); ++k) {
      bool all = true;
      for (const int h : gathered)
        all = all && before.on(h, k);
      if (all)
        on.push_back(k);
    }
    // With no neighbours, or nothing in common among them, the face keeps its node's indicators.
    if (on.empty()) {
      copyItem(before, c, faces, c, nind);
      continue;
    }
    for (int k = 1; k <= nind; ++k)
      faces.clear(c, k);
    for (const int k : on)
      faces.set(c, k);
  }
}
