/*
 * Keeps the monitors behind handles in one vector whose order carries meaning: attach() adds at
 * either end, and satisfied() combines the answers from front to back. makeWork() and init() pass
 * the system and the communication block on to the monitors before the first test is asked. The
 * plot, window and statistics methods number monitors from 1 by their place in the list, so a
 * number means the same monitor in each of them.
 */
#include "linsol/gen/ConvMonitorList.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/initQuvera.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "menu/MenuSystem/CurvePlotFile.h"

ConvMonitorList::ConvMonitorList(const ConvMonitorList_prm& prm) {
  if (!prm.ok())
    fatalerrorFP("ConvMonitorList::ConvMonitorList",
                 "Can not build list from invalid ConvMonitorList_prm");
  for (int i = 1; i <= prm.getNoEntries(); ++i)
    attach(*prm(i).create());
}

ConvMonitorList::~ConvMonitorList() = default;

// An insertion at the front shifts the numbers of the monitors already there. Attaching A and C
// with the flag set and B, between them, without it gives B, A, C.
void ConvMonitorList::attach(ConvMonitor& m) {
  if (m.appendToList())
    monitors.emplace_back(m);
  else
    monitors.insert(monitors.begin(), Handle_ConvMonitor(m));
}

ConvMonitor& ConvMonitorList::operator()(int i) {
  if (i < 1 || i > getNoEntries()) {
    errorFP("ConvMonitorList::operator()", "Can not access item %d, valid range [1,%d]", i,
            getNoEntries());
    fatalerrorFP("ConvMonitorList::operator()", "there is no monitor %d", i);
  }
  return *monitors[i - 1];
}

void ConvMonitorList::makeWork(LinEqSystem& sys) {
  for (auto& m : monitors)
    m->makeWork(sys);
}

void ConvMonitorList::init(Handle_LinEqCommBlk& blk) {
  for (auto& m : monitors)
    m->init(blk);
}

// Combines without precedence: answers false, true with OR, false with AND give (false || true) &&
// false = false. The relation of the first active criterion is not used, as nothing stands before
// it. A list without active criteria answers false.
bool ConvMonitorList::satisfied() {
  bool result = true;
  int criteria = 0;
  for (auto& m : monitors) {
    // Asked before the criterion check, so a monitor that only records still gets its call in this
    // test.
    const bool answer = m->satisfied();
    if (!m->activeCriterion())
      continue;
    if (criteria == 0)
      result = answer;
    else if (m->relopAnd())
      result = result && answer;
    else
      result = result || answer;
    ++criteria;
  }
  return criteria > 0 && result;
}

bool ConvMonitorList::ok() const {
  for (const auto& m : monitors)
    if (!m->ok())
      return false;
  return true;
}

int ConvMonitorList::getWork() const {
  int w = 0;
  for (const auto& m : monitors)
    w += m->getWork();
  return w;
}

double ConvMonitorList::getStorage() const {
  double s = 0.0;
  for (const auto& m : monitors)
    s += m->getStorage();
  return s;
}

void ConvMonitorList::performance(LinEqStatBlk& stat) {
  if (stat.conv_stat.size() != getNoEntries())
    stat.conv_stat.makeNew(getNoEntries());
  for (int i = 1; i <= getNoEntries(); ++i)
    monitors[i - 1]->performance(stat.conv_stat(i));
}

void ConvMonitorList::plotMonitorData(CurvePlotFile& file, const String& comment, bool logscale) {
  for (int i = 1; i <= getNoEntries(); ++i)
    if (monitors[i - 1]->activeMonitor())
      monitors[i - 1]->plotMonitorData(file, aform("Convergence monitor #%d", i), comment,
                                       logscale);
}

void ConvMonitorList::generatePostScriptPlot(CurvePlotFile& file, const char* dir) {
  // The script is always started by its path, and every value put into it is quoted.
  const String script = "./.tmp.gnuplot_script";
  {
    Os os(String("FILE=") + script);
    OpSysUtil::scriptHeader(os, "std");
    os << "echo Generating PostScript plots\n";
    const String casename = file.getFilename();
    for (int j = 1; j <= getNoEntries(); ++j) {
      if (!monitors[j - 1]->activeMonitor())
        continue;
      // Has the same wording as the title plotMonitorData() gives the curve; the two have to
      // change together.
      const String title = aform("Convergence monitor #%d", j);
      const String ps = dir ? aform("%s/%s_%d.ps", dir, casename.c_str(), j)
                            : aform("%s_%d.ps", casename.c_str(), j);
      os << "linegraf gnuplot -f " << shellQuote(casename + ".map") << " -r " << shellQuote(title)
         << " '.' '.' -ps " << shellQuote(ps) << " -o " << shellQuote("set xlabel \"iterates\"")
         << " \n";
    }
    // The script is closed before it is made executable and run, or the shell could read a file
    // whose last lines are still buffered.
    os->close();
  }
  OpSysUtil::chmod2rx(script);
  OpSysUtil::execute(script + " > /dev/null", true);
}

void ConvMonitorList::popUpMonitorData() {
  int x = 0, y = 0;
  for (int i = 1; i <= getNoEntries(); ++i) {
    if (!monitors[i - 1]->activeMonitor())
      continue;
    monitors[i - 1]->popUpMonitorData(aform("Convergence monitor #%d", i),
                                      aform("600x400+%d+%d", x, y));
    // Only shown monitors move the offset, so the first two windows open at +0+0 and +20+20
    // whatever their numbers are.
    x += 20;
    y += 20;
  }
}

void ConvMonitorList::debugPrint(Os os) const {
  os << "***  Dumping contents of the monitor list  ***\n\n";
  if (monitors.empty()) {
    os << "QvList: empty (no list items!)\n";
  } else {
    os << "QvList: ";
    for (const auto& m : monitors) {
      m->print(os);
      os << " ";
    }
  }
  os->flush();
}
