// A small program on the global menu for the menu-system tests: one item "lambda" and one
// "steps", answered from the console, an input file or the command line, run through
// MenuSystem::multipleLoop; prints one line per run. As the simulator, it writes its case files
// only once its answers passed their check (answer errors from a file or a pipe stop it before).
// The global menu writes ".menutree" and starts the answer tool when the program ends.
#include <cstdio>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/SimCase.h"

namespace {

class Rate : public SimCase {
public:
  void adm(MenuSystem& menu) override {
    attach(menu);
    menu.addItem(1, "lambda", "lambda", "decay rate", "1", "R1", '.', 'l', nullptr);
    menu.addItem(1, "steps", "steps", "number of steps", "10", "I1", '.', '.', nullptr);
    const int errorsBefore = errorCount();
    menu.prompt();
    menu.stopOnAnswerErrors(errorsBefore);
    openCaseFiles();
    lambda_ = std::atof(menu.get("lambda").c_str());
    steps_ = std::atoi(menu.get("steps").c_str());
    menu.stopOnAnswerErrors(errorsBefore);
  }
  void solveProblem() override {
    double u = 1;
    for (int n = 0; n < steps_; ++n)
      u -= u * lambda_ / steps_;
    std::printf("run %s lambda=%g u=%.6f\n", casename.c_str(), lambda_, u);
    std::fflush(stdout);
  }
  void resultReport() override {}

private:
  double lambda_ = 0;
  int steps_ = 0;
};

} // namespace

int main(int argc, char** argv) {
  deferCaseFiles(true);
  initQuvera(argc, argv, false);
  global_menu.init("Menu test program", "qv8");
  Rate rate;
  global_menu.multipleLoop(rate);
  return 0;
}
