/*
 * Builds a structured grid over a box from a geometry (an interval per direction) and a partition
 * (divisions, grading, element type). Both objects are filled by scan from the menu answers or
 * handed in ready made, and generateMesh checks them before it touches the grid. generateBoxMesh
 * then lays out nodes, boundary indicators and box elements, numbering with the first direction
 * running fastest. If the partition asks for simplices or prisms, the boxes are split afterwards
 * by box2triangle or box2prism, which rely on that numbering and on the element type and lattice
 * set here.
 */
#include "prep/PreproBox.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"

PreproBox::PreproBox() : geom(new GeometryBox()), part(new PartitionBox()) {}

PreproBox::PreproBox(GeometryBox& g, PartitionBox& p) : geom(g), part(p) {}

// Tests the two handles only; generateMesh asks the objects themselves whether their texts were
// accepted.
bool PreproBox::ok() const {
  if (geom.ok() && part.ok())
    return true;
  errorFP("PreproBox::ok", "GeometryBox or PartitionBox is not ok");
  return false;
}

void PreproBox::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for Box preprocessor", "PreproBox",
                                level, 'B');
  menu.addItem(level, "Box geometry", "Box_geometry", "GeometryBox::scan syntax",
               "d=2, domain: [0,1]x[0,1]", "S", 'g', 'g', nullptr);
  menu.addItem(level, "Box partition", "Box_partition", "PartitionBox::scan syntax",
               "d=2, elm_tp=ElmTensorProd1 div=[16,8], grading=[1,1.2]", "S", 'p', 'p', nullptr);
}

// The item names must stay equal to those added in defineStatic, since the answers are looked up
// by them.
void PreproBox::scan(MenuSystem& menu) {
  geom->scan(Is(menu.get("Box geometry")));
  part->scan(Is(menu.get("Box partition")));
}

// The ends a and b map to themselves. On [0,1] with g = 2, x = 0.75 gives s = 0.5 and the result
// 0.5 + 0.5 * sqrt(0.5) = 0.854; with g = -2, x = 0.25 gives sqrt(0.25) = 0.5.
double PreproBox::meshGrading1D(double x, double a, double b, double g) {
  if (g > 0) {
    const double s = 2 * x - a - b;
    // The sign is taken out first because pow of a negative base with a fractional exponent is
    // NaN.
    const double sign = s > 0 ? 1.0 : (s < 0 ? -1.0 : 0.0);
    return (a + b) / 2 + sign * (b - a) / 2 * std::pow(std::fabs(s) / (b - a), 1 / g);
  }
  return a + (b - a) * std::pow((x - a) / (b - a), 1 / std::fabs(g));
}

void PreproBox::generateMesh(Grid& grid) {
  GridFE* g = QV_CAST_REF(grid, GridFE);
  if (!g)
    return;
  const PartitionBox& P = *part;
  const int d = geom->getNoSpaceDim();
  // A box or partition whose text was refused (or never given) makes no grid.
  if (!geom->ok() || !P.ok()) {
    errorFP("PreproBox::generateMesh",
            "the %s of the box is not known (its text was refused or "
            "not given); no grid is made",
            geom->ok() ? "partition" : "geometry");
    return;
  }
  // Element tables the splitting cannot make are refused before anything is generated.
  if (P.prismElmType() && d != 3) {
    errorFP("PreproBox::generateMesh",
            "prisms (%s) are made from hexahedra only, not in %d dimensions",
            P.getElmType().c_str(), d);
    return;
  }
  if (P.triangularElmType() && (d == 1 || (d == 3 && P.getNodesPerDir() != 2))) {
    errorFP("PreproBox::generateMesh",
            "element type %s cannot be made by splitting boxes in %d dimensions",
            P.getElmType().c_str(), d);
    return;
  }
  generateBoxMesh(*g);
  if (P.triangularElmType())
    box2triangle(*g, true);
  else if (P.prismElmType())
    box2prism(*g);
}

void PreproBox::generateBoxMesh(GridFE& grid) {
  const char* where = "PreproBox::generateBoxMesh";
  const GeometryBox& G = *geom;
  const PartitionBox& P = *part;
  const int d = G.getNoSpaceDim();
  if (P.getNoSpaceDim() != d)
    errorFP(where, "Incompatible space dimensions, geometry has d=%d while partition has d=%d", d,
            P.getNoSpaceDim());
  if (d < 1 || P.getNoSpaceDim() < d) {
    errorFP(where, "the partition has no divisions for the %d directions of the geometry", d);
    return;
  }
  const int n1D = P.getNodesPerDir();
  if (n1D != 2 && n1D != 3)
    warningFP(where, "s=PartitionBox::n1D=%d, not tested", n1D);
  std::vector<double> h(static_cast<size_t>(d));
  std::vector<int> n(static_cast<size_t>(d)), m(static_cast<size_t>(d));
  // The totals are long long so that the size test below can see products beyond int before they
  // are narrowed.
  long long nodes = 1, elements = 1, local = 1;
  for (int i = 1; i <= d; ++i) {
    const int div = P.getDivisions(i);
    h[static_cast<size_t>(i - 1)] = (G.getMax(i) - G.getMin(i)) / div;
    n[static_cast<size_t>(i - 1)] =
        static_cast<int>(std::min(div + 1LL, static_cast<long long>(INT_MAX)));
    // Divisions count node intervals, and an element spans n1D - 1 of them: 16 divisions give 16
    // elements with n1D = 2 but 8 with n1D = 3.
    m[static_cast<size_t>(i - 1)] = div / (n1D - 1);
    nodes *= div + 1LL;
    elements *= m[static_cast<size_t>(i - 1)];
    local *= n1D;
  }
  if (nodes > INT_MAX / 8 || elements * local > INT_MAX / 8) {
    errorFP(where, "the partition gives %lld nodes and %lld elements, more than a grid holds",
            nodes, elements);
    return;
  }
  grid.setUniformMesh();
  bool graded = false;
  for (int i = 1; i <= d; ++i)
    graded = graded || !eq(P.getGrading(i), 1.0, comparison_tolerance);
  if (graded)
    grid.setNonUniformMesh();
  // The handle stays empty for a graded grid or for n1D other than 2. In three dimensions
  // box2triangle refuses a grid without a lattice. For the unit square with 16 by 8 divisions the
  // text is "d=2 domain=[0,1]x[0,1] grid points = [1:17]x[1:9]".
  Handle<GridLattice> lattice;
  if (!graded && n1D == 2) {
    String text = aform("d=%d domain=", d);
    for (int i = 1; i <= d; ++i)
      text += aform(i > 1 ? "x[%g,%g]" : "[%g,%g]", G.getMin(i), G.getMax(i));
    text += " grid points = ";
    for (int i = 1; i <= d; ++i)
      text += aform(i > 1 ? "x[1:%d]" : "[1:%d]", n[static_cast<size_t>(i - 1)]);
    text += "\n";
    lattice.rebind(new GridLattice(d, GridLattice::UNIFORM));
    lattice->scan(Is(text));
  }
  const int nne = static_cast<int>(local);
  grid.redim(d, static_cast<int>(nodes), static_cast<int>(elements), nne, 2 * d, nne, true);
  // Boxes meant for simplices carry a tensor-product type for now, which box2triangle tests and
  // then replaces. Prisms get their final type already here, as box2prism does not set one.
  grid.setElmType(P.triangularElmType() ? aform("ElmTensorProd%d", n1D - 1) : P.getElmType());
  for (int i = 1; i <= d; ++i) {
    // Indicator i is the upper side of direction i and d + i the lower one, so for d = 2 the order
    // is x1 max, x2 max, x1 min, x2 min.
    grid.putBoIndName(aform("x%d=%g", i, G.getMax(i)), i);
    grid.putBoIndName(aform("x%d=%g", i, G.getMin(i)), d + i);
  }
  std::vector<int> j(static_cast<size_t>(d), 1);
  for (int node = 1; node <= nodes; ++node) {
    for (int i = 1; i <= d; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      double x = (j[k] - 1) * h[k] + G.getMin(i);
      if (!eq(P.getGrading(i), 1.0, comparison_tolerance))
        x = meshGrading1D(x, G.getMin(i), G.getMax(i), P.getGrading(i));
      grid.putCoor(x, node, i);
      // Two independent tests per direction, so a corner node receives one indicator for each side
      // it lies on.
      if (j[k] == 1)
        grid.setBoInd(node, d + i);
      if (j[k] == n[k])
        grid.setBoInd(node, i);
    }
    // Counts like an odometer: with n = [17,9], j goes from (17,1) to (1,2) between nodes 17 and
    // 18.
    for (int i = 0; i < d && ++j[static_cast<size_t>(i)] > n[static_cast<size_t>(i)]; ++i)
      j[static_cast<size_t>(i)] = 1;
  }
  std::vector<int> e(static_cast<size_t>(d), 1);
  for (int elm = 1; elm <= elements; ++elm) {
    for (int k = 1; k <= nne; ++k) {
      int node = 1, stride = 1, power = 1;
      for (int i = 1; i <= d; ++i) {
        const size_t s = static_cast<size_t>(i - 1);
        // The digits of k - 1 in base n1D are the local offsets per direction. With n1D = 2, n =
        // [17,9], element (2,1) and k = 3 the offsets are 0 and 1, the indices 2 and 2, and the
        // node 1 + 1 + 17 = 19.
        const int index = (n1D - 1) * (e[s] - 1) + 1 + ((k - 1) / power) % n1D;
        node += (index - 1) * stride;
        stride *= n[s];
        power *= n1D;
      }
      grid.putLoc2Glob(node, elm, k);
    }
    for (int i = 0; i < d && ++e[static_cast<size_t>(i)] > m[static_cast<size_t>(i)]; ++i)
      e[static_cast<size_t>(i)] = 1;
  }
  // The grid keeps the lattice that describes it (its point search goes through it); a grid
  // made again without one drops the lattice of its former mesh.
  grid.setLatticeDescription(lattice.getPtr());
}
