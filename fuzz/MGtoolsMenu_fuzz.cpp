// Fuzz target: the multigrid toolbox's menu (degrees of freedom, sweeps, the multilevel, smoother
// and coarse solver parameters, the grid collector and the projections) with the administrator's,
// answered by a menu command file. The toolbox goes on as a simulator does, also after refused
// answers: scan, and when it is set up its level structure, the assembly of a Poisson problem
// on every level and one multilevel solve; its checks and prints in any case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CollectorAnswers.h"
#include "FuzzSupport.h"
#include "MenuCommands.h"
#include "fem/DegFreeFE.h"
#include "fem/FEM.h"
#include "fem/FiniteElement.h"
#include "fem/LinEqAdmFE.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/initQvMultilevel.h"
#include "multilevel/udc/MGtools.h"

namespace {

// -Laplace(u) = 1 with u = 0 on the boundary, on every level of the toolbox.
class ToolboxPoisson : public FEM {
public:
  MGtools* mg = nullptr;
  void mgFillEssBC(int level) override {
    DegFreeFE& d = mg->getDof(level);
    const GridFE& g = d.grid();
    d.initEssBC();
    for (int n = 1; n <= g.getNoNodes(); ++n)
      if (g.boNode(n))
        for (int f = 1; f <= d.getNoDofPerNode(); ++f)
          d.fillEssBC(n, f, 0.0);
  }
  void integrands(ElmMatVec& em, const FiniteElement& fe) override {
    const int nbf = fe.getNoBasisFunc(), nsd = fe.getNoSpaceDim();
    const double w = fe.detJxW();
    for (int i = 1; i <= nbf; ++i) {
      for (int j = 1; j <= nbf; ++j) {
        double s = 0;
        for (int k = 1; k <= nsd; ++k)
          s += fe.dN(i, k) * fe.dN(j, k);
        em.A(i, j) += s * w;
      }
      em.b(i) += fe.N(i) * w;
    }
  }
};

// The answers that decide the work of one input, bounded (see CollectorAnswers.h); refused
// answers are kept.
void toolboxBoundAnswers(MenuSystem& menu) {
  const std::string ndpn = menu.get("degrees of freedom per node").c_str();
  const long dofs = std::strtol(ndpn.c_str(), nullptr, 10);
  if (dofs > 1 && dofs <= 1000)
    menu.set("degrees of freedom per node", "1");
  const std::string gridfile = menu.get("gridfile").c_str();
  String type;
  if (!collector::elmTypeOfCommand(gridfile.c_str(), type, "fuzz"))
    type = "ElmT3n2D";
  const int d = qvfuzz::boxTypeDimension(type) > 0 ? qvfuzz::boxTypeDimension(type) : 2;
  menu.set("gridfile", qvfuzz::smallBoxCommand(type).c_str());
  menu.set("no of grid levels",
           qvfuzz::boundedLevels(menu.get("no of grid levels").c_str()).c_str());
  menu.set("refinement", qvfuzz::boundedList(menu.get("refinement").c_str(), d, 3,
                                             qvfuzz::collectorMaxRefinement, true, "[2,2,2]")
                             .c_str());
  menu.set("sweeps",
           qvfuzz::boundedList(menu.get("sweeps").c_str(), 2, 3, 10000, false, "[1,1]").c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = (init_multilevel(0, nullptr, true), true);
  (void)installed;
  const std::string commands = qvfuzz::keptCommands(qvfuzz::text(data, size));
  return qvfuzz::run(
      [&] {
        qvfuzz::MenuScreen screen;
        MenuSystem menu;
        LinEqAdmFE::defineStatic(menu, 1);
        MGtools::defineStatic(menu, 1, false);
        qvfuzz::answer(menu, commands);
        toolboxBoundAnswers(menu);
        LinEqAdmFE lineq(EXTERNAL_SOLUTION);
        lineq.scan(menu);
        ToolboxPoisson fem;
        MGtools mg(fem, "MGtools");
        fem.mg = &mg;
        mg.attach(lineq);
        std::ostringstream out;
        Os os(static_cast<std::ostream&>(out));
        const bool set = mg.scan(menu);
        mg.ok(1);
        if (!set)
          return;
        mg.printParameters(os);
        const int n = mg.getNoOfSpaces();
        for (int i = 1; i <= n; ++i) {
          LinEqSolver_prm& p = mg.getLinEqSolver_prm(i);
          if (p.max_iterations > 100)
            p.max_iterations = 100; // the coarse solver's own limit
        }
        mg.initStructure();
        Vec_double u(mg.getDof(n).getTotalNoDof());
        u.fill(0.0);
        lineq.attach(u);
        mg.makeSystemMl(false);
        mg.ok(2);
        mg.print(os, 2);
        MLSolver& s = mg.getMLSolver();
        s.init();
        s.solve(ZERO_START);
      },
      true);
}
