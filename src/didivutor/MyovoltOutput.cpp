// The result storage and text outputs of the monodomain simulator: the potential in the
// dataset, "points.track", "lineplots" and "errors".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/RunSettings.h"
#include "didivutor/Myovolt.h"
#include "didivutor/RunFiles.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/ErrorNorms.h"
#include "simres/SaveSimRes.h"
#include "simres/SimResFile.h"
#include "simres/SimResFormat.h"

namespace {
void traceLine(int line, const char* text) {
  s_o << "DBP Myovolt.cpp[" << line << "]: " << text << "\n";
  s_o->flush();
}

// The node nearest to x, the first among equally near ones.
int nearestNodeBySearch(const GridFE& g, const Ptv0ddouble& x) {
  int best = 1;
  double bestDistance = -1;
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    double d2 = 0;
    for (int d = 1; d <= x.n; ++d)
      d2 += (g.getCoor(n, d) - x(d)) * (g.getCoor(n, d) - x(d));
    if (bestDistance < 0 || d2 < bestDistance)
      best = n, bestDistance = d2;
  }
  return best;
}
} // namespace

void Myovolt::createTrackPoints() {
  trackNodes.redim(3);
  const int nsd = grid->getNoSpaceDim();
  const double second[3] = {2.2, 3.1, 5.0};
  for (int i = 1; i <= 3; ++i) {
    Ptv0ddouble x(nsd);
    x.fill(0.0);
    if (nsd >= 2)
      x(2) = second[i - 1];
    double distance = 0;
    bool found = false;
    int node = grid->nearestPoint(x, distance, found);
    if (node < 1 || node > grid->getNoNodes())
      node = nearestNodeBySearch(*grid, x); // outside the domain of a lattice grid
    trackNodes(i) = node;
  }
}

void Myovolt::checkOutputs() {
  // Replaced whole: the dataset's files are removed as the run starts and written anew in place,
  // lineplots and errors through a temporary beside them; points.track is appended to, the cell
  // model's result file made. With multiple answers the files of every realization still to run are
  // checked with the first's, before anything of the run is written: each has its own dataset,
  // NAME_mNN.dat and the NAME_mNN.ml written through a temporary beside it when it ends.
  const MenuSystem& menu = getMenuSystem();
  const std::vector<String> names = menu.realizationCaseNames();
  const int realizations = static_cast<int>(names.size());
  std::vector<runfiles::Output> outputs;
  for (int k = std::max(menu.getMultipleLoopIndex(), 1); k <= realizations; ++k) {
    const String& name = names[static_cast<std::size_t>(k - 1)];
    const std::string whose =
        realizations > 1
            ? aform(", a file of realization no. %d of %d of the multiple answers", k, realizations)
                  .c_str()
            : "";
    const String base = simresBasePath(name);
    for (const String* ext : {&mapfile_extension, &field_extension, &grid_extension,
                              &field_ix_extension, &grid_ix_extension})
      outputs.push_back({base + *ext, false, whose, true});
    // The cell model's result file, made at the first cell step.
    if (cells)
      outputs.push_back({name + String(".dat"), false, whose});
    if (realizations > 1)
      outputs.push_back({name + String(".ml"), true, whose});
  }
  outputs.push_back({"points.track", false, ""});
  if (grid->getNoSpaceDim() == 2)
    outputs.push_back({"lineplots", true, ""});
  if (errorNormsOn)
    outputs.push_back({"errors", true, ""});
  runfiles::checkOutputs(outputs);
}

void Myovolt::dumpTrackValues() {
  runfiles::appendText("points.track", [&](Os& out) {
    out << timePrm->time();
    for (int i = 1; i <= 3; ++i)
      out << " " << v->valueNode(trackNodes(i));
    out << "\n";
  });
}

namespace {
constexpr int linePlotRadii = 500, linePlotRays = 5;

// Point (i, j) of the line plots: radius i (1-based) on ray j, rays a quarter of pi apart.
Ptv0ddouble linePlotPoint(int i, int j) {
  const double r = (i - 1) * 0.008016032064128256, a = (j - 1) * M_PI * 0.25;
  return Ptv0ddouble(r * std::cos(a), r * std::sin(a));
}
} // namespace

void Myovolt::findLinePlotPoints() {
  // The rays leave most grids: a point outside the grid gets the field's no-value -99999.
  std::vector<Ptv0ddouble> points;
  points.reserve(linePlotRadii * linePlotRays);
  for (int i = 1; i <= linePlotRadii; ++i)
    for (int j = 1; j <= linePlotRays; ++j)
      points.push_back(linePlotPoint(i, j));
  linePlotPointsFound = linePlotPoints.bind(*v, points);
}

void Myovolt::dump() {
  runfiles::storeField(*results, *v, timePrm.getPtr(), "v");
  if (grid->getNoSpaceDim() != 2)
    return;
  runfiles::writeText("lineplots", [&](Os& out) {
    Ptv0ddouble lo, hi;
    if (!linePlotPointsFound)
      grid->getMinMaxCoord(lo, hi);
    for (int i = 1, k = 0; i <= linePlotRadii; ++i) {
      out << (i - 1) * 0.008016032064128256;
      for (int j = 1; j <= linePlotRays; ++j, ++k) {
        if (linePlotPointsFound) {
          out << " " << linePlotPoints.value(*v, k);
          continue;
        }
        const Ptv0ddouble x = linePlotPoint(i, j);
        out << " " << (x.ge(lo) && x.le(hi) ? v->valuePt(x) : -99999.0);
      }
      out << "\n";
    }
  });
}

void Myovolt::computeErrorNorms() {
  traceLine(__LINE__, "entering computeErrorNorms");
  SimResFile reference(String("test"), false);
  double t = timePrm->time();
  Handle<FieldFE> vRef(new FieldFE(*grid, "v_ref"));
  Handle<FieldFE> ref(new FieldFE());
  traceLine(__LINE__, "ok");
  if (!SimResFile::readField(*ref, reference, String("v"), t, true))
    return; // reported by the dataset layer
  traceLine(__LINE__, "ok");
  const int n = grid->getNoNodes(), nsd = grid->getNoSpaceDim();
  Ptv0ddouble s(1);
  for (int i = 1; i <= n; ++i) {
    double r2 = 0;
    for (int d = 1; d <= nsd; ++d)
      r2 += grid->getCoor(i, d) * grid->getCoor(i, d);
    s(1) = std::min(std::sqrt(r2), 5.0);
    vRef->valueNode(i) = ref->valuePt(s);
  }
  runfiles::storeField(*results, *vRef, timePrm.getPtr(), "v_ref");
  double L1 = 0, L2 = 0, Linf = 0;
  ErrorNorms::discreteLnorm(*vRef, *v, L1, L2, Linf);
  runfiles::writeText("errors", [&](Os& out) {
    out << "dt = " << timePrm->Delta() << " nodes = " << n << " L1 = " << L1 << " L2 = " << L2
        << " L_inf= " << Linf << "\n";
  });
}
