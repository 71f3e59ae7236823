// LinEqStatBlk: the record of one linear solve (what was solved, how, and how it ended), filled
// by the solver, the system, the preconditioners and the monitors; with its four part records.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/ArrayGenSimple.h"
#include "templates/VecSimplest.h"

struct SolverStatistics {
  String class_name = "UNKNOWN";
  String description = "UNKNOWN";
  String name = "UNKNOWN";
  double cpu_time = 0.0;
  PivotType pivoting = NO_PIVOT;
  StartVectorMode start_mode = USER_START;
  bool converged = false;
  bool restart_info = false;
  bool restarted = false;
  int iteration_limit = 0;
  int iterations = 0;
  int restarts = 0;
  bool relaxation_used = false;
  double relaxation = 0.0;
};

struct SystemStatistics {
  String representation = "UNKNOWN";
  int prec_mode = 0;
  int unknowns = 0;
  double residual_norm = 0.0;
  int block_rows = 0;
  int block_cols = 0;
  ArrayGenSimple_String structure_A{1};
  ArrayGenSimple_String structure_x{1};
  ArrayGenSimple_String structure_b{1};
};

class PrecondStatistics : public HandleId {
public:
  String class_name = "UNKNOWN";
  String description = "UNKNOWN";
  bool left = true;
  bool fill_in_used = false;
  int fill_in_level = 0;
  bool relaxation_used = false;
  double relaxation = 0.0;
  bool inner_steps_used = false;
  int inner_steps = 0;
  ~PrecondStatistics() override;
};
using Handle_PrecondStatistics = Handle<PrecondStatistics>;

struct ConvStatistics {
  String class_name = "UNKNOWN";
  String description = "UNKNOWN";
  bool recording = false;
  bool criterion = false;
  bool appended = false;
  ConvMon_Relop relop = CM_AND;
  Norm_type norm = l2;
  double tolerance = 0.0001;
  double base_value = 0.0;
  double monitored_value = 0.0;
  bool spectral_scaling = false;
  bool rel_to_rhs_known = false;
  bool rel_to_rhs = false;
  bool residual_type_known = false;
  Residual_type residual_type = ORIGINAL_RES;
};

extern template class VecSimplest<ConvStatistics>;
using VecSimplest_ConvStatistics = VecSimplest<ConvStatistics>;

class LinEqSolver;
using Handle_LinEqSolver = Handle<LinEqSolver>;
class Reporter;
class CurvePlotFile;
class StringList;

class LinEqStatBlk {
public:
  long long system_work = 0;   // operations of the system (flops)
  long long internal_work = 0; // the solver's own operations (flops)
  double system_storage = 0.0;
  double internal_storage = 0.0;
  SolverStatistics solver_stat;
  SystemStatistics system_stat;
  Handle_PrecondStatistics left_prec_stat;
  Handle_PrecondStatistics right_prec_stat;
  VecSimplest_ConvStatistics conv_stat;
  String comment = "No comment";
  String termination;
  String prec_text = "Unknown preconditioner";
  // The solver that filled the block (null until the first fill); solver_holder keeps it
  // alive as a counted reference.
  Handle<HandleId> solver_holder;
  LinEqSolver* solver = nullptr;

  LinEqStatBlk() = default;
  LinEqStatBlk(LinEqStatBlk&);
  LinEqStatBlk& operator=(const LinEqStatBlk&) = delete;
  ~LinEqStatBlk();

  void annotate(const String& text) { comment = text; }
  // Records the solver that fills the block (keeps it alive while the block refers to it).
  void setSolver(LinEqSolver* s, HandleId* id);
  // The summary as one line (detailed false) or as a short table.
  void print(Os os, bool detailed) const;

  // Reports (LinEqStatReport.cpp): the three levels on a reporter, a section titled heading
  // when one is given; an unknown level gives the compact form after a warning.
  void print(Reporter& rep, VerbosityLevel level, const char* heading = nullptr) const;
  void printCompact(Reporter& rep, const char* heading = nullptr) const;
  void printExtended(Reporter& rep, const char* heading = nullptr) const;
  // Also writes the convergence histories as curves and PostScript figures of the report.
  void printDetailed(Reporter& rep, const char* heading = nullptr) const;
  void printPrecondExtended(Reporter& rep, const PrecondStatistics& p) const;
  void printPrecondDetailed(Reporter& rep, const PrecondStatistics& p) const;
  void printConvExtended(Reporter& rep, const ConvStatistics& c) const;
  void printConvDetailed(Reporter& rep, const ConvStatistics& c) const;
  // The compound stopping test, "C_{1} AND C_{2} ..." in the reporter's math style.
  String buildConvTest(Reporter& rep, const VecSimplest_ConvStatistics& records) const;
  // The convergence histories as curves of cpf (base-10 logarithms when log_scale), and as
  // PostScript plots in dir when postscript.
  void plotMonitorData(CurvePlotFile& cpf, bool log_scale, bool postscript, const char* dir) const;

  // A LaTeX table with one line per solve.
  static void openLaTeXtable(Os os);
  void putLaTeXline(Os os) const;
  static void closeLaTeXtable(Os os);
  // Column headings and values of a table of multiple runs.
  static void writeHeadings(StringList& list);
  void writeResults(StringList& list) const;

private:
  bool iterative() const;
  bool bothPrecs() const { return left_prec_stat.ok() && right_prec_stat.ok(); }
  void warnNoSolver(const char* where) const;
  void printConv(Reporter& rep, const ConvStatistics& c, bool detailed) const;
  void printSystemAndSolver(Reporter& rep, bool detailed) const;
  void printPrecAndConv(Reporter& rep, bool detailed) const;
};
