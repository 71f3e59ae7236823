/*
 * Makes the grids of a multilevel solver from menu answers, in one of two ways picked by a static
 * mode. In level mode a coarse grid is read or generated into space 1, its class chosen by element
 * type, and makeRefinedGrid then derives each finer space from the one before. In subdomain mode
 * the grids are generated independently from box descriptions. Element counts are estimated in
 * floating point before the refinement or the subdomain grids are started, and too large a request
 * is refused with a report. scan returns no status; ok and levelsMade tell which spaces hold
 * grids.
 */
#include "multilevel/grid/GridCollector.h"

#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/Is_String.h"
#include "fem/ElmDef_prm.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/hidden/CollectorText.h"
#include "prep/PartitionBox.h"
#include "prep/PreproBox.h"
#include "prep/Prepro_prm.h"
#include "prep/readOrMakeGrid.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<Handle_GridFE>;

MLTYPE GridCollector::ml_type = NESTED_LEVELS;
GRIDTYPE GridCollector::grid_type = GRIDFILE;
double GridCollector::max_elements = 2e7;

namespace {
// Bounds of what the answers may ask for.
constexpr int maxLevels = 30;
constexpr int maxSpaces = 4096;
constexpr int maxDivisions = 1000000;
constexpr int maxPartition = 100;

// A stream over a text made here (never a file, whatever the text says).
Is textIs(const String& s) {
  return Is(new Is_String(s));
}
} // namespace

GridCollector::~GridCollector() = default;

// The answer decides the class of the levels: MLGridFEAdT for the names listed, MLGridFEAdB for
// everything else, an unknown name included.
bool GridCollector::simplexType(const String& t) {
  return t == "ElmT4n3D" || t == "ElmT10n3D" || t == "ElmT3n2D" || t == "ElmT6n2D" ||
         t == "ElmB2n1D" || t == "ElmB3n1D";
}

// The modes are read at the time of the call, so setMLType and setGridTypeStatic must come first
// and the modes must stay the same until scan, which asks for the items declared here.
void GridCollector::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "GridCollector parameters", "GridCollector", level, 'M');
  if (ml_type == NESTED_LEVELS) {
    if (grid_type == GRIDFILE)
      menu.addItem(level, "gridfile", "file or preprocessor command",
                   "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]");
    if (grid_type == GEOMPACK_FILES) {
      menu.addItem(level, "geometry", "geometry", "geompack geometry grid file",
                   "FILE=something.geom", "S");
      menu.addItem(level, "partition", "partition", "geompack partition grid file",
                   "FILE=something.part", "S");
    }
    menu.addItem(level, "no of grid levels", "no_of_grid_levels", "no of uniform refinements", "1",
                 "I1");
    menu.addItem(level, "refinement", "refinement", "string like [2,2,2] = bisect", "[2,2]", "S");
  } else if (ml_type == SUBDOMAINS) {
    menu.addItem(level, "no of space dimensions", "nsd", "", "2", "I1");
    menu.addItem(level, "subdomain", "subdomain", "string like 2,4,2", "[4,4]", "S");
    menu.addItem(level, "partition", "partition", "string like [2,2,2] = 8 domains", "[2,2]", "S");
    menu.addItem(level, "overlap", "overlap", "", "1", "I1");
    menu.addItem(level, "element type", "elm_tp", "classname in ElmDef hierarchy", "ElmB4n2D",
                 validationString(ElmDef_prm::hierStatic()));
  }
}

void GridCollector::setNoOfSpaces(int n) {
  no_of_spaces = n;
  if (grids.size() != n)
    grids.makeNew(n);
}

void GridCollector::attach(GridFE& g, int i) {
  if (i < 1 || i > grids.size()) {
    errorFP("GridCollector::attach", "space %d is not in 1..%d (call setNoOfSpaces first)", i,
            grids.size());
    return;
  }
  grids(i).rebind(g);
}

// Unlike attach with i = 1, this also sets the flag without which makeRefinedGrid refuses to
// start.
void GridCollector::attachCoarseGrid(GridFE& g) {
  if (grids.size() < 1) {
    errorFP("GridCollector::attachCoarseGrid", "No spaces: call setNoOfSpaces first");
    return;
  }
  grids(1).rebind(g);
  coarse_grid_attached = true;
}

GridFE& GridCollector::getGrid(int i) {
  if (i < 1 || i > grids.size() || !grids(i).ok())
    fatalerrorFP("GridCollector::getGrid", "space %d holds no grid (the collector has %d spaces)",
                 i, grids.size());
  return grids(i).getRef();
}

bool GridCollector::readNoOfLevels(const String& answer, int& n) {
  return collector::readInt(answer, 1, maxLevels, n, "GridCollector::scan", "no of grid levels");
}

bool GridCollector::readRefinement(const String& answer, int d, std::vector<int>& r) {
  // "[2,2,2]" serves grids of every dimension.
  return collector::readIntList(answer, d, 1, maxPartition, r, "GridCollector::scan", "refinement",
                                true, 3);
}

void GridCollector::scan(MenuSystem& menu) {
  if (ml_type == NESTED_LEVELS)
    scanLevels(menu);
  else if (ml_type == SUBDOMAINS)
    scanSubdomains(menu);
}

void GridCollector::scanLevels(MenuSystem& menu) {
  const char* where = "GridCollector::scan";
  int n = 1;
  if (!readNoOfLevels(menu.get("no of grid levels"), n))
    return;
  setNoOfSpaces(n);
  if (grid_type == GRIDFILE) {
    gridfile = menu.get("gridfile");
    String type;
    // An equals sign marks a preprocessor command, as in "P=PreproBox | d=2 [0,1]x[0,1]"; a text
    // without one is taken as a file name. A command names its element type, so the right class
    // can be made before the grid is generated into it.
    if (gridfile.contains('=')) {
      if (!collector::elmTypeOfCommand(gridfile, type, where))
        return;
      box_elements = !simplexType(type);
      Handle_GridFE g;
      if (box_elements)
        g.rebind(new MLGridFEAdB(true));
      else
        g.rebind(new MLGridFEAdT());
      readOrMakeGrid(*g, gridfile, '|');
      if (g->getNoElms() < 1) {
        errorFP(where, "The command \"%s\" made no grid", gridfile.c_str());
        return;
      }
      if (!box_elements && !simplexType(g->getElmType(1))) {
        errorFP(where, "The command \"%s\" made %s elements, not the simplices it names",
                gridfile.c_str(), g->getElmType(1).c_str());
        return;
      }
      grids(1) = g;
    } else {
      // A file shows its element type only once it is read, so a plain grid is filled first and
      // the level class is then made from it.
      Handle_GridFE g(new GridFE());
      readOrMakeGrid(*g, gridfile, '|');
      if (g->getNoElms() < 1) {
        errorFP(where, "The grid file \"%s\" holds no grid", gridfile.c_str());
        return;
      }
      type = g->getElmType(1);
      box_elements = !simplexType(type);
      if (box_elements)
        grids(1).rebind(new MLGridFEAdB(*g, false));
      else
        grids(1).rebind(new MLGridFEAdT(*g));
    }
    coarse_grid_attached = true;
    // The refinement is read after the grid, because the number of entries it needs depends on the
    // grid's dimension.
    const int d = grids(1)->getNoSpaceDim();
    std::vector<int> r;
    if (!readRefinement(menu.get("refinement"), d, r))
      return;
    refinement.redim(d);
    for (int k = 1; k <= d; ++k)
      refinement(k) = r[static_cast<size_t>(k - 1)];
    // Simplex levels do not use these numbers, and a single level is not refined, so the test is
    // left out for both.
    if (box_elements && n > 1 && !refinementServes(grids(1)->getElmType(1), where))
      return;
  } else if (grid_type == GEOMPACK_FILES) {
    const String geometry = menu.get("geometry"), partition = menu.get("partition");
    box_elements = false;
    Handle_Prepro_prm prm(Prepro_prm::construct());
    prm->classname = "PreproGeomPack";
    Handle_Prepro prepro(prm->create());
    if (!prepro.ok())
      return;
    prepro->geometry().scan(Is(geometry));
    prepro->partition().scan(Is(partition));
    Handle_GridFE g(new MLGridFEAdT());
    prepro->generateMesh(*g);
    grids(1) = g;
    coarse_grid_attached = true;
  }
  makeRefinedGrid();
}

// The advice i - 1 holds because the levels are tested in rising order: i is the first one too
// large, so those before it passed. For i = 4 the message asks for at most 3 levels.
void GridCollector::tooManyElements(int i, double elements, bool atLeast) const {
  errorFP("GridCollector::makeRefinedGrid",
          "Level %d of %d would have %s%g elements, more than the %g a grid level may have: the "
          "grid hierarchy is not made and the run stops (ask for at most %d grid level%s, a "
          "smaller refinement or a coarser grid: the answers \"no of grid levels\", "
          "\"refinement\" and \"gridfile\")",
          i, no_of_spaces, atLeast ? "at least " : "", elements, max_elements, i - 1,
          i - 1 == 1 ? "" : "s");
}

bool GridCollector::tetrahedra() const {
  return !box_elements && grids.size() > 0 && grids(1).ok() && grids(1)->getNoSpaceDim() == 3;
}

// The division leaves no remainder once refinementServes has accepted the type: refinement 4 with
// three nodes a direction gives 4 / 2 = 2. The 2 used when no refinement was read is the same
// default as in refineBoxLevel.
int GridCollector::boxDivisions() const {
  const int p = refinement.n > 0 ? refinement(1) : 2;
  if (grids.size() < 1 || !grids(1).ok() || grids(1)->getNoElms() < 1)
    return p;
  // The refinement cuts the element's reference box as the box preprocessor does: p intervals
  // between nodes, so p / (nodes - 1) elements a direction (quadratic elements: p / 2).
  return p / (PartitionBox::nodesPerDirection(grids(1)->getElmType(1)) - 1);
}

// With three nodes along a direction (order 2), a refinement of 4 gives two elements and is
// accepted; 2 would give back a single element and 3 does not divide evenly, so both are refused.
// The message then suggests 2 * order, the smallest number that passes.
bool GridCollector::refinementServes(const String& type, const char* where) const {
  const int p = refinement.n > 0 ? refinement(1) : 2;
  const int order = PartitionBox::nodesPerDirection(type) - 1;
  if (p % order == 0 && p / order >= 2)
    return true;
  String asked = "[";
  for (int k = 1; k <= refinement.n; ++k)
    asked += aform(k > 1 ? ",%d" : "%d", refinement(k));
  String needed = "[";
  for (int k = 1; k <= refinement.n; ++k)
    needed += aform(k > 1 ? ",%d" : "%d", 2 * order);
  errorFP(where,
          "the refinement %s] cannot refine the elements %s of the grid: with %d nodes along each "
          "direction an element is cut into refinement/%d elements a direction, so the "
          "refinement must be a multiple of %d and at least %d (\"set refinement = %s]\" cuts "
          "each into two a direction); the answers \"refinement\" and \"gridfile\"",
          asked.c_str(), type.c_str(), order + 1, order, order, 2 * order, needed.c_str());
  return false;
}

// Box elements multiply the divisions once per dimension: 2 divisions in 3 dimensions give 8
// children.
GridCollector::Children GridCollector::childrenPerElement() const {
  const int d = grids.size() > 0 && grids(1).ok() ? grids(1)->getNoSpaceDim() : 0;
  if (!box_elements)
    return {4, !tetrahedra()};
  const int p = boxDivisions();
  Children c;
  for (int k = 0; k < d; ++k)
    c.count *= p;
  return c;
}

// Counted in double, as the power can soon leave the range of int. For 32 triangles, level 3 has
// 32 * 4 * 4 = 512 elements.
double GridCollector::elementsOfLevel(int i) const {
  if (i < 1 || grids.size() < 1 || !grids(1).ok())
    return 0;
  return grids(1)->getNoElms() * std::pow(childrenPerElement().count, i - 1);
}

// Runs before the first refinement, so too large a request costs no grid work. At the limit 2e7,
// 1000 quadrilaterals cut into 4 reach 16,384,000 elements on level 8 and pass, but level 9 would
// have 65,536,000 and is refused. The coarse grid itself is not measured.
bool GridCollector::levelsFit() const {
  for (int i = 2; i <= no_of_spaces; ++i)
    if (elementsOfLevel(i) > max_elements) {
      tooManyElements(i, elementsOfLevel(i), !childrenPerElement().exact);
      return false;
    }
  return true;
}

// Starts from the real size of level i - 1, where levelsFit could only multiply the coarse grid's
// count. Tetrahedra may have made more than four children each, so a level that passed there can
// still fail here. grids(i - 1) must be present.
bool GridCollector::nextLevelFits(int i) const {
  const Children c = childrenPerElement();
  const double elements = grids(i - 1)->getNoElms() * c.count;
  if (elements <= max_elements)
    return true;
  tooManyElements(i, elements, !c.exact);
  return false;
}

void GridCollector::makeRefinedGrid() {
  if (!coarse_grid_attached) {
    errorFP("GridCollector::makeRefinedGrid",
            "The coarse grid is not attached, use attachCoarseGrid");
    return;
  }
  if (!levelsFit())
    return;
  for (int i = 2; i <= no_of_spaces; ++i) {
    const bool refined = box_elements ? refineBoxLevel(i) : refineSimplexLevel(i);
    // A level that could not be made ends the refinement: there is nothing to refine further.
    if (!refined)
      return;
  }
}

bool GridCollector::refineBoxLevel(int i) {
  if (!grids(i - 1).ok())
    return false;
  MLGridFEAdB* prev = QV_CAST_REF(grids(i - 1).getRef(), MLGridFEAdB);
  if (!prev)
    return false;
  const int p = refinement.n > 0 ? refinement(1) : 2;
  Handle_MLGridFEAdB g(new MLGridFEAdB(*prev, false));
  g->setPartition(p);
  VecSimple_int marks(prev->getNoElms());
  marks.fill(1);
  g->markElms4refinement(marks);
  g->makeRefinedGrid();
  // Space i is set only once the grid is built, so a failed refinement does not put a half-made
  // grid there.
  if (!g->isBuilt())
    return false;
  grids(i).rebind(g.getPtr());
  return true;
}

bool GridCollector::refineSimplexLevel(int i) {
  if (!grids(i - 1).ok())
    return false;
  MLGridFEAdT* prev = QV_CAST_REF(grids(i - 1).getRef(), MLGridFEAdT);
  if (!prev)
    return false;
  if (!nextLevelFits(i))
    return false;
  Handle_GridFE child(prev->refineUniformly(3, false));
  if (!child.ok())
    return false;
  // (tetrahedra may make more children than the least counted before: the level made says)
  if (child->getNoElms() > max_elements) {
    tooManyElements(i, child->getNoElms());
    return false;
  }
  grids(i) = child;
  return true;
}

// Reads and checks the sizes first and touches no space until they are accepted, so a refused
// answer leaves the grids as they were; overlap is already stored by then.
void GridCollector::scanSubdomains(MenuSystem& menu) {
  const char* where = "GridCollector::scan";
  int d = 2, o = 0;
  if (!collector::readInt(menu.get("no of space dimensions"), 1, 3, d, where,
                          "no of space dimensions") ||
      !collector::readInt(menu.get("overlap"), 0, maxDivisions, o, where, "overlap"))
    return;
  overlap = o;
  std::vector<int> P, S;
  if (!collector::readIntList(menu.get("partition"), d, 1, maxSpaces, P, where, "partition",
                              false) ||
      !collector::readIntList(menu.get("subdomain"), d, 1, maxDivisions, S, where, "subdomain",
                              false))
    return;
  // The global divisions are counted in floating point and become integers only once the sizes
  // are known to be bounded (each is at most the global element count).
  std::vector<double> globalDiv(static_cast<size_t>(d));
  double nsub = 1, globalElms = 1, subElms = 1;
  for (size_t k = 0; k < globalDiv.size(); ++k) {
    // Neighbouring subdomains are S - o divisions apart, so with an overlap as large as the
    // subdomain a further one would add nothing to the domain.
    if (o >= S[k]) {
      errorFP(where, "The overlap %d is not smaller than the subdomain size %d", o, S[k]);
      return;
    }
    // P subdomains of S divisions share o at each of the P - 1 joints: with P = 2, S = 4 and o = 1
    // the domain has 2 * 4 - 1 = 7 divisions. In two dimensions that makes 49 global elements and
    // four subdomains of 16.
    globalDiv[k] = static_cast<double>(P[k]) * S[k] - static_cast<double>(P[k] - 1) * o;
    nsub *= P[k];
    globalElms *= globalDiv[k];
    subElms *= S[k];
  }
  // The 2 leaves room for the coarse grid and the whole domain. The subdomains are bounded by
  // their sum, since they are all held at once.
  if (nsub + 2 > maxSpaces || globalElms > max_elements || nsub * subElms > max_elements) {
    errorFP(where,
            "The decomposition asks for %g subdomains of %g elements and a global grid of %g "
            "elements: too many",
            nsub, subElms, globalElms);
    return;
  }
  std::vector<int> D;
  for (double Dk : globalDiv)
    D.push_back(static_cast<int>(Dk));
  const int n = static_cast<int>(nsub) + 1 + (use_coarse_grid ? 1 : 0);
  setNoOfSpaces(n);
  const String E = menu.get("element type");
  for (int i = 1; i <= n; ++i) {
    const bool coarse = use_coarse_grid && i == 1;
    const bool global = i == n;
    std::vector<int> j(static_cast<size_t>(d), 0);
    if (!coarse && !global) {
      // Takes the subdomain number apart with the first direction running fastest. For P = [2,2]
      // without a coarse grid, i = 3 gives m = 2 and j = [0,1]; with a coarse grid the same
      // subdomain is i = 4.
      int m = i - (use_coarse_grid ? 2 : 1);
      for (int k = 0; k < d; ++k) {
        j[static_cast<size_t>(k)] = m % P[static_cast<size_t>(k)];
        m /= P[static_cast<size_t>(k)];
      }
    }
    const String geometry = collector::subdomainGeometry(P, S, o, j, coarse || global);
    // The coarse grid has the same geometry as the last grid but just the divisions of one
    // subdomain, S; the last grid gets the full count D.
    const String partition = collector::boxPartition(global ? D : S, E);
    PreproBox prepro;
    prepro.geometry().scan(textIs(geometry));
    prepro.partition().scan(textIs(partition));
    Handle_GridFE g(new GridFE());
    prepro.generateMesh(*g);
    grids(i) = g;
    if (!coarse && g->getNoNodes() > 0)
      g->redefineBoInds(textIs(collector::subdomainIndicators(P, j, global)));
  }
}

void GridCollector::print(Os os, int level) {
  os << "The number of grids: " << no_of_spaces << "\n";
  if (ml_type == SUBDOMAINS)
    os << "Overlap: " << overlap << "\n";
  if (use_coarse_grid)
    os << "with coarse grid accelration \n";
  os << "Coarse grid specification:\n  " << gridfile << "\n";
  for (int i = 1; i <= no_of_spaces; ++i) {
    if (i > grids.size() || !grids(i).ok()) {
      os << "Grid: " << i << ":\t no grid\n";
      continue;
    }
    const GridFE& g = grids(i).getRef();
    os << "Grid: " << i << ":\t No of nodes: " << g.getNoNodes() << ",\tno of "
       << (g.getNoElms() > 0 ? g.getElmType(1) : String("")) << " elements: " << g.getNoElms()
       << "\n";
    if (level > 2)
      g.print(s_o);
  }
}

int GridCollector::levelsMade() const {
  int k = 0;
  // Stops at the first gap: with spaces 1, 2 and 4 filled the answer is 2, since a level counts
  // only if those before it are there.
  while (k < no_of_spaces && k < grids.size() && grids(k + 1).ok())
    ++k;
  return k;
}

long long GridCollector::nodesOf(int i) const {
  return i >= 1 && i <= levelsMade() ? grids(i)->getNoNodes() : 0;
}

bool GridCollector::ok() const {
  if (grids.size() == 0) {
    errorFP(
        aform("GridCollector:: ok, GridCollector description=\"%s\"", description.c_str()).c_str(),
        "The GridCollector is completely empty. ");
    return false;
  }
  for (int i = 1; i <= no_of_spaces && i <= grids.size(); ++i) {
    if (!grids(i).ok() || !grids(i)->ok()) {
      errorFP(aform("GridFE::ok, GridCollector description=\"%s\"", description.c_str()).c_str(),
              "The GridFE comp no %d is not ok", i);
      return false;
    }
  }
  return true;
}
