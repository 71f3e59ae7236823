// Plotsmith: MTV plot files of finite-element scalar fields (curves along the line in 1-D,
// coloured element polygons in 2-D, lattice values in 3-D), and sections through
// three-dimensional lattice fields.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/bt1/Is_String.h"
#include "converter/MtvText.h"
#include "converter/PlotFile.h"
#include "converter/Plotsmith.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"

namespace {

constexpr double stationaryTime = -99999;

// Element types drawn with one value per element, taken at the local point (1/3, 1/3).
bool oneValuePerElement(const String& type) {
  static const char* const types[] = {"ElmT3gn3bn2D",  "ElmT3gn1bn2D",  "ElmT3gn3bn2Du",
                                      "ElmT3gn3bn2Dv", "ElmT3gn9bn2Du", "ElmT3gn9bn2Dv",
                                      "ElmB4gn1bn2D"};
  for (const char* t : types)
    if (type == t)
      return true;
  return false;
}

// The lines "x y v" of the geometry nodes of element e, around the element, to os.
void geometryNodeLines(Os& os, const GridFE& g, int e, int nsd, double v) {
  for (int i : mtv::polygonOrder(g, g.getElmType(e), g.getNoNodesInElm(e))) {
    for (int d = 1; d <= nsd; ++d)
      os << g.getCoor(g.loc2glob(e, i), d) << " ";
    os << v << "\n";
  }
}

// The first count basis nodes of element e around the element (global numbers).
std::vector<int> polygonNodes(const BasisFuncGrid& b, int e, int count) {
  std::vector<int> nodes;
  for (int i : mtv::polygonOrder(b.grid(), b.getElmType(e), count))
    nodes.push_back(b.loc2glob(e, i));
  return nodes;
}

// Nodes 1 .. n of a one-dimensional basis grid in their order along the line: as numbered when
// the numbers already follow the line (either way), else by increasing coordinate (refined
// grids number their nodes level by level).
std::vector<int> alongTheLine(const BasisFuncGrid& b, int n) {
  std::vector<int> nodes(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i)
    nodes[static_cast<std::size_t>(i - 1)] = i;
  bool rising = true, falling = true;
  for (int i = 2; i <= n; ++i) {
    rising = rising && b.getCoor(i - 1, 1) <= b.getCoor(i, 1);
    falling = falling && b.getCoor(i - 1, 1) >= b.getCoor(i, 1);
  }
  if (!rising && !falling)
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&b](int i, int j) { return b.getCoor(i, 1) < b.getCoor(j, 1); });
  return nodes;
}

// True when the basis nodes of element e outline it: an isoparametric basis, or one whose nodes
// all lie on geometry nodes of the element (the vertex bases of the quadratic elements). Side,
// bubble and centroid nodes outline no element.
bool basisOutlinesElement(const BasisFuncGrid& b, int e) {
  if (b.isoparametric())
    return true;
  const GridFE& g = b.grid();
  const int nb = b.getNoNodesInElm(e), ng = g.getNoNodesInElm(e);
  if (nb < 3)
    return false;
  double size = 0;
  for (int i = 1; i <= ng; ++i)
    for (int d = 1; d <= 2; ++d)
      size = std::max(size,
                      std::fabs(g.getCoor(g.loc2glob(e, i), d) - g.getCoor(g.loc2glob(e, 1), d)));
  for (int k = 1; k <= nb; ++k) {
    bool onGeometryNode = false;
    for (int i = 1; i <= ng && !onGeometryNode; ++i)
      onGeometryNode = std::fabs(b.getCoor(b.loc2glob(e, k), 1) - g.getCoor(g.loc2glob(e, i), 1)) <=
                           1e-10 * size &&
                       std::fabs(b.getCoor(b.loc2glob(e, k), 2) - g.getCoor(g.loc2glob(e, i), 2)) <=
                           1e-10 * size;
    if (!onGeometryNode)
      return false;
  }
  return true;
}

// One binary polygon block: the coordinates of the first count basis nodes of e around the
// element, then value(node); the count written is the count of points that follow.
template <class Value>
void binaryPolygon(Os& os, const BasisFuncGrid& b, int e, int count, Value value) {
  const std::vector<int> nodes = polygonNodes(b, e, count);
  mtv::beginBinary(os, static_cast<int>(nodes.size()));
  for (int d = 1; d <= 2; ++d)
    for (int k : nodes)
      os << b.getCoor(k, d);
  for (int k : nodes)
    os << value(k);
  os->setFormat(ASCII);
  os << "\n";
}

} // namespace

bool Plotsmith::canPlot(const FieldFE& f, const String& file, Format_type form) {
  const GridFE& g = f.grid();
  const GridLattice* lattice = g.getLattice();
  const int nsd = f.grid4basisFunc().getNoSpaceDim();
  if (nsd == 1 || nsd == 2)
    return true;
  // Three dimensions: only a grid that is still a uniform lattice (a box of hexahedra as made,
  // not refined) is drawn, through the lattice writer or the lattice lines, and in text only.
  const bool asLattice = f.isLattice(g.getNoSpaceDim()) && lattice && lattice->isUniform();
  if (nsd != 3 || !(asLattice || (g.isLattice() && g.hasUniformMesh() && lattice))) {
    errorFP("Plotsmith::plotScalar",
            "3D FieldFE cannot be plotted! Three-dimensional fields are drawn on uniform box "
            "grids only; %s is not written",
            file.c_str());
    return false;
  }
  if (form == BINARY)
    fatalerrorFP("Plotsmith::plotScalar",
                 "3D Bin data not impl. Plotmtv cannot plot general 3D fields");
  return form != BINARY;
}

void Plotsmith::plotScalar(const FieldFE& cf, const String& file, Format_type form,
                           const char* options) {
  FieldFE& f = const_cast<FieldFE&>(cf); // evaluation caches only
  const GridFE& g = f.grid();
  const int nsd = g.getNoSpaceDim();
  const GridLattice* lattice = g.getLattice();
  if (!canPlot(cf, file, form))
    return;
  if (f.isLattice(nsd) && lattice && lattice->isUniform()) {
    Handle<FieldLattice> fl(new FieldLattice());
    fe2fd(f, *fl);
    plotScalar(*fl, file, form, options);
    return;
  }
  const bool nodal = f.valueNodeRepresentation() && f.simpleTopology();
  if (!nodal)
    warningFP("Plotsmith::plotScalar", "This finite element field is not well represented\nby "
                                       "the nodal values. This rutine is inefficient!");
  const BasisFuncGrid& b = f.grid4basisFunc();
  const int bnsd = b.getNoSpaceDim();
  mtv::PlotFile out(file);
  if (!out.ok())
    return;
  Os& os = out.os();
  os << "$ DATA=";
  if (bnsd == 1)
    os << "CURVE2D\n";
  else if (bnsd == 2)
    os << "CONTCURVE\n";
  else
    os << "GRID4D\n";
  if (bnsd < 3) {
    os << options << "\n";
    mtv::scalarDefaults(os, options, mtv::contstyleColors);
    os << mtv::leftworld;
  } else {
    mtv::latticeLines(os, *lattice);
  }
  f.ok();
  const double t = stationaryTime;

  if (bnsd == 1) {
    const std::vector<int> nodes = alongTheLine(b, f.getNoNodes());
    auto value = [&](int i) {
      if (nodal)
        return cf.valueNode(i, t);
      return f.valuePt(b.getCoor(i), t);
    };
    if (form == BINARY) {
      mtv::beginBinary(os, static_cast<int>(nodes.size()));
      for (int i : nodes)
        os << b.getCoor(i, 1);
      for (int i : nodes)
        os << value(i);
    } else {
      for (int i : nodes)
        os << b.getCoor(i, 1) << " " << value(i) << "\n";
    }
  } else if (bnsd == 2) {
    const Ptv0ddouble local(0.3333333333, 0.3333333333);
    for (int e = 1; e <= g.getNoElms(); ++e) {
      const int nb = b.getNoNodesInElm(e);
      const bool outlines = basisOutlinesElement(b, e);
      if (nodal && outlines) {
        if (form == BINARY) {
          binaryPolygon(os, b, e, nb, [&](int k) { return cf.valueNode(k, t); });
        } else {
          for (int k : polygonNodes(b, e, nb))
            os << b.getCoor(k, 1) << " " << b.getCoor(k, 2) << " " << cf.valueNode(k, t) << "\n";
          os << "\n";
        }
        continue;
      }
      const String& type = b.getElmType(e);
      auto atNode = [&](int k) { return f.valuePt(b.getCoor(k), t); };
      if (nodal || oneValuePerElement(type)) {
        // Nodal bases on side nodes (which outline no element) and the types of one value per
        // element: the flat polygon over the geometry element.
        const double v = f.valueElm(e, local, t);
        if (form == BINARY) {
          mtv::elementPolygonBlock(os, g, e, 2, v);
        } else {
          geometryNodeLines(os, g, e, 2, v);
          os << "\n";
        }
      } else if (type == "ElmT3gn4bn2D") {
        if (form == BINARY) {
          binaryPolygon(os, b, e, 3, atNode);
        } else {
          for (int i = 1; i <= 3; ++i) {
            const int k = b.loc2glob(e, i);
            os << b.getCoor(k, 1) << " " << b.getCoor(k, 2) << " " << cf.valueNode(k, t) << "\n";
          }
          os << "\n";
        }
      } else if (form == BINARY) {
        if (outlines)
          binaryPolygon(os, b, e, nb, atNode);
        else
          mtv::elementPolygonBlock(os, g, e, 2, f.valueElm(e, local, t));
      } else {
        const double v = f.valueElm(e, local, t);
        s_o << "Special elements \n";
        geometryNodeLines(os, g, e, 2, v);
        os << "\n";
        geometryNodeLines(s_o, g, e, 2, v);
        s_o << "\n";
      }
    }
  } else {
    Ptv0dint index(3);
    for (int k = lattice->getBase(3); k <= lattice->getMaxI(3); ++k) {
      os << "\n";
      for (int j = lattice->getBase(2); j <= lattice->getMaxI(2); ++j) {
        os << "\n";
        for (int i = lattice->getBase(1); i <= lattice->getMaxI(1); ++i) {
          index(1) = i;
          index(2) = j;
          index(3) = k;
          os << f.valuePt(lattice->getPt(index), t) << " ";
        }
      }
    }
  }
  mtv::finish(os);
  out.commit();
}

void Plotsmith::fe3d22d(const FieldFE& f, FieldLattice& section, int dir, int index,
                        const String& name) {
  if (!f.isLattice(3) || !f.grid().getLattice() || dir < 1 || dir > 3) {
    errorFP("fe3d22d", "not 3D lattice field");
    return;
  }
  const GridLattice& L = *f.grid().getLattice();
  const int a = dir == 1 ? 2 : 1, b = dir == 3 ? 2 : 3;
  Handle<GridLattice> plane(new GridLattice(2));
  plane->scan(Is(new Is_String(aform("d=2 [%g,%g]x[%g,%g] [1:%d]x[1:%d]", L.xMin(a), L.xMax(a),
                                     L.xMin(b), L.xMax(b), L.getMaxI(a), L.getMaxI(b)))));
  section.redim(*plane, name.c_str());
  const ArrayGen_double* values = f.latticeIndex();
  if (!values)
    return;
  Ptv0dint m(3);
  for (int i = 1; i <= L.getMaxI(a); ++i)
    for (int j = 1; j <= L.getMaxI(b); ++j) {
      m(dir) = index;
      m(a) = i;
      m(b) = j;
      section.valueIndex(i, j) = (*values)(m);
    }
}

void Plotsmith::plotScalar3DCrossSections(const FieldFE& f, int dir, int step,
                                          const String& basename) {
  const GridLattice* L = f.grid().getLattice();
  if (!L || !f.grid().hasUniformMesh() || dir < 1 || dir > 3 || step < 1) {
    errorFP("Plotsmith:: plotScalar3DCrossSections",
            "The FieldFE argument must have a lattice grid!\nExpect core dump...");
    return;
  }
  double lo = 0, hi = 0;
  f.minmax(lo, hi);
  for (int i = 1; i <= L->getMaxI(dir); ++i) {
    if (i % step != 0)
      continue;
    Handle<FieldLattice> section(new FieldLattice());
    fe3d22d(f, *section, dir, i, basename);
    const double x = L->getPt(dir, i);
    s_o << aform("Computing cross-section x%d=%g\n", dir, x);
    s_o->flush();
    const String options = aform("%ctoplabel=\"%s, 2D section, x%d=%g\" cmin=%g cmax=%g", '%',
                                 f.getFieldname().c_str(), dir, x, lo, hi);
    plotScalar(*section, aform("%s-%d-%d.mtv", basename.c_str(), dir, i), ASCII, options.c_str());
  }
}
