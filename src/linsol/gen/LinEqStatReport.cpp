// The statistics of a solve as reports: the compact, extended and detailed levels on a Reporter,
// a LaTeX table line per solve, the columns of a table of multiple runs, and the convergence
// histories as curves and PostScript plots.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/StringList.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "menu/MenuSystem/LaTeXReporter.h"
#include "menu/MenuSystem/Reporter.h"

namespace {

const char* text(bool b) {
  return b ? "true" : "false";
}

// The first stored text of a structure table (one-block systems have one, whatever the table's
// dimensions).
String firstEntry(const ArrayGenSimple_String& a) {
  // Seen as a plain vector, the table can be read with a single index that starts at 1. An empty
  // table gives an empty text rather than a read out of range.
  const VecSimplest<String>& v = a;
  return v.size() >= 1 ? v(1) : String("");
}

// The curve family of the history figures of the detailed report.
const char* const figureFamily = "tmp.convhist_figures.pl";

} // namespace

// Checks once for a solver and then hands over to the level's own method. Those methods do not
// repeat the check; called directly on a block without a solver they report it like a direct
// solve, since iterative() is then false.
void LinEqStatBlk::print(Reporter& rep, VerbosityLevel level, const char* heading) const {
  if (!solver) {
    warnNoSolver("LinEqStatBlk::print");
    return;
  }
  switch (level) {
  case COMPACT:
    printCompact(rep, heading);
    return;
  case EXTENDED:
    printExtended(rep, heading);
    return;
  case DETAILED:
    printDetailed(rep, heading);
    return;
  }
  // Each case above returns, so this point is reached only by a value outside the three levels.
  warningFP("LinEqStatBlk::print", "Unknown verbosity level, reverting to COMAPCT format");
  printCompact(rep, heading);
}

// Writes a single list. The iterative parts are left out for a direct solver, whose record has no
// meaningful iteration count or limit.
void LinEqStatBlk::printCompact(Reporter& rep, const char* heading) const {
  if (heading)
    rep.section(heading);
  const SolverStatistics& s = solver_stat;
  rep.beginItemize();
  rep.put(aform("Number of unknowns in system : %d", system_stat.unknowns));
  rep.put(aform("Linear solver                : %s", s.name.c_str()));
  if (iterative()) {
    // Both handles have to be set before the two class names are read through them; with one or
    // none, the mode text stands alone.
    if (bothPrecs())
      rep.put(aform("Preconditioning              : %s (%s/%s)", prec_text.c_str(),
                    left_prec_stat->class_name.c_str(), right_prec_stat->class_name.c_str()));
    else
      rep.put(aform("Preconditioning mode         : %s", prec_text.c_str()));
  }
  rep.put(aform("CPU time, linear system      : %e seconds", s.cpu_time));
  if (iterative()) {
    rep.put(
        aform("Number of iterations         : %d (of max. %d)", s.iterations, s.iteration_limit));
    rep.put(aform("Number of conv. monitors     : %d", conv_stat.size()));
    rep.put(aform("Final residual in l2 norm    : %e", system_stat.residual_norm));
  }
  rep.put(aform("Termination state            : %s", termination.c_str()));
  rep.endItemize();
}

// Shared by the extended and detailed reports. The detailed flag adds the representation, the
// block structure and the restart data, and the rest is the same, so a line added here appears in
// both.
void LinEqStatBlk::printSystemAndSolver(Reporter& rep, bool detailed) const {
  const SystemStatistics& sy = system_stat;
  rep.subsection("System statistics");
  rep.beginItemize();
  rep.put(aform("Number of unknowns in system : %d", sy.unknowns));
  rep.put(aform("Block dimensions             : %d x %d", sy.block_rows, sy.block_cols));
  if (iterative())
    rep.put(aform("Final residual in l2 norm    : %e", sy.residual_norm));
  if (detailed) {
    rep.put(aform("System representation        : %s", sy.representation.c_str()));
    rep.beginItemize();
    // The tables are written from copies: the reporter takes its arrays by reference.
    auto table = [&](const char* name, const ArrayGenSimple_String& a, bool several, int cols) {
      // A blocked system gets its table with the given number of columns, and a system of one
      // block gets its single entry on the same line as the name.
      if (several) {
        rep.put(aform("Block structure of %s:", name));
        ArrayGenSimple_String copy(a);
        rep.beginTabular(cols, "");
        rep.put(copy);
        rep.endTabular();
      } else {
        rep.put(aform("Block structure of %s: %s", name, firstEntry(a).c_str()));
      }
    };
    // With 2 x 2 blocks, A is set in two columns and x and b in one column each; with 1 x 1 blocks
    // all three become single lines.
    table("A", sy.structure_A, sy.block_rows > 1 || sy.block_cols > 1, sy.block_cols);
    table("x", sy.structure_x, sy.block_rows > 1, 1);
    table("b", sy.structure_b, sy.block_rows > 1, 1);
    rep.endItemize();
  }
  rep.endItemize();

  const SolverStatistics& s = solver_stat;
  rep.subsection("Solver statistics");
  rep.beginItemize();
  rep.put(aform("Linear solver          : %s (%s)", s.name.c_str(), s.description.c_str()));
  if (iterative()) {
    rep.put(aform("Number of iterations   : %d (of max. %d)", s.iterations, s.iteration_limit));
    rep.put(aform("Start vector mode      : %s", getEnumValue(s.start_mode).c_str()));
    // restart_info tells whether the solver has restart data to show; without it the two fields
    // hold only their defaults.
    if (detailed && s.restart_info) {
      rep.put(aform("Restarted iteration    : %s", text(s.restarted)));
      rep.put(aform("No. of restart cycles  : %d", s.restarts));
    }
    rep.put(aform("Converged              : %s", text(s.converged)));
    if (s.relaxation_used)
      rep.put(aform("Relaxation parameter   : %e", s.relaxation));
  } else {
    rep.put(aform("Pivoting used          : %s", getEnumValue(s.pivoting).c_str()));
  }
  rep.put(aform("CPU time, linear system: %e seconds", s.cpu_time));
  rep.put(aform("Termination state      : %s", termination.c_str()));
  rep.endItemize();
}

// Called for iterative solvers only. The preconditioners are written in their extended form at
// both levels, while the detailed flag decides how the monitors are shown and whether their
// histories are plotted.
void LinEqStatBlk::printPrecAndConv(Reporter& rep, bool detailed) const {
  rep.subsection("Preconditioning statistics");
  rep.beginItemize();
  rep.put(aform("Preconditioning mode : %s", prec_text.c_str()));
  // The sides are tested one by one, because a solve may have a preconditioner on one side only
  // and an unset handle must not be dereferenced.
  if (left_prec_stat.ok()) {
    rep.put("Left preconditioner  :");
    printPrecondExtended(rep, *left_prec_stat);
  }
  if (right_prec_stat.ok()) {
    rep.put("Right preconditioner :");
    printPrecondExtended(rep, *right_prec_stat);
  }
  rep.endItemize();

  rep.subsection("Convergence statistics");
  const int n = conv_stat.size();
  // This return and the next come before the list is opened, so they have no list to close.
  if (n == 0) {
    rep.put("No convergence monitors in use");
    return;
  }
  // A single monitor needs no compound test in the extended report; the detailed one still writes
  // the test and goes on to the figures.
  if (n == 1 && !detailed) {
    printConvExtended(rep, conv_stat(1));
    return;
  }
  rep.beginItemize();
  rep.put("Compound convergence test:");
  rep.beginCenter();
  rep.put(String("if ( ") + buildConvTest(rep, conv_stat) + " ) then stop");
  rep.endCenter();
  if (!detailed) {
    for (int i = 1; i <= n; ++i) {
      rep.put(aform("Convergence monitor no. %d", i));
      printConvExtended(rep, conv_stat(i));
    }
    // The list opened before the compound test has two ways out, here and after the detailed loop,
    // and each must close it.
    rep.endItemize();
    return;
  }
  CurvePlotFile cpf{String(figureFamily)};
  // The histories are plotted on a logarithmic scale and as PostScript in the reporter's plot
  // directory before the loop below refers to the figures.
  plotMonitorData(cpf, true, true, rep.getCurrPlotDir().c_str());
  for (int i = 1; i <= n; ++i) {
    // Only a monitor that records its history has a figure to refer to.
    if (conv_stat(i).recording) {
      // The number is the monitor's place in the list, not a count of figures: if monitor 1 does
      // not record and monitor 2 does, the first file is tmp.convhist_figures.pl_2.ps.
      const String file = aform("%s_%d.ps", figureFamily, i);
      // The section reference keeps labels of several reports in one document apart: section
      // reference 3 and monitor 2 give "fig3:2". The reference in the text and the figure itself
      // must use this same label.
      const String label = aform("fig%s:%d", rep.getSectionRef().c_str(), i);
      rep.put(
          aform("Convergence monitor #%d, (see Figure %s)", i, rep.makeLabelRef(label).c_str()));
      rep.figure(file, aform("Convergence history for monitor #%d.", i), label, 10.0);
    } else {
      rep.put(aform("Convergence monitor no. %d", i));
    }
    printConvDetailed(rep, conv_stat(i));
  }
  rep.endItemize();
}

// Gives work and storage as totals only. Both work counts are long long, which the %lld format
// relies on.
void LinEqStatBlk::printExtended(Reporter& rep, const char* heading) const {
  if (heading)
    rep.section(heading);
  printSystemAndSolver(rep, false);
  if (iterative())
    printPrecAndConv(rep, false);
  rep.subsection("Work and storage estimates");
  rep.beginItemize();
  rep.put(aform("Total work cost    : %lld flops", system_work + internal_work));
  rep.put(aform("Total storage cost : %e Mb", system_storage + internal_storage));
  rep.endItemize();
}

// Follows the order of printExtended() but passes the detailed flag on, and splits work and
// storage into the system's part and the solver's own part before the totals.
void LinEqStatBlk::printDetailed(Reporter& rep, const char* heading) const {
  if (heading)
    rep.section(heading);
  printSystemAndSolver(rep, true);
  if (iterative())
    printPrecAndConv(rep, true);
  rep.subsection("Work and storage estimates");
  rep.beginItemize();
  rep.put("Work cost    :");
  rep.beginItemize();
  rep.put(aform("system   : %lld flops", system_work));
  rep.put(aform("internal : %lld flops", internal_work));
  rep.put(aform("total    : %lld flops", system_work + internal_work));
  rep.endItemize();
  rep.put("Storage cost :");
  rep.beginItemize();
  rep.put(aform("system   : %e Mb", system_storage));
  rep.put(aform("internal : %e Mb", internal_storage));
  rep.put(aform("total    : %e Mb", system_storage + internal_storage));
  rep.endItemize();
  rep.endItemize();
}

// Optional settings are written only when their "used" flag is set, so a default of 0 is not
// mistaken for a chosen value.
void LinEqStatBlk::printPrecondExtended(Reporter& rep, const PrecondStatistics& p) const {
  rep.beginItemize();
  // The side comes from the record's own flag, not from the handle it was reached through. Both
  // formats take the same two texts.
  rep.put(aform(p.left ? "Applied from left    : %s (%s)" : "Applied from right   : %s (%s)",
                p.class_name.c_str(), p.description.c_str()));
  if (p.fill_in_used)
    rep.put(aform("Fill-in level        : %d", p.fill_in_level));
  if (p.relaxation_used)
    rep.put(aform("Relaxation parameter : %e", p.relaxation));
  if (p.inner_steps_used)
    rep.put(aform("No. of inner steps   : %d", p.inner_steps));
  rep.endItemize();
}

// The detailed level has nothing to add for a preconditioner, so it gives the extended form.
void LinEqStatBlk::printPrecondDetailed(Reporter& rep, const PrecondStatistics& p) const {
  printPrecondExtended(rep, p);
}

// Holds the common layout of both monitor reports. The detailed flag adds the base value, the
// spectral scaling and the monitor's place in the list between the common lines.
void LinEqStatBlk::printConv(Reporter& rep, const ConvStatistics& c, bool detailed) const {
  rep.beginItemize();
  rep.put(aform("Convergence monitor: %s", c.class_name.c_str()));
  // The description is a formula in LaTeX math, as the monitors' description() methods build it,
  // so it is set as display math and not as plain text.
  rep.displaymath(c.description);
  rep.put(aform("Given tolerance %s          : %e",
                rep.getGroup(String("\\varepsilon"), MATH_STYLE).c_str(), c.tolerance));
  // Monitors that are not based on a residual leave the flag false, and the default type is then
  // not shown.
  if (c.residual_type_known)
    rep.put(aform("Monitoring residual type               : %s",
                  getEnumValue(c.residual_type).c_str()));
  if (detailed) {
    if (c.rel_to_rhs_known)
      rep.put(aform("Relative to right-hand side            : %s", text(c.rel_to_rhs)));
    rep.put(aform("Last base value                        : %e", c.base_value));
  }
  rep.put(aform("Last monitored value using the %s norm : %e", getEnumValue(c.norm).c_str(),
                c.monitored_value));
  if (detailed)
    rep.put(aform("Use spectral estimates for scaling     : %s", text(c.spectral_scaling)));
  rep.put(aform("Acting as stopping criterion           : %s", text(c.criterion)));
  rep.put(aform("Recording convergence history          : %s", text(c.recording)));
  if (detailed) {
    const String relop = getEnumValue(c.relop);
    // The condition picks the whole format; each has exactly one %s, so the operator's name serves
    // both.
    rep.put(aform(c.appended ? "Appendend to list using %s as relational operator"
                             : "Inserted at list front (relational operator %s)",
                  relop.c_str()));
  }
  rep.endItemize();
}

void LinEqStatBlk::printConvExtended(Reporter& rep, const ConvStatistics& c) const {
  printConv(rep, c, false);
}

void LinEqStatBlk::printConvDetailed(Reporter& rep, const ConvStatistics& c) const {
  printConv(rep, c, true);
}

// Joins the monitors that act as stopping criteria, numbered by their place in the list. With
// three records, where the second is no criterion and the third has CM_OR, the result is "C_{1} OR
// C_{3}". Without a criterion the text is empty.
String LinEqStatBlk::buildConvTest(Reporter& rep, const VecSimplest_ConvStatistics& records) const {
  String test;
  bool first = true;
  for (int i = 1; i <= records.size(); ++i) {
    const ConvStatistics& c = records(i);
    if (!c.criterion)
      continue;
    const String group = rep.getGroup(aform("C_{%d}", i), MATH_STYLE);
    // The first criterion is not always record 1, so a flag is used instead of the index. Its own
    // operator is dropped, having nothing to its left.
    if (first) {
      test = group;
      first = false;
    } else {
      test += aform(c.relop == CM_AND  ? " AND %s"
                    : c.relop == CM_OR ? " OR %s"
                                       : " ??? %s",
                    group.c_str());
    }
  }
  return test;
}

// The histories are kept by the solver, not by this block, so the plotting is passed on to it
// together with the block's comment.
void LinEqStatBlk::plotMonitorData(CurvePlotFile& cpf, bool log_scale, bool postscript,
                                   const char* dir) const {
  if (!solver) {
    warnNoSolver("LinEqStatBlk::plotMonitorData");
    return;
  }
  if (!iterative()) {
    warningFP("LinEqStatBlk::plotMonitorData",
              "The present solver (%s) is not grouped as an iterative                 \nmethod. "
              "That is, there are no convergence plots available.",
              solver_stat.name.c_str());
    return;
  }
  // The result of the cast is used at once, so the category test above has to come first.
  solver->cast2IterativeSolver()->plotMonitorData(cpf, comment, log_scale, postscript, dir);
}

// ------------------------------------------------------------------ tables

void LinEqStatBlk::openLaTeXtable(Os os) {
  os << "\n\\begin{tabular}{|c|c|c|c|c|c|} \\hline \n";
  os << "No of  & Solver & Preconditioner & CPU time & Iterations & Residual \\\\ \n";
  os << "unknowns & & state & (seconds) & (of max) & in $l_{2}$ norm \\\\ ";
  os << "\\hline \n";
}

// Writes one row to match the six columns of openLaTeXtable(). A direct solver leaves the
// preconditioner, iteration and residual cells empty, but the five separators are always written
// to keep the columns in line.
void LinEqStatBlk::putLaTeXline(Os os) const {
  if (!solver) {
    warnNoSolver("LinEqStatBlk::putLaTeXline");
    return;
  }
  LaTeXReporter latex(os); // only escapes texts
  const bool it = iterative();
  os << "  " << system_stat.unknowns << " & " << latex.adaptString(solver_stat.name) << " & ";
  if (it)
    os << latex.adaptString(prec_text);
  os << " & " << aform("%e", solver_stat.cpu_time) << " & ";
  if (it)
    os << solver_stat.iterations << "/" << solver_stat.iteration_limit;
  os << " & ";
  if (it)
    os << aform("%e", system_stat.residual_norm);
  os << " \\\\ \\hline \n";
}

void LinEqStatBlk::closeLaTeXtable(Os os) {
  os << "\\end{tabular} \n";
}

// The seven headings must keep the order and number of the values that writeResults() appends.
void LinEqStatBlk::writeHeadings(StringList& list) {
  for (const char* h : {"unknowns", "solver", "preconditioner", "LinEq work", "LinEq storage",
                        "LinEq iter", "residual-norm"})
    list.append(String(h));
}

// Appends one value for each heading of writeHeadings(). Without a solver it warns and appends
// nothing, so the list does not grow by a row.
void LinEqStatBlk::writeResults(StringList& list) const {
  if (!solver) {
    warnNoSolver("LinEqStatBlk::putStringLine");
    return;
  }
  const bool it = iterative();
  list.append(aform("%d", system_stat.unknowns));
  list.append(solver_stat.name);
  if (!it) {
    list.append(String("None"));
  } else if (bothPrecs()) {
    const String& l = left_prec_stat->class_name;
    const String& r = right_prec_stat->class_name;
    // A side without preconditioning is left out: a right "PrecNone" gives "L:" and the left name.
    // The right side is tested first, so two such sides give "L:PrecNone".
    if (r == "PrecNone")
      list.append(String("L:") + l);
    else if (l == "PrecNone")
      list.append(String("R:") + r);
    else
      list.append(aform("(%s/%s)", l.c_str(), r.c_str()));
  } else {
    list.append(prec_text);
  }
  list.append(aform("%lld", system_work + internal_work));
  list.append(aform("%3.1f", system_storage + internal_storage));
  // A solve with 12 iterations of at most 300 gives "12 (300)". A direct solver gets a blank here
  // and in the next column, so that later values do not shift.
  list.append(it ? aform("%d (%d)", solver_stat.iterations, solver_stat.iteration_limit)
                 : String(" "));
  list.append(it ? aform("%e", system_stat.residual_norm) : String(" "));
}
