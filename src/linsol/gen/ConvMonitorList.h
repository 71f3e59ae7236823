// ConvMonitorList: the stopping test of an iterative solver, an ordered list of convergence
// monitors whose answers are combined left to right with AND/OR; every monitor is asked in every
// test (and records its history). Also writes the histories as curves and PostScript plots.
#pragma once

#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "linsol/gen/ConvMonitor.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/LinEqCommBlk.h"

class LinEqStatBlk;
class CurvePlotFile;

class ConvMonitorList : public virtual HandleId {
  std::vector<Handle_ConvMonitor> monitors;

public:
  ConvMonitorList() = default;
  explicit ConvMonitorList(const ConvMonitorList_prm& prm);
  ~ConvMonitorList() override;

  // At the end when the monitor's append flag is set, else at the front.
  void attach(ConvMonitor& m);
  int getNoEntries() const { return int(monitors.size()); }
  // Monitor i (1..getNoEntries()); another index is reported and is fatal (there is no
  // monitor to give).
  ConvMonitor& operator()(int i);
  void init(Handle_LinEqCommBlk& blk);
  // Every test's makeWork.
  void makeWork(LinEqSystem& sys);
  bool satisfied();
  bool ok() const;
  int getWork() const;
  double getStorage() const;
  void performance(LinEqStatBlk& stat);
  void plotMonitorData(CurvePlotFile& file, const String& comment, bool logscale);
  void generatePostScriptPlot(CurvePlotFile& file, const char* dir);
  void popUpMonitorData();
  void debugPrint(Os os) const;
  virtual const char* getInfo() const { return "ConvMonitorList"; }
};
using Handle_ConvMonitorList = Handle<ConvMonitorList>;
