// Fuzz target: the menu-driven parameter objects. The selector byte names the object (linear
// solver with its convergence monitors, preconditioner, matrix storage, nonlinear solver,
// integration rules, time parameters, box preprocessor, index set); the rest is a menu command
// file read into that object's menu. What the answers give is built and used: the solver and the
// preconditioner on a small system, the storage filled and multiplied, the rules on an element,
// the time loop, the box grid, the index set walked.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "MenuCommands.h"
#include "UseObjects.h"
#include "datastruct/LinEqSystemPrec.h"
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"
#include "fem/ElmItgRules.h"
#include "gen/TimePrm.h"
#include "la/Mat.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"
#include "la/indexset/IndexSet_prm.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond_prm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "nonlinsol/NonLinEqSolver.h"
#include "nonlinsol/NonLinEqSolver_prm.h"
#include "prep/PreproBox.h"

namespace {

// A small nonsymmetric system with a dominant diagonal.
Mat_double smallMatrix() {
  Mat_double a(4, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      a(i, j) = i == j ? 4.0 : (j == i + 1 ? -1.0 : (j + 1 == i ? -2.0 : 0.0));
  return a;
}

void solverAndMonitors(const std::string& commands, bool withPrec) {
  MenuSystem menu;
  LinEqSolver_prm::defineStatic(menu, 1);
  ConvMonitorList_prm::allowMenuChanges();
  ConvMonitorList_prm::setMaxNoOfMonitors(2);
  ConvMonitorList_prm::defineStatic(menu, 1);
  if (withPrec)
    Precond_prm::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  Handle_LinEqSolver_prm sp(new LinEqSolver_prm());
  sp->scan(menu);
  if (sp->max_iterations > 1000)
    sp->max_iterations = 1000; // the target's own bound on the work of one input
  ConvMonitorList_prm monitors(2, true);
  monitors.scan(menu);
  Mat_double a = smallMatrix();
  Vec_double x(4), b(4);
  b.fill(1.0);
  LinEqSystemPrec sys(a, x, b);
  Precond_prm pp;
  if (withPrec) {
    pp.scan(menu);
    sys.attach(pp);
  }
  Handle_LinEqSolver s(sp->create());
  if (IterativeSolver* it = s->cast2IterativeSolver())
    it->attach(monitors);
  s->solve(sys);
}

void storage(const std::string& commands) {
  MenuSystem menu;
  Matrix_prm_double::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  Matrix_prm_double p;
  p.scan(menu);
  p.nrows = p.ncolumns = 4;
  p.bandwidth = 2;
  Handle_Matrix_double a(p.create());
  const Mat_double s = smallMatrix();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      if (s(i, j) != 0.0 && a->getNoRows() == 4)
        a->elm(i, j) = s(i, j);
  Vec_double x(4), y(4);
  x.fill(1.0);
  a->prod(x, y);
}

void nonlinear(const std::string& commands) {
  MenuSystem menu;
  NonLinEqSolver_prm::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  NonLinEqSolver_prm p;
  p.scan(menu);
  Handle<NonLinEqSolver> s(p.create());
}

void integration(const std::string& commands) {
  MenuSystem menu;
  ElmItgRules::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  ElmItgRules rules;
  rules.scan(menu);
  for (const char* type : {"ElmB4n2D", "ElmT3n2D", "ElmB8n3D", "ElmT4n3D"}) {
    Handle_ElmDef_prm prm(ElmDef_prm::construct());
    prm->setType(String(type), 2);
    Handle<ElmDef> e(prm->create());
    rules.refill(*e);
  }
}

void time(const std::string& commands) {
  MenuSystem menu;
  menu.addItem(1, "time parameters", "time", "TimePrm::scan syntax", "dt=0.1 t in [0,1]", "S", 't',
               't', nullptr);
  qvfuzz::answer(menu, commands);
  TimePrm tp;
  tp.scan(Is(new Is_String(menu.get("time parameters"))));
  tp.initTimeLoop();
  for (int i = 0; i < 1000 && !tp.finished(); ++i)
    tp.increaseTime();
}

void box(const std::string& commands) {
  MenuSystem menu;
  PreproBox::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  PreproBox p;
  p.scan(menu);
  qvfuzz::generateSmallGrid(p);
}

void indexSet(const std::string& commands) {
  MenuSystem menu;
  IndexSet_prm::defineStatic(menu, 1);
  qvfuzz::answer(menu, commands);
  IndexSet_prm p;
  p.scan(menu);
  qvfuzz::walk(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string commands = qvfuzz::keptCommands(qvfuzz::text(data + 1, size - 1));
  return qvfuzz::run(
      [&] {
        qvfuzz::MenuScreen screen;
        switch (data[0] % 8) {
        case 0:
          solverAndMonitors(commands, false);
          break;
        case 1:
          solverAndMonitors(commands, true);
          break;
        case 2:
          storage(commands);
          break;
        case 3:
          nonlinear(commands);
          break;
        case 4:
          integration(commands);
          break;
        case 5:
          time(commands);
          break;
        case 6:
          box(commands);
          break;
        default:
          indexSet(commands);
          break;
        }
      },
      (data[0] & 8) != 0);
}
