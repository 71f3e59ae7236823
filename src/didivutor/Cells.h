// Cells: the cell layer of the didivutor: one cell model (made by name) coupled to every node of
// the finest grid. It keeps every node's state vector and eight auxiliary values, advances all
// nodes over a time interval (loading, integrating and storing one node after another with the
// one model), takes the transmembrane potential from the diffusion field and writes the new one
// back, applies the stimulus regions of the "ICfile" and logs the excited nodes of each call.
//
// Auxiliary values of a node: 1 activation time (-999.9 until activated), 2 and 3 bookkeeping of
// the Luo-Rudy activation loop (-100, 0), 4 the start of the current call minus its length, 5 the
// calcium entered in 2 ms after activation (-999.9), 6, 7, 8 stimulus amplitude, start and end.
// The states and auxiliary values of all nodes lie in two contiguous arrays, node after node; the
// fields "states" and "aux" give them out after every change.
#pragma once

#include <memory>

#include "bt/CPUclock.h"
#include "bt/Handle.h"
#include "bt/String.h"
#include "cellmodel/StimulusRegions.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/SimCase.h"
#include "templates/Ptv.h"

class CellModel;
class MenuSystem;

class Cells : public SimCase {
public:
  // Makes the model by name (an unknown name is fatal) and lets it declare its menu at level + 1.
  Cells(const String& modelName, MenuSystem& menu, int level);
  ~Cells() override;
  Cells(const Cells&) = delete;
  Cells& operator=(const Cells&) = delete;

  // The submenu "Cells" with the item "ICfile".
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  // The model's menu, then "ICfile". Values the model refuses (reported) stop the run.
  void scan(MenuSystem& menu);
  // The model's answers read alone, before anything of the run is made, and the stimulus
  // regions when the grid answer is a box command (which gives the grid's dimension), and
  // regions given for a model whose potential they do not move: the number of values refused
  // (each reported, prefix before its text). Nothing is made, written or printed but the
  // reports (a region file is read).
  int checkAnswers(MenuSystem& menu, const String& prefix = "");
  // One state per node (the model's initial state), the auxiliary values with their initial
  // values and the regions of the "ICfile"; gives the time parameters to the model. False
  // (reported) when the regions could not be read.
  bool attachGridAndTimer(GridFE& grid, TimePrm& timePrm);
  // The potential of the diffusion step: read at every node before its step, and the new
  // potential written into both fields after it.
  void attachPotential(FieldFE& v, FieldFE& vPrev);
  // Advances every node from t to t + dt. The first call makes the model's result file
  // ("<case>.dat"), which the model's scan leaves to the run's work.
  void forward(double t, double dt);
  // Reads the stimulus regions and applies them to the auxiliary values; a file that fails its
  // checks applies no region (false).
  bool readICFile(Is is);
  // The CPU seconds since the last reading, added to the total and logged.
  void cputime();
  // Leaves the file named like the log file with '2' appended (created empty when new).
  void resultReport() override;
  void destruct() {}
  void dump() {}
  // False with a report when the states or the grid are missing or not ok.
  bool ok() const;

  double getTotalForwardTime() const { return totalForwardTime; }
  double getLastForwardTime() const { return lastForwardTime; }
  FieldsFE& getStates() { return *states; }
  FieldsFE& getAux() { return *aux; }
  CellModel* getModel() { return model.get(); }
  int getNoStates() const { return noStates; }
  int getVIndex() const { return vIndex; }
  int getActiveNodes() const { return activeNodes; }
  const StimulusRegions& getRegions() const { return regions; }

private:
  // The fields "states" and "aux" from the stores.
  void syncFields();
  void appendToLog(const String& text) const;

  Handle<TimePrm> timePrm;
  Handle<GridFE> grid;
  Vec_double stateStore; // the states of all nodes, node after node
  Vec_double auxStore;   // the auxiliary values of all nodes, node after node
  // The states, auxiliary values and potentials of all nodes at the start of the step forward
  // takes: the advice after a stop tries a solver on the step of every node.
  Vec_double stepStartStates, stepStartAux, stepStartV;
  Handle<FieldsFE> states;
  Handle<FieldsFE> aux;
  CPUclock clock;
  double lastForwardTime = -99999;
  std::unique_ptr<CellModel> model;
  String cellModelName;
  String icFileName;
  Handle<FieldFE> v, vPrev;
  int noStates = 0;
  int noNodes = 0;
  double totalForwardTime = 0;
  int noAux = 8;
  int vIndex = 1;
  int activeNodes = 0;
  bool resultFileOpen = false;
  StimulusRegions regions;
  Ptv0ddouble y, a; // one node's state and auxiliary values, refilled for every node
};
