// ConvMonitor_prm: the settings and class name of one convergence monitor, with its menu, and
// create(), which builds the named monitor. ConvMonitorList_prm: one ConvMonitor_prm per monitor
// of a solver's stopping test, with the numbered monitor submenus.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "datastruct/LinEqVector.h"
#include "templates/VecSimplest.h"

class MenuSystem;
class ConvMonitor;
class ConvMonitor_prm;
using Handle_ConvMonitor_prm = Handle<ConvMonitor_prm>;

// The table of monitor classes by name (ConvMonitor_prm.cpp).
using ConvMonitorRegistry = Registry<ConvMonitor, ConvMonitor_prm>;
const ConvMonitorRegistry& convMonitorRegistry();

class ConvMonitor_prm : public HandleId, public PrmFamily<ConvMonitor_prm> {
protected:
  StringList names;

public:
  static constexpr const char* prmName = "ConvMonitor_prm";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "ConvMonitor_prm::create";
  static constexpr const char* unknownClass = "Classname \"%s\" is not in ConvMonitor hierarchy.";
  String monitor_tp = "CMRelResidual";
  Residual_type residual_tp = ORIGINAL_RES;
  double conv_tolerance = 1e-4;
  Norm_type norm_tp = l2;
  bool monitor = true;
  bool runtime_plot = false;
  bool criterion = true;
  bool append = true;
  ConvMon_Relop relop = CM_AND;
  bool use_eig_info = false;
  bool rel_to_rhs = false;
  int chunk_size = 100;
  double user_base = 1.0;
  Handle_LinEqVector ref_solution; // reference solution of the reference-solution monitors

  ConvMonitor_prm();
  ~ConvMonitor_prm() override;
  virtual ConvMonitor_prm* clone() const { return new ConvMonitor_prm(); }
  virtual ConvMonitor* create() const;
  const StringList& hier() const { return names; }

  static void defineStatic(MenuSystem& menu, int level);
  static void defineStatic(MenuSystem& menu, int level, int no);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void define(MenuSystem& menu, int level, int no) const { defineStatic(menu, level, no); }
  void scan(MenuSystem& menu);
  void scan(MenuSystem& menu, int no);
  void print(Os os) const;
  bool ok() const { return monitor_tp.ok(); }
};

extern template class VecSimplest<Handle_ConvMonitor_prm>;
using VecSimplest_Handle_ConvMonitor_prm = VecSimplest<Handle_ConvMonitor_prm>;

class ConvMonitorList_prm : public HandleId {
  VecSimplest_Handle_ConvMonitor_prm entries;

public:
  static int max_value_of_ncm;
  static bool menu_changes_allowed;

  explicit ConvMonitorList_prm(int n = 0, bool create = false);
  ~ConvMonitorList_prm() override;
  bool redim(int n, bool create);
  bool ok() const;
  int getNoEntries() const { return entries.size(); }
  // Entry i (1..getNoEntries(); others are fatal).
  ConvMonitor_prm& operator()(int i);
  const ConvMonitor_prm& operator()(int i) const;

  static void setMaxNoOfMonitors(int n);
  static void allowMenuChanges() { menu_changes_allowed = true; }
  static void defineStatic(MenuSystem& menu, int level);
  void scan(MenuSystem& menu);
  void print(Os os) const;
};
using Handle_ConvMonitorList_prm = Handle<ConvMonitorList_prm>;
