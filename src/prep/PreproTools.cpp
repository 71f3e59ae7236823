// The grid tools of the preprocessor base, independent of any preprocessor object: Laplacian
// smoothing of the interior nodes, extrusion of a triangle grid into layers of prisms or
// tetrahedra between two surfaces, and a random perturbation of the interior nodes.
#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/GridFEInfo.h"
#include "fem/NeighborFE.h"
#include "la/SparseDS.h"
#include "prep/Prepro.h"
#include "prep/PreproBox.h"
#include "stochastic/RandGen.h"

// Moves each node without indicators to the mean of the nodes in its neighbour row. New
// coordinates are written in place, so later nodes in the same pass already see them and the
// result depends on the node numbering. With passes at 0 or below, the grid is just flagged as
// non-uniform.
void Prepro::smooth(GridFE& grid, int passes) {
  const int nsd = grid.getNoSpaceDim(), nno = grid.getNoNodes();
  if (passes > 0) {
    GridFEInfo& info = grid.additionalInfo();
    // Built once for all passes, since smoothing moves coordinates but leaves the connectivity
    // alone.
    info.initNeighbor(grid, false, true, false, false);
    const SparseDS& n2n = *info.neighbors().n2n();
    for (int pass = 0; pass < passes; ++pass)
      for (int n = 1; n <= nno; ++n) {
        if (grid.boNode(n))
          continue;
        // Compressed row storage: the neighbours of n are the entries from irow(n) up to, but not
        // including, irow(n + 1).
        const int lo = n2n.irow(n), hi = n2n.irow(n + 1);
        for (int d = 1; d <= nsd; ++d) {
          double sum = 0;
          for (int q = lo; q < hi; ++q)
            sum += grid.getCoor(n2n.jcol(q), d);
          grid.putCoor(sum / (hi - lo), n, d);
        }
      }
    info.coordinatesChanged();
  }
  grid.setNonUniformMesh();
}

void Prepro::triang2PrismOrTetra(GridFE& flat, GridFE& solid, double bottom, double top, int layers,
                                 bool tetrahedra, double grading, bool layerIndicators) {
  // The constant surfaces are built as fields on flat itself, which the other overload requires of
  // its surfaces.
  FieldFE zb(flat, "zbottom"), zt(flat, "ztop");
  zb.fill(bottom);
  zt.fill(top);
  triang2PrismOrTetra(flat, solid, zb, zt, layers, tetrahedra, grading, layerIndicators);
}

// Each check is reported; those after which the result would be undefined (no layers, another
// element type, fields on another grid, solid and flat one grid) stop the operation.
void Prepro::triang2PrismOrTetra(GridFE& flat, GridFE& solid, FieldFE& bottom, FieldFE& top,
                                 int layers, bool tetrahedra, double grading,
                                 bool layerIndicators) {
  const char* at = "Prepro:: triang2PrismOrTetra";
  const int L = layers;
  // Problems are collected in a flag instead of returning at once, so a single call can report
  // several of them.
  bool stop = false;
  if (L < 1) {
    errorFP(at, "\nThe number of layers is %d must belarger than 1", L);
    stop = true;
  } else if (L > 100) {
    warningFP(at, "The number of layers is %d", L);
  }
  if (&solid == &flat || !solid.notEqual(flat, 2, true)) {
    errorFP(at, "\nThe two grids are equal, this is not allowed.");
    stop = true;
  }
  if (!flat.allElmsOfSameType()) {
    errorFP(at, "All elements in the grid must be of the same type.");
    stop = true;
  }
  if (flat.getNoElms() > 0 && flat.getElmType(1) != "ElmT3n2D") {
    if (flat.getElmType(1) == "ElmB4n2D")
      errorFP(at, "The grid must use ElmT3n2D elements,\n(use box2triangle before calling this "
                  "routine).");
    else
      errorFP(at, "The grid must use ElmT3n2D elements.");
    stop = true;
  }
  // The surface heights are read with flat's node numbers, so both fields must live on an equal
  // grid.
  if (bottom.grid().notEqual(top.grid(), 2, true) || bottom.grid().notEqual(flat, 2, true)) {
    errorFP(at, "the fields are not corresponding to the grid");
    stop = true;
  }
  if (stop)
    return;
  const int nno = flat.getNoNodes(), nel = flat.getNoElms(), B = flat.getNoBoInds();
  // Layer indicators add one per node level, and L layers have L + 1 levels: B = 2 and L = 3 give
  // 6.
  const int nbind = layerIndicators ? B + L + 1 : B;
  const int k = tetrahedra ? 4 : 6;
  solid.redim(3, (L + 1) * nno, tetrahedra ? 3 * L * nel : L * nel, k, nbind, k,
              flat.oneMaterialType());
  solid.setElmType(String(tetrahedra ? "ElmT4n3D" : "ElmBT6n3D"));
  solid.setNonUniformMesh();
  for (int l = 0; l <= L; ++l)
    for (int j = 1; j <= nno; ++j) {
      const double b = bottom.valueNode(j), t = top.valueNode(j);
      const double dz = (t - b) / L;
      // Reported for each level of the node, but the point is still placed and the extrusion goes
      // on.
      if (dz <= 0)
        errorFP(at, "negative depth at node %d at layer %d.", j, l);
      double z = b + l * dz;
      if (grading != 1)
        z = PreproBox::meshGrading1D(z, b, t, grading);
      // Level l repeats flat's numbering shifted by l * nno, so the node directly above is nno
      // higher. With nno = 100, node 7 on level 2 is 207. The connectivity below depends on this.
      const int n = l * nno + j;
      solid.putCoor(flat.getCoor(j, 1), n, 1);
      solid.putCoor(flat.getCoor(j, 2), n, 2);
      solid.putCoor(z, n, 3);
    }
  // A marked node passes its indicators to the whole column above it, so an edge of flat becomes a
  // side wall of solid.
  for (int i = 1; i <= B; ++i) {
    solid.putBoIndName(flat.getBoIndName(i), i);
    for (int j = 1; j <= nno; ++j)
      if (flat.boNode(j, i))
        for (int l = 0; l <= L; ++l)
          solid.setBoInd(l * nno + j, i);
  }
  // Numbers follow flat's own: with B = 2 and L = 3, bottom is 3, the inner levels are 4 and 5,
  // and top is 6.
  if (layerIndicators) {
    solid.putBoIndName(String("layer=bottom"), B + 1);
    for (int l = 1; l < L; ++l)
      solid.putBoIndName(aform("layer=%d ", l), B + 1 + l);
    solid.putBoIndName(String("layer=top"), B + L + 1);
    for (int l = 0; l <= L; ++l)
      for (int j = 1; j <= nno; ++j)
        solid.setBoInd(l * nno + j, B + l + 1);
  }
  if (!tetrahedra) {
    for (int l = 0; l < L; ++l)
      for (int e = 1; e <= nel; ++e) {
        const int s = l * nno, el = l * nel + e;
        for (int i = 1; i <= 3; ++i) {
          solid.putLoc2Glob(flat.loc2glob(e, i) + s, el, i);
          solid.putLoc2Glob(flat.loc2glob(e, i) + s + nno, el, i + 3);
        }
      }
  } else {
    // Only the first layer is split here. The rotation is cyclic and so keeps the triangle's
    // orientation: nodes 7, 3, 5 become 3, 5, 7 and then 5, 7, 3.
    for (int e = 1; e <= nel; ++e) {
      int p[3] = {flat.loc2glob(e, 1), flat.loc2glob(e, 2), flat.loc2glob(e, 3)};
      // Rotate so that the middle entry holds the largest node number.
      while (p[1] < p[0] || p[1] < p[2])
        std::rotate(p, p + 1, p + 3);
      const int a = p[0], b = p[1], c = p[2];
      const int a1 = a + nno, b1 = b + nno, c1 = c + nno;
      // On each side wall the diagonal runs from the smaller node number below to the larger one
      // above. The choice depends on the numbers alone, so two prisms sharing a wall cut it alike.
      // With a = 5, b = 7, c = 3 and nno = 10 the rows are 5 7 3 17, 5 3 15 17 and 15 13 17 3; the
      // wall between 5 and 3 is cut from 3 to 15.
      const int rows[3][4] = {
          {a, b, c, b1}, {a, c, c < a ? a1 : c1, b1}, {a1, c1, b1, c < a ? c : a}};
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i)
          solid.putLoc2Glob(rows[r][i], 3 * e - 2 + r, i + 1);
    }
    // Higher layers copy the finished first layer, shifted by nno nodes and 3 * nel elements per
    // layer.
    for (int l = 1; l < L; ++l)
      for (int e = 1; e <= 3 * nel; ++e)
        for (int i = 1; i <= 4; ++i)
          solid.putLoc2Glob(solid.loc2glob(e, i) + l * nno, 3 * nel * l + e, i);
  }
  if (!flat.oneMaterialType()) {
    const int per = tetrahedra ? 3 : 1;
    for (int l = 0; l < L; ++l)
      for (int e = 1; e <= nel; ++e)
        for (int r = 0; r < per; ++r)
          solid.setMaterialType(per * (l * nel + e - 1) + r + 1, flat.getMaterialType(e));
  }
}

void Prepro::randomNodePerturbation(GridFE& grid, int percent, double seed) {
  // The seed is truncated to an int, so 3.2 and 3.7 give the same perturbation.
  RandGen rand(String("UnifRandGenSimple"), static_cast<int>(seed));
  const int d = grid.getNoSpaceDim();
  Ptv0ddouble hmin(d), hmax(d);
  // Spacings are measured before any node moves, so all shifts refer to the original grid.
  GridFEInfo::minmaxGridSpacing(grid, hmin, hmax);
  grid.setNonUniformMesh();
  for (int n = 1; n <= grid.getNoNodes(); ++n)
    for (int i = 1; i <= d; ++i) {
      // Both numbers are drawn for boundary nodes too, which keeps the random sequence of a node
      // independent of which others are marked.
      const double r1 = rand.uniform(), r2 = rand.uniform();
      // The smallest spacing in the direction bounds the shift: 20 percent, d = 2 and hmin = 0.1
      // allow at most 0.01 either way.
      const double shift = percent * r1 * hmin(i) / (100.0 * d);
      if (!grid.boNode(n))
        grid.putCoor(grid.getCoor(n, i) + (r2 > 0.5 ? shift : -shift), n, i);
    }
  grid.additionalInfo().coordinatesChanged();
}
