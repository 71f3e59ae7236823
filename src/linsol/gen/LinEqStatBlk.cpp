/*
 * Links a statistics block to the solver it describes and writes the solve's summary, as one line
 * or as a short table. The solver pointer has to be set through setSolver() before print(), which
 * otherwise only warns. The lines about preconditioning, iterations and residual depend on the
 * solver's category, asked for at print time.
 */
#include "linsol/gen/LinEqStatBlk.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/gen/LinEqSolver.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<ConvStatistics>;

PrecondStatistics::~PrecondStatistics() = default;

LinEqStatBlk::LinEqStatBlk(LinEqStatBlk&) {
  errorFP("LinEqStatBlk::copy-constructor", "Not available!");
}

LinEqStatBlk::~LinEqStatBlk() = default;

// id must be the counted base of the same solver as s: the holder keeps the object alive, while
// the raw pointer is the one used for calls.
void LinEqStatBlk::setSolver(LinEqSolver* s, HandleId* id) {
  solver_holder.rebind(id);
  solver = s;
}

void LinEqStatBlk::warnNoSolver(const char* where) const {
  warningFP(where,
            "There is no solver present. Have you called this function too               \nearly "
            "(i.e. prior to calling LinEqAdm::getStatistics or some               \nsolver's "
            "member function performance)?");
}

// Without a solver the answer is false, so callers need no null test of their own.
bool LinEqStatBlk::iterative() const {
  return solver && solver->inCategory("IterativeSolver");
}

void LinEqStatBlk::print(Os os, bool detailed) const {
  if (!solver) {
    warnNoSolver("LinEqStatBlk::print");
    return;
  }
  const bool iterative = this->iterative();
  const bool both = bothPrecs();
  const SolverStatistics& s = solver_stat;
  if (!detailed) {
    os << s.name << ", n=" << system_stat.unknowns;
    if (iterative) {
      if (both)
        os << aform(", prec=%s/%s", left_prec_stat->class_name.c_str(),
                    right_prec_stat->class_name.c_str());
      os << ", it=" << s.iterations << aform(", res=%8.2e", system_stat.residual_norm);
      // The mark depends on the count alone: 300 of 300 gives it, 299 of 300 does not.
      if (s.iterations >= s.iteration_limit)
        os << ", NOT CONVERGED";
    }
    os << "\n";
    os->flush();
    return;
  }
  os << "\n";
  os << "Linear solver       : " << s.name << "\n";
  os << "No. of unknowns     : " << system_stat.unknowns << "\n";
  if (iterative) {
    os << "Preconditioning     : " << prec_text;
    if (both)
      os << aform(" (left=%s, right=%s)", left_prec_stat->class_name.c_str(),
                  right_prec_stat->class_name.c_str());
    os << "\n";
  }
  os << "CPU time (LinEq*)   : " << aform("%e seconds", s.cpu_time) << "\n";
  if (iterative) {
    os << "No. of iterations   : " << s.iterations << " (max. " << s.iteration_limit << ") \n";
    os << "Final residual norm : " << aform("%e", system_stat.residual_norm) << "\n";
  }
  os << "\n";
  os->flush();
}
