// SimCase: base class of every didivutor (and of everything run like one): adm
// configures the case from the menu, solveProblem computes one run, and the report
// operations frame the output; MenuSystem::multipleLoop drives it through its runs.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"

class MenuSystem;

class SimCase : public virtual HandleId {
public:
  SimCase();
  ~SimCase() override;

  void attach(MenuSystem& menu);
  MenuSystem& getMenuSystem();
  int getMultipleLoopLimit();
  int getMultipleLoopIndex();

  virtual void adm(MenuSystem& menu);
  virtual void solveProblem();
  virtual void openReport() {}
  virtual void resultReport();
  virtual void closeReport() {}

private:
  Handle<MenuSystem> menu_;
};

using Handle_SimCase = Handle<SimCase>;
