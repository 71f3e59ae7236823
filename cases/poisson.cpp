// The example Poisson simulator (cases/poisson.i): -Laplace(u) = 2 pi^2 sin(pi x) sin(pi y) on a
// grid from the menu answer, u = 0 on the boundary, assembled by FEM::makeSystem and solved with
// the linear solver of the menu; prints the L2 and H1 errors against u = sin(pi x) sin(pi y).
#include <cstdio>

#include "PoissonSim.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/readOrMakeGrid.h"

namespace {

class PoissonCase : public PoissonSim {
public:
  void adm(MenuSystem& menu) override {
    attach(menu);
    menu.addItem(1, "gridfile", "gridfile", "grid file or preprocessor answer",
                 "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[8,8] grading=[1,1]", "S");
    LinEqAdmFE::defineStatic(menu, 2); // the submenu "LinEqAdmFE"
    FEM::defineStatic(menu, 2);        // the submenu "ElmItgRules"
    menu.prompt();
    readOrMakeGrid(*mesh, menu.get("gridfile"));
    lineq.scan(menu);
    FEM::scan(menu);
  }
  void solveProblem() override {
    setGrid(*mesh);
    solved = solve(lineq);
  }
  void resultReport() override {
    double l2 = 0, h1 = 0;
    errors(l2, h1);
    std::printf("Poisson: %d nodes, %d elements of type %s, solver %s\n", mesh->getNoNodes(),
                mesh->getNoElms(), mesh->getElmType(1).c_str(), solved ? "converged" : "FAILED");
    std::printf("L2 error %.3e  H1 error %.3e\n", l2, h1);
    std::fflush(stdout);
  }

  bool converged() const { return solved; }

private:
  Handle<GridFE> mesh{new GridFE()}; // shared with the numbering and the element context
  LinEqAdmFE lineq{EXTERNAL_SOLUTION};
  bool solved = false;
};

} // namespace

int main(int argc, char** argv) {
  initQuvera(argc, argv, false);
  global_menu.init("Poisson example", "poisson");
  PoissonCase sim;
  global_menu.multipleLoop(sim);
  return sim.converged() ? 0 : 1;
}
