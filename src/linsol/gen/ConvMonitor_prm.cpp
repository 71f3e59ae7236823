/*
 * Describes convergence monitors as data and fills that data from menu answers. One table,
 * monitorItems, feeds both defineStatic() forms, and scan() later fetches the answers under the
 * same item names, so the names in the two places have to agree. The list class holds one
 * parameter object per monitor and calls the numbered forms with the position as number. Its two
 * static members are shared by the list objects: defining the menu freezes the number of submenus,
 * since scan() depends on the layout that was defined.
 */
#include "linsol/gen/ConvMonitor_prm.h"

#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/gen/SequenceMonitors.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "templates/VecSimplest.templates.h"

// The header declares this instantiation extern, so one source file has to provide it; without
// this line, code using the vector could fail to link.
template class VecSimplest<Handle_ConvMonitor_prm>;

// The monitor classes by name: one line per class (the order of the menu's valid answers).
const ConvMonitorRegistry& convMonitorRegistry() {
  using R = ConvMonitorRegistry;
  // Built on the first call, which makes it usable even while other static objects are still being
  // constructed.
  static const R table{
      R::lineWithoutEmpty<CMAbsResidual>("CMAbsResidual"),
      R::lineWithoutEmpty<CMAbsTrueResidual>("CMAbsTrueResidual"),
      R::lineWithoutEmpty<CMRelResidual>("CMRelResidual"),
      R::lineWithoutEmpty<CMRelResidualUB>("CMRelResidualUB"),
      R::lineWithoutEmpty<CMRelTrueResidual>("CMRelTrueResidual"),
      R::lineWithoutEmpty<CMAbsMixResidual>("CMAbsMixResidual"),
      R::lineWithoutEmpty<CMRelMixResidual>("CMRelMixResidual"),
      R::lineWithoutEmpty<CMRelResSolution>("CMRelResSolution"),
      R::lineWithoutEmpty<CMAbsSeqResidual>("CMAbsSeqResidual"),
      R::lineWithoutEmpty<CMAbsSeqSolution>("CMAbsSeqSolution"),
      R::lineWithoutEmpty<CMRelSeqResidual>("CMRelSeqResidual"),
      R::lineWithoutEmpty<CMRelSeqSolution>("CMRelSeqSolution"),
      R::lineWithoutEmpty<CMAbsRefSolution>("CMAbsRefSolution"),
      R::lineWithoutEmpty<CMRelRefSolution>("CMRelRefSolution"),
      R::lineWithoutEmpty<CMAdaptCGprm>("CMAdaptCGprm"),
  };
  return table;
}

ConvMonitor_prm::ConvMonitor_prm() : names(convMonitorRegistry().names()) {}

ConvMonitor_prm::~ConvMonitor_prm() = default;

ConvMonitor* ConvMonitor_prm::create() const {
  return convMonitorRegistry().create(*this, monitor_tp.c_str(), createLocation, unknownClass);
}

namespace {
// One row drives two menu forms. The plain fields serve the unnumbered form and the numbered_
// fields the submenu of one monitor, while name and help are shared. A null valid or
// numbered_valid means that the answers are the registered class names.
struct MonitorItem {
  const char* name;
  const char* command;
  const char* numbered_command;
  const char* help;
  const char* def;
  const char* numbered_def;
  const char* valid;
  const char* numbered_valid;
  char key;
};
// The twelve items, in menu order: single-form command, default and valid answers, then the
// numbered form's (the name item's valid answers come from the class-name list).
const MonitorItem monitorItems[] = {
    {"convergence monitor name", "convmon", "convmon", "class name in ConvMonitor hierarchy",
     "CMRelResidual", "CMRelResidual", nullptr, nullptr, 'N'},
    {"residual type", "residual_tp", "residual_tp", "type of residual used in monitor",
     "ORIGINAL_RES", "ORIGINAL_RES", "S/ORIGINAL_RES/LEFTPREC_RES/PSEUDO_RES/",
     "S/ORIGINAL_RES/LEFTPREC_RES/PSEUDO_RES/", 'r'},
    {"convergence tolerance", "conv_tolerance", "conv_tolerance", "tolerance in convergence test",
     "1.0e-4", "1.0e-4", "R[0:100]1", "R[0:100]1", 'e'},
    {"norm type", "norm_type", "norm_tp",
     "indicator for norm type, e.g. L2 (continuous) or l2 (discrete)", "l2", "l2",
     "S/L1/L2/l1/l2/Linf/", "S/L1/L2/l1/l2/Linf/", 'n'},
    {"monitor mode", "monitor_mode", "monitor", "indicator for recording of convergence history",
     "true", "ON", "S/true/false/", "S/ON/OFF/", 'm'},
    {"run time plot", "runtime_plot", "runtime_plot",
     "indicator for run time display of convergence history", "false", "OFF", "S/true/false/",
     "S/ON/OFF/", 'p'},
    {"criterion mode", "conv_criterion_mode", "criterion",
     "indicator for action as convergence criterion", "true", "ON", "S/true/false/", "S/ON/OFF",
     'c'},
    {"append at end of list", "append_at_end_of_list", "append",
     "choice of insertion mode for current monitor", "true", "ON", "S/true/false/", "S/ON/OFF",
     'a'},
    {"relational operator", "criterion", "criterion",
     "choice of relation operator for use of the current criterion in combined convergence tests",
     "CM_AND", "CM_AND", "S/CM_OR/CM_AND/", "S/CM_OR/CM_AND/", 'o'},
    {"use spectral scaling", "use_eig_info", "use_eig_info",
     "indicator for use of spectral estimates", "false", "OFF", "S/true/false/", "S/ON/OFF/", 's'},
    {"relative to rhs", "relatove_to_rhs", "rel_to_rhs",
     "indicator for basevalue in relative monitors", "false", "OFF", "S/true/false/", "S/ON/OFF/",
     'b'},
    {"user base", "userbase", "userbase",
     "user-defined base value for relative tests (if appropriate)", "1.0", "1.0", "R[0:1000]1",
     "R[0:1000]1", 'u'},
};
} // namespace

void ConvMonitor_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the ConvMonitor hierarchy", "ConvMonitor_prm",
                                level, 'c');
  for (const auto& it : monitorItems) {
    MenuField* item = menu.addItem(level, it.name, it.command, it.help, it.def,
                                   it.valid ? String(it.valid) : validationString(hierStatic()));
    // A valid list that starts with R marks a numeric item, here the tolerance and the user base.
    // These are the two that scan() fetches with getNumber() instead of get().
    if (item && it.valid && it.valid[0] == 'R')
      item->readAsNumber();
  }
}

// Puts the number into each item name, so monitor 2 owns "#2: norm type" and monitor 1 owns "#1:
// norm type". scan(menu, no) builds the same text, so a change of the format has to be made in
// both.
void ConvMonitor_prm::defineStatic(MenuSystem& menu, int level, int no) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the ConvMonitor hierarchy",
                                aform("Define ConvMonitor #%d", no), level, 'l');
  // Needed only for its list of class names, which stands in for the null numbered_valid of the
  // first row.
  const ConvMonitor_prm plain;
  for (const auto& it : monitorItems) {
    MenuField* item = menu.addItem(
        level, aform("#%d: %s", no, it.name), it.numbered_command, it.help, it.numbered_def,
        it.numbered_valid ? String(it.numbered_valid) : validationString(plain.hier()), it.key,
        it.key, nullptr);
    if (item && it.numbered_valid && it.numbered_valid[0] == 'R')
      item->readAsNumber();
  }
}

namespace {
// Works on a copy of the current setting and returns it after assignEnum() has had its chance to
// change it, so scan() can set an enum field in one expression.
template <class E> E enumAnswer(const String& text, E current) {
  assignEnum(current, text);
  return current;
}
} // namespace

void ConvMonitor_prm::scan(MenuSystem& menu) {
  scan(menu, 0);
}

// Reads the twelve items back, under plain names for no = 0 and under names like "#3: norm type"
// for no = 3. The names must match monitorItems letter for letter. chunk_size and ref_solution
// have no menu item and keep the values they had.
void ConvMonitor_prm::scan(MenuSystem& menu, int no) {
  const auto name = [&](const char* item) {
    return no > 0 ? aform("#%d: %s", no, item) : String(item);
  };
  const auto get = [&](const char* item) { return menu.get(name(item)); };
  monitor_tp = classNameOf(get("convergence monitor name"));
  residual_tp = enumAnswer(get("residual type"), residual_tp);
  menu.getNumber(name("convergence tolerance"), conv_tolerance);
  norm_tp = enumAnswer(get("norm type"), norm_tp);
  // The two menu forms offer different words for the same switch, true/false and ON/OFF, and both
  // arrive here.
  monitor = get("monitor mode").getBool();
  runtime_plot = get("run time plot").getBool();
  criterion = get("criterion mode").getBool();
  append = get("append at end of list").getBool();
  relop = enumAnswer(get("relational operator"), relop);
  use_eig_info = get("use spectral scaling").getBool();
  rel_to_rhs = get("relative to rhs").getBool();
  menu.getNumber(name("user base"), user_base);
}

void ConvMonitor_prm::print(Os os) const {
  os << "\nConvMonitor_prm parameters:\n";
  os << "monitor_tp = " << monitor_tp << "\n";
  os << "residual_tp = " << getEnumValue(residual_tp) << "\n";
  os << "conv_tolerance = " << conv_tolerance << "\n";
  os << "norm_tp = " << getEnumValue(norm_tp) << "\n";
  os << "monitor = " << bool2text(monitor, 0) << "\n";
  os << "runtime_plot = " << bool2text(runtime_plot, 0) << "\n";
  os << "criterion = " << bool2text(criterion, 0) << "\n";
  os << "append = " << bool2text(append, 0) << "\n";
  os << "relop = " << getEnumValue(relop) << "\n";
  os << "use_eig_info = " << bool2text(use_eig_info, 0) << "\n";
  os << "rel_to_rhs = " << bool2text(rel_to_rhs, 0) << "\n";
  os << "chunk_size = " << chunk_size << "\n";
  os << "user_base = " << user_base << "\n";
  os << "\n\n";
  os->flush();
}

// ------------------------------------------------------------------ ConvMonitorList_prm

int ConvMonitorList_prm::max_value_of_ncm = 1;
// True until defineStatic() has run; allowMenuChanges() opens it again.
bool ConvMonitorList_prm::menu_changes_allowed = true;

// With create, the n entries are usable defaults. Without it the handles stay empty and ok() is
// false until each one is bound, except for n = 0, where the empty list is valid.
ConvMonitorList_prm::ConvMonitorList_prm(int n, bool create) {
  if (create)
    redim(n, true);
  else if (n > 0)
    entries.redim(n);
}

ConvMonitorList_prm::~ConvMonitorList_prm() = default;

// The result tells whether the size changed, not whether entries were replaced. With create, each
// entry is rebound to a new default object even when n is the same, so settings made before are
// gone.
bool ConvMonitorList_prm::redim(int n, bool create) {
  const bool changed = n != entries.size();
  if (changed)
    entries.makeNew(n);
  if (create)
    for (int i = 1; i <= n; ++i)
      entries(i).rebind(ConvMonitor_prm::construct());
  return changed;
}

// Checks that the handles are bound, not the settings behind them; a list without entries passes.
bool ConvMonitorList_prm::ok() const {
  for (int i = 1; i <= entries.size(); ++i)
    if (!entries(i).ok())
      return false;
  return true;
}

ConvMonitor_prm& ConvMonitorList_prm::operator()(int i) {
  if (i < 1 || i > entries.size())
    fatalerrorFP("ConvMonitorList_prm::operator()", "Can not access item %d, valid range [1,%d]", i,
                 entries.size());
  return entries(i).getRef();
}

const ConvMonitor_prm& ConvMonitorList_prm::operator()(int i) const {
  return const_cast<ConvMonitorList_prm&>(*this)(i);
}

// Once the menu has been defined, a request for the value already in force passes silently and
// another one is refused with a warning. With the limit frozen at 3, a call with 3 is accepted and
// a call with 5 leaves it at 3.
void ConvMonitorList_prm::setMaxNoOfMonitors(int n) {
  if (menu_changes_allowed || n == max_value_of_ncm) {
    max_value_of_ncm = n;
    return;
  }
  warningFP("ConvMonitorList_prm::setMaxNoOfMonitors",
            "Your current request is ignored for this reason:              \t      \nAll active "
            "ConvMonitorList_prm objects have to use the same               \nmenu layout. In "
            "particular, they should all have the same                  \nnumber of submenus "
            "for definition of convergence monitors.                 \nSince "
            "ConvMonitorList_prm::defineStatic has already been                  \ncalled, "
            "further layout changes are ignored until you call                  "
            "\nConvMonitorList_prm::allowMenuChanges (use this option                    "
            "\nwith great care). Thereafter calls to setMaxNoOfMonitors are               "
            "\nallowed until defineStatic is invoked again.");
}

void ConvMonitorList_prm::defineStatic(MenuSystem& menu, int level) {
  if (max_value_of_ncm > 0) {
    MenuSystem::makeSubMenuHeader(menu, "Stopping criteria and associated parameters",
                                  "ConvMonitorList_prm", level, 'C');
    for (int i = 1; i <= max_value_of_ncm; ++i)
      ConvMonitor_prm::defineStatic(menu, level + 1, i);
  }
  // Set even when the limit is 0 and no submenu was made, so the limit cannot grow unnoticed after
  // the menu was laid out.
  menu_changes_allowed = false;
}

void ConvMonitorList_prm::scan(MenuSystem& menu) {
  // No more entries are read than there are submenus. With 5 entries and a limit of 3, n is 3;
  // with 2 entries and a limit of 3, the third submenu is left unread.
  const int n = std::min(entries.size(), max_value_of_ncm);
  if (entries.size() > max_value_of_ncm) {
    warningFP("ConvMonitorList_prm::scan",
              "You have requested more external convergence monitors (%d)                 \nthan "
              "the maximum number allowed (%d). For now, you have                 \nto settle "
              "with this amount. The maximum number of allowed               \nmonitors can be "
              "changed by calls to the function                        "
              "\nprm(convMonitorList)::setMaxNoOfMonitors.",
              entries.size(), max_value_of_ncm);
    // The shortened list gets new default objects, which the loop below then fills. Settings
    // without a menu item, such as chunk_size, are back at their defaults.
    redim(n, true);
  }
  if (!ok())
    fatalerrorFP("ConvMonitorList_prm::scan", "Can not scan invalid ConvMonitorList_prm");
  for (int i = 1; i <= n; ++i)
    entries(i)->scan(menu, i);
}

void ConvMonitorList_prm::print(Os os) const {
  if (!ok())
    fatalerrorFP("ConvMonitorList_prm::print", "Can not print invalid ConvMonitorList_prm");
  for (int i = 1; i <= entries.size(); ++i)
    entries(i)->print(os);
}
