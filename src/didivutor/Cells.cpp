#include "didivutor/Cells.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/RunInputs.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "cellmodel/CellModel.h"
#include "didivutor/RunFiles.h"
#include "didivutor/RunParameters.h"
#include "didivutor/createODE.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "ode/ODEsolver_prm.h"
#include "prep/GeometryBox.h"
#include "prep/readOrMakeGrid.h"

namespace {
// The initial auxiliary values of every node.
constexpr double initialAux[8] = {-999.9, -100, 0, 0, -999.9, 0, 0, 0};
// A node whose potential is above this counts as excited.
constexpr double activeLevel = -20.0;

// Where the regions of the answer of "ICfile" come from, as the reports of their reading name
// it: the file of a "FILE=" answer, or the answer itself.
String regionSource(const String& answer) {
  const String file = string2file(answer);
  return file == "'''" ? aform("in the answer \"%s\" of \"Cells ICfile\": ",
                               MenuAnswer::excerpt(answer.c_str()).c_str())
                       : aform("in the file \"%s\" of \"Cells ICfile\": ", file.c_str());
}
// Whether an answer of "ICfile" that names a file holds nothing before its FILE=, which would not
// be read; else false after a report.
bool nothingBeforeFile(const String& answer) {
  const String before = textBeforeFile(answer);
  if (before.empty())
    return true;
  errorFP("StimulusRegions::scan",
          "the text \"%s\" before FILE= would not be read: an answer that names a file begins "
          "with FILE=; no region is applied",
          text_scan::shown(before.c_str()).c_str());
  return false;
}

// Whether the answer of "ICfile" reads as regions that are not all zeros on a grid of some
// dimension (the one whose regions the answer fits). Reads quietly: what cannot be read is
// reported where the regions are read for the run.
bool givesRegions(const String& answer) {
  ReportCapture quiet;
  for (int d = 1; d <= 3; ++d) {
    StimulusRegions regions;
    bool read = false;
    try {
      if (nothingBeforeFile(answer)) {
        Is is(answer);
        read = regions.scan(is, d, Os(String("")));
      }
    } catch (const QvException&) {
    }
    if (read)
      return regions.anyRegion();
  }
  return false;
}
} // namespace

Cells::Cells(const String& modelName, MenuSystem& menu, int level) : cellModelName(modelName) {
  model.reset(createODE(modelName));
  if (!model)
    return; // reported; the layer has no model
  // The model's scan also checks the answers before the run makes its files: its result file
  // is made with the run's work (the first forward).
  model->setResultFileLater(true);
  model->define(menu, level + 1);
  noStates = model->evalSize();
  noAux = 8;
  lastForwardTime = -99999;
  totalForwardTime = 0;
  vIndex = model->getTransmembraneIndex();
  s_o << "V_index: " << vIndex << "\n";
}

Cells::~Cells() = default;

void Cells::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the ODE's", "Cells", level, 'P');
  menu.setCommandPrefix("Cells");
  menu.addItem(level, "ICfile", "ICfile", "file containing the intial contions at points",
               "2Dtorso.ICstim", "S");
  menu.unsetCommandPrefix();
}

int Cells::checkAnswers(MenuSystem& menu, const String& prefix) {
  if (!model)
    return 0;
  // The model reads its answers as the run will, printing nothing: what the scan prints (a
  // model's parameter line) is printed by the scan of the run. A solver name the model does not
  // have is reported by the check of the names chosen from lists, not here again.
  int refused = runparameters::heldRefusals([&] { model->scan(menu); }, prefix, true,
                                            ODEsolver_prm::createLocation);
  // The stimulus regions are read as the set-up reads them when the answers give the grid's
  // dimension (a box command; a box they refuse is reported by the check of the grid answer).
  GeometryBox box;
  bool boxed = false;
  {
    ReportCapture quiet; // (a menu without the grid answer has no dimension to check with)
    try {
      boxed = boxOfCommand(menu.get("gridfile"), box);
    } catch (const QvException&) {
    }
  }
  menu.setCommandPrefix("Cells");
  const String answer = menu.get("ICfile");
  menu.unsetCommandPrefix();
  bool regionsGiven = false;
  if (boxed)
    refused += runparameters::heldRefusals(
        [&] {
          StimulusRegions regions;
          if (!nothingBeforeFile(answer))
            return;
          Is is(answer);
          regionsGiven =
              regions.scan(is, box.getNoSpaceDim(), Os(String(""))) && regions.anyRegion();
        },
        prefix + regionSource(answer), true);
  else if (!model->stimulusMovesPotential())
    regionsGiven = givesRegions(answer);
  // Regions for a model whose potential they do not move would be read and do nothing.
  if (!model->stimulusMovesPotential() && regionsGiven)
    refused += runparameters::heldRefusals(
        [&] {
          errorFP("Cells::checkAnswers",
                  "the regions would stimulate nothing: the model %s takes no stimulus (the "
                  "regions move the potential of %s only); \"set Cells ICfile = 0\" gives no "
                  "regions",
                  cellModelName.c_str(), stimulatedModelNames().c_str());
        },
        prefix + regionSource(answer), true);
  return refused;
}

void Cells::scan(MenuSystem& menu) {
  if (model) {
    // A value the model refuses (a parameter that is not a finite number, an initial state it
    // cannot start from) stops the run before its work, whoever typed it.
    const int errorsBefore = errorCount();
    model->scan(menu);
    menu.stopOnAnswerErrors(0, errorCount() - errorsBefore);
  }
  menu.setCommandPrefix("Cells");
  icFileName = menu.get("ICfile");
  menu.unsetCommandPrefix();
  // An answer without "FILE=" is the text of the regions itself; a single word that names a
  // file was most likely meant as the file, so the reading is said (once, on standard error).
  const std::string answer = icFileName.c_str();
  const std::size_t first = answer.find_first_not_of(" \t");
  const std::size_t last = answer.find_last_not_of(" \t");
  if (first != std::string::npos) {
    const std::string word = answer.substr(first, last - first + 1);
    std::error_code ec;
    if (word.find_first_of(" \t\n") == std::string::npos && word.compare(0, 5, "FILE=") != 0 &&
        std::filesystem::is_regular_file(word, ec)) {
      s_e << aform("Myovolt: the answer \"%s\" of \"Cells ICfile\" was read as the text of the "
                   "stimulus regions, not as a file name; FILE=%s reads the file\n",
                   word.c_str(), word.c_str());
      s_e->flush();
    }
  }
}

void Cells::syncFields() {
  const int N = noNodes;
  for (int k = 1; k <= noStates; ++k) {
    double* f = states->component(k).values().getPtr0();
    const double* S = stateStore.getPtr0() + (k - 1);
    for (int n = 0; n < N; ++n)
      f[n] = S[std::size_t(n) * noStates];
  }
  for (int k = 1; k <= noAux; ++k) {
    double* f = aux->component(k).values().getPtr0();
    const double* A = auxStore.getPtr0() + (k - 1);
    for (int n = 0; n < N; ++n)
      f[n] = A[std::size_t(n) * noAux];
  }
}

bool Cells::attachGridAndTimer(GridFE& g, TimePrm& tp) {
  grid.rebind(g);
  noNodes = g.getNoNodes();
  const int N = noNodes;
  if (!model)
    return true;
  states.rebind(new FieldsFE(g, noStates, "states"));
  aux.rebind(new FieldsFE(g, noAux, "aux"));
  stateStore.redim(N * noStates);
  auxStore.redim(N * noAux);
  stepStartStates.redim(N * noStates);
  stepStartAux.redim(N * noAux);
  stepStartV.redim(N);
  const Vec_double& init = model->getInitialState();
  double* S = stateStore.getPtr0();
  double* A = auxStore.getPtr0();
  for (int n = 0; n < N; ++n) {
    for (int k = 0; k < noStates; ++k)
      S[std::size_t(n) * noStates + k] = k < init.size() ? init(k + 1) : 0.0;
    for (int k = 0; k < noAux; ++k)
      A[std::size_t(n) * noAux + k] = initialAux[k];
  }
  s_o << "DBP Cells.cpp[" << __LINE__ << "]: ok\n";
  s_o->flush();
  syncFields();
  const String file = string2file(icFileName);
  if (file != "'''")
    runinputs::note(file.c_str(), "the stimulus file of \"Cells ICfile\"");
  // What the reading reports names where the regions came from: the file of a "FILE=" answer,
  // or the answer itself.
  bool regionsRead = false;
  runparameters::heldRefusals(
      [&] { regionsRead = nothingBeforeFile(icFileName) && readICFile(Is(icFileName)); },
      regionSource(icFileName));
  timePrm.rebind(tp);
  model->attachTimer(tp);
  y.redim(noStates);
  a.redim(noAux);
  return regionsRead;
}

void Cells::attachPotential(FieldFE& vField, FieldFE& vPrevField) {
  v.rebind(vField);
  vPrev.rebind(vPrevField);
}

bool Cells::readICFile(Is is) {
  if (!grid.ok())
    return false;
  const int d = grid->getNoSpaceDim();
  if (!regions.scan(is, d, s_o))
    return false;
  const int N = grid->getNoNodes();
  double x[3] = {0, 0, 0};
  double values[8];
  double* A = auxStore.getPtr0();
  for (int n = 1; n <= N; ++n) {
    for (int k = 0; k < d && k < 3; ++k)
      x[k] = grid->getCoor(n, k + 1);
    if (regions.apply(x, values))
      for (int k = 5; k < 8; ++k)
        A[std::size_t(n - 1) * noAux + k] = values[k];
  }
  syncFields();
  return true;
}

void Cells::appendToLog(const String& text) const {
  runfiles::appendText(logfile_name, [&](Os& log) { log << text.c_str(); });
}

void Cells::forward(double t, double dt) {
  clock.getInterval();
  if (!model || !states.ok()) {
    errorFP("Cells::forward", "the cell layer has no model or no states");
    return;
  }
  if (!resultFileOpen) {
    model->openResultFile();
    resultFileOpen = true;
  }
  noNodes = grid->getNoNodes();
  const int N = noNodes;
  const int ns = noStates, na = noAux, iv = vIndex - 1;
  double* S = stateStore.getPtr0();
  double* A = auxStore.getPtr0();
  double* pv = v.ok() ? v->values().getPtr0() : nullptr;
  double* pvPrev = vPrev.ok() ? vPrev->values().getPtr0() : nullptr;
  CellModel& m = *model;
  int active = 0;
  // Every other node at the start of the step (the nodes before the one under way have taken
  // it): the advice after a stop tries a solver on them too.
  std::copy(S, S + std::size_t(N) * ns, stepStartStates.getPtr0());
  std::copy(A, A + std::size_t(N) * na, stepStartAux.getPtr0());
  if (pv)
    std::copy(pv, pv + N, stepStartV.getPtr0());
  int n = 0;
  m.setStepPeers([&](int k, Ptv0ddouble& ys, Ptv0ddouble& as) {
    const int node = k < n ? k : k + 1;
    if (node >= N)
      return false;
    const double* S0 = stepStartStates.getPtr0() + std::size_t(node) * ns;
    const double* A0 = stepStartAux.getPtr0() + std::size_t(node) * na;
    for (int i = 0; i < ns; ++i)
      ys(i + 1) = S0[i];
    if (pv)
      ys(iv + 1) = stepStartV.getPtr0()[node];
    for (int i = 0; i < na; ++i)
      as(i + 1) = A0[i];
    as(4) = t - dt;
    return true;
  });
  struct Forget {
    CellModel& m;
    ~Forget() { m.setStepPeers({}); }
  } forget{m};
  for (n = 0; n < N; ++n) {
    double* Sn = S + std::size_t(n) * ns;
    double* An = A + std::size_t(n) * na;
    for (int k = 0; k < ns; ++k)
      y(k + 1) = Sn[k];
    if (pv)
      y(iv + 1) = pv[n];
    if (y(iv + 1) > activeLevel)
      ++active;
    for (int k = 0; k < na; ++k)
      a(k + 1) = An[k];
    a(4) = t - dt;
    m.setParameters(a);
    m.forward(y, t, dt, a);
    for (int k = 0; k < ns; ++k)
      Sn[k] = y(k + 1);
    if (pv)
      pv[n] = y(iv + 1);
    if (pvPrev)
      pvPrev[n] = y(iv + 1);
    for (int k = 0; k < na; ++k)
      An[k] = a(k + 1);
  }
  syncFields();
  activeNodes = active;
  appendToLog(aform("%d out of %d active \n", active, N));
  lastForwardTime = clock.getInterval();
  totalForwardTime += lastForwardTime;
  appendToLog(aform("\nXTR: forward=%g", lastForwardTime));
}

void Cells::cputime() {
  lastForwardTime = clock.getInterval();
  totalForwardTime += lastForwardTime;
  appendToLog(aform("\nXTR: forward=%g", lastForwardTime));
}

void Cells::resultReport() {
  runfiles::appendText(logfile_name + "2", [](Os&) {});
}

bool Cells::ok() const {
  bool good = true;
  if (!states.ok()) {
    errorFP("Cells", "%s-handle is empty! You must create %s", "u", "u");
    good = false;
  } else if (!states->ok()) {
    errorFP("Cells", "%s is not ok", "u()");
    good = false;
  }
  if (!grid.ok()) {
    errorFP("Cells", "%s-handle is empty! You must create %s", "grid", "grid");
    good = false;
  } else if (!grid->ok()) {
    errorFP("Cells", "%s is not ok", "grid()");
    good = false;
  }
  return good;
}
