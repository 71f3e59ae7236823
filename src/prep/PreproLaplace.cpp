/*
 * Bends a grid on the unit box onto curved sides by solving one Poisson problem per coordinate.
 * generateMesh hands the grid to solvePDEs, which prepares the unknowns and then, for each
 * direction, sets the boundary values with fillEssBC, assembles the system through integrands and
 * rhs, solves it, and stores the result as one column of coor. The member direction tells these
 * methods which coordinate is being solved. attach must come before scan, because scan2 sizes the
 * attraction vectors by the dimension set there.
 */
#include "prep/PreproLaplace.h"

#include <cmath>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/DegFreeFE.h"
#include "fem/ElmMatVec.h"
#include "fem/FiniteElement.h"
#include "fem/LinEqAdmFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproBox.h"

namespace {

// What geometry() and partition() hand out: the generator has neither.
class LaplaceNoGeometry : public Geometry {
public:
  bool ok() const override { return false; }
  void print(Os) const override {}
  void scan(Is) override {}
};
class LaplaceNoPartition : public Partition {
public:
  bool ok() const override { return false; }
  void print(Os) const override {}
  void scan(Is) override {}
};

// Reports at each call, then returns one static object, so the reference stays valid after the
// call.
LaplaceNoGeometry& laplaceNoGeometry() {
  errorFP("PreproLaplace::geometry", "No geometry part of PreproLaplace");
  static LaplaceNoGeometry none;
  return none;
}

LaplaceNoPartition& laplaceNoPartition() {
  errorFP("PreproLaplace::partition", "No partition part of PreproLaplace");
  static LaplaceNoPartition none;
  return none;
}

} // namespace

PreproLaplace::PreproLaplace() = default;
PreproLaplace::~PreproLaplace() = default;

// The zero amplitudes make rhs return 0, so plain Laplace problems are solved unless scan2 reads
// others later.
void PreproLaplace::attach(GridMapUDC& s, int n) {
  sides.rebind(s);
  nsd = n;
  for (Ptv0ddouble* v : {&attractPt, &attractAmp, &attractLen}) {
    v->redim(nsd);
    v->fill(0.0);
  }
  refPartition = "";
}

void PreproLaplace::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "PreproLaplace grid generation parameters", "PreproLaplace",
                                level, 'L');
  menu.addItem(level, "attraction point 1", "attract_pt1",
               "attraction towards a point in the ref. domain (Ptv::scan)", "0 0 0", "S");
  menu.addItem(level, "attraction amplitude 1", "attract_amp",
               "amplitude of special rhs function (Ptv::scan)", "0 0 0", "S");
  menu.addItem(level, "attraction length 1", "attract_len1",
               "parameter in special rhs function (Ptv::scan)", "0 0 0", "S");
  menu.addItem(level, "reference domain partition", "ref_domain_partition",
               "PartitionBox::scan syntax. NONE indicates that PreproLaplace gets a precomputed "
               "box grid as argument in generateMesh",
               "NONE !d=2 e=ElmB4n2D divisions=[4,6] grading=[1,1]", "S");
  LinEqAdmFE::defineStatic(menu, level + 1);
}

void PreproLaplace::scan(MenuSystem& menu) {
  // made holds the administrator until scan2 has bound it to lineq.
  Handle<LinEqAdmFE> made(new LinEqAdmFE(EXTERNAL_SOLUTION));
  made->scan(menu);
  scan2(menu, made.getPtr());
}

void PreproLaplace::scan2(MenuSystem& menu, LinEqAdmFE* given) {
  if (given) {
    lineq.rebind(given);
  } else {
    lineq.rebind(new LinEqAdmFE(EXTERNAL_SOLUTION));
    lineq->scan(menu);
  }
  const char* items[3] = {"attraction point 1", "attraction amplitude 1", "attraction length 1"};
  Ptv0ddouble* targets[3] = {&attractPt, &attractAmp, &attractLen};
  for (int k = 0; k < 3; ++k) {
    targets[k]->redim(nsd);
    targets[k]->scan(Is(menu.get(items[k])));
  }
  refPartition = menu.get("reference domain partition");
}

// False until solvePDEs has built solution and dof for a grid with nodes, so it cannot serve as a
// check before the first generation.
bool PreproLaplace::ok() const {
  return solution.size() > 0 && sides.ok() && grid.ok() && dof.ok();
}

const Geometry& PreproLaplace::geometry() const {
  return laplaceNoGeometry();
}
Geometry& PreproLaplace::geometry() {
  return laplaceNoGeometry();
}
const Partition& PreproLaplace::partition() const {
  return laplaceNoPartition();
}
Partition& PreproLaplace::partition() {
  return laplaceNoPartition();
}

void PreproLaplace::generateMesh(Grid& g) {
  GridFE* target = QV_CAST_REF(g, GridFE);
  if (!target)
    return;
  // The nodes move after all directions are solved, so a failure midway leaves no half-bent grid.
  if (solvePDEs(*target))
    target->move(coor);
}

bool PreproLaplace::solvePDEs(GridFE& g) {
  const char* where = "PreproLaplace::generateMesh";
  grid.rebind(g);
  // NONE is looked for anywhere in the text, so the menu default, which starts with it, takes the
  // caller's grid as it is.
  if (!refPartition.contains("NONE")) {
    PreproBox box;
    // For nsd = 2 the loop completes this to "d=2 [0,1]x[0,1]".
    std::string geometryText = aform("d=%d ", nsd).c_str();
    for (int d = 1; d <= nsd; ++d)
      geometryText += d == 1 ? "[0,1]" : "x[0,1]";
    box.geometry().scan(Is(String(geometryText.c_str())));
    box.partition().scan(Is(refPartition));
    box.generateMesh(g);
  } else if (g.getNoNodes() == 0) {
    errorFP(where, "No partition of a reference domain grid was given on the\nmenu, but the grid "
                   "supplied as argument (g) to this function\nmust then have the desired "
                   "partition (in a box domain). The\nsupplied grid seems to be empty. Fill it "
                   "properly before\ncalling this function, or use the \"set reference domain\n"
                   "partition\" menu item.");
  }
  if (g.getNoNodes() > 0) {
    // One unknown per node: solution gets one entry per node, and solution(n) can be copied to
    // node n below.
    dof.rebind(new DegFreeFE(g, 1));
    solution.redim(g.getNoNodes());
    solution.fill(0.0);
  } else {
    // An empty grid drops the unknowns of an earlier run, which makes ok() fail just below.
    dof.detach();
    solution.redim(0);
  }
  if (!ok() || !lineq.ok()) {
    fatalerrorFP("PreproLaplace::solvePDEs",
                 "not ok object, have you called scan or initialized everything?");
    return false;
  }
  lineq->attach(solution);
  coor.redim(g.getNoNodes(), nsd);
  for (int c = 1; c <= 3 && c <= nsd; ++c) {
    // Must be set before fillEssBC and makeSystem, whose values depend on it. g keeps its
    // reference coordinates throughout the loop, so each direction is solved on the same grid.
    direction = c;
    fillEssBC();
    makeSystem(*dof, *lineq, true, true, true);
    if (!lineq->solve(true)) {
      errorFP("PreproLaplace::solvePDEs",
              "the linear system of coordinate %d was not solved; the grid keeps its reference "
              "coordinates",
              c);
      return false;
    }
    for (int n = 1; n <= g.getNoNodes(); ++n)
      coor(n, c) = solution(n);
  }
  return true;
}

void PreproLaplace::fillEssBC() {
  dof->initEssBC();
  const GridFE& g = *grid;
  const int sidesCount = 1 << nsd;
  Ptv0ddouble x(nsd), value(nsd);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int i = 1; i <= sidesCount; ++i) {
      // The count is tested first, so that boNode is not asked about an indicator the grid does
      // not have.
      if (i > g.getNoBoInds() || !g.boNode(n, i))
        continue;
      for (int d = 1; d <= nsd; ++d)
        x(d) = g.getCoor(n, d);
      // Cleared for each side, so a component that sideFunctions leaves alone is 0 and not the
      // previous side's value.
      value.fill(0.0);
      sides->sideFunctions(value, x, i, -99999);
      dof->fillEssBC(n, 1, value(direction));
    }
}

// The source is amplitude * sign(x_c - p_c) * exp(-length * r), with r the distance to the
// attraction point. Amplitude 2, length 1, point (0,0) and x = (3,4) give, in direction 1, r = 5
// and 2 * exp(-5), about 0.0135.
double PreproLaplace::rhs(const Ptv0ddouble& x) const {
  const int c = direction;
  if (c > attractAmp.n || c > attractLen.n || c > attractPt.n || attractAmp(c) == 0)
    return 0;
  double r2 = 0;
  for (int d = 1; d <= nsd && d <= attractPt.n; ++d)
    r2 += (x(d) - attractPt(d)) * (x(d) - attractPt(d));
  const double diff = x(c) - attractPt(c);
  // Where x_c equals the point's coordinate the sign is 0, so the source vanishes there and has
  // opposite signs on the two sides.
  const double s = diff > 0 ? 1.0 : diff < 0 ? -1.0 : 0.0;
  return attractAmp(c) * s * std::exp(-attractLen(c) * std::sqrt(r2));
}

void PreproLaplace::integrands(ElmMatVec& elmat, const FiniteElement& fe) {
  const int nbf = fe.getNoBasisFunc(), dims = fe.getNoSpaceDim();
  const double w = fe.detJxW();
  const double f = rhs(fe.getGlobalEvalPt());
  for (int i = 1; i <= nbf; ++i) {
    // The matrix is symmetric, so the lower triangle is computed and mirrored: 4 basis functions
    // take 10 sums instead of 16. The diagonal entry is added once.
    for (int j = 1; j <= i; ++j) {
      double s = 0;
      for (int d = 1; d <= dims; ++d)
        s += fe.dN(i, d) * fe.dN(j, d);
      elmat.A(i, j) += w * s;
      if (i != j)
        elmat.A(j, i) += w * s;
    }
    elmat.b(i) += w * f * fe.N(i);
  }
}
