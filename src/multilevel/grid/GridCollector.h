// GridCollector: the grids of all spaces of a multilevel solver, built from the menu: the levels
// of a nested hierarchy (a coarse grid from a file or a preprocessor, refined uniformly into
// simplex or box-element levels), or the box subdomains of an overlapping Schwarz decomposition
// of the unit box followed by the whole domain. Space n is always the finest level or the
// whole domain.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "templates/Ptv.h"
#include "templates/VecSimplest.h"
#include <vector>

class MenuSystem;

extern template class VecSimplest<Handle_GridFE>;
using VecSimplest_Handle_GridFE = VecSimplest<Handle_GridFE>;

enum MLTYPE { NESTED_LEVELS = 1, SUBDOMAINS = 2 };
enum GRIDTYPE { GRIDFILE = 1, GEOMPACK_FILES = 2 };

class GridCollector : public HandleId {
public:
  GridCollector() = default;
  ~GridCollector() override;
  GridCollector(const GridCollector&) = delete;
  GridCollector& operator=(const GridCollector&) = delete;

  // Points space i to g (shared).
  virtual void attach(GridFE& g, int i);
  // Points space 1 to g and marks it as the coarse grid the levels are refined from
  // (setNoOfSpaces first).
  virtual void attachCoarseGrid(GridFE& g);
  // Refines space 1 into spaces 2..n, uniformly, level by level.
  virtual void makeRefinedGrid();
  // The summary; level > 2 also prints every grid in full on s_o.
  virtual void print(Os os, int level);
  // Builds every space from the answers of the submenu.
  virtual void scan(MenuSystem& menu);

  // Declares the submenu "GridCollector" (its items depend on ml_type and grid_type).
  static void defineStatic(MenuSystem& menu, int level);
  // Every space holds a usable grid (the first that does not is reported).
  bool ok() const;

  // The elements one grid may have (2e7): a level or a decomposition beyond it is refused. A
  // test lowers it to meet it with small grids.
  static double max_elements;

  static void setGridTypeStatic(GRIDTYPE t) { grid_type = t; }
  static void setMLType(MLTYPE t) { ml_type = t; }
  static MLTYPE getMLType() { return ml_type; }
  static GRIDTYPE getGridType() { return grid_type; }

  void setNoOfSpaces(int n);
  int getNoOfSpaces() const { return no_of_spaces; }
  // Takes effect at the next subdomain-mode scan.
  void useCoarseGrid(bool b) { use_coarse_grid = b; }
  // The grid of space i (1..n, present).
  GridFE& getGrid(int i);
  // The levels 1..k made so far (k of them; 0 before the coarse grid), and the nodes of level i
  // of those.
  int levelsMade() const;
  long long nodesOf(int i) const;
  bool boxElements() const { return box_elements; }
  // The elements level i has, or will have once it is made: the coarse grid's times the
  // children each element of a level makes on the next (0 before the coarse grid); for
  // tetrahedra, whose children are known only once the level is marked, the least it can have.
  double elementsOfLevel(int i) const;

  String description;

  // Element types a hierarchy of simplex levels is made of.
  static bool simplexType(const String& name);
  // The answers of "no of grid levels" and of "refinement" (for a grid of d space dimensions;
  // a list of up to three numbers) as scan reads them; false after a report at
  // "GridCollector::scan".
  static bool readNoOfLevels(const String& answer, int& n);
  static bool readRefinement(const String& answer, int d, std::vector<int>& r);

private:
  // The coarse grid of level mode from the answers.
  void scanLevels(MenuSystem& menu);
  void scanSubdomains(MenuSystem& menu);
  // The children each element of a level makes on the next, and whether that is the figure
  // itself or the least it can be (exact false).
  struct Children {
    double count = 1;
    bool exact = true;
  };
  // Under the uniform refinement of the levels: a box element (a line, quadrilateral or
  // hexahedron of the box levels) or a prism is cut into boxDivisions() in each direction (two
  // per level for a line element of refinement [2]); a line element of the simplex levels
  // (ElmB2n1D, ElmB3n1D) and a triangle into four; a tetrahedron's three longest edges, its
  // refinement edge among them, and what the closure adds are cut, which gives at least four
  // children (at most eight).
  Children childrenPerElement() const;
  // The elements a box element is cut into along each direction: the refinement divided by the
  // intervals between the element's nodes along a direction (the refinement for linear
  // elements, half of it for quadratic ones).
  int boxDivisions() const;
  // Whether the refinement cuts box elements of the type into more than one; else reported at
  // where with the refinement they need.
  bool refinementServes(const String& type, const char* where) const;
  bool tetrahedra() const;
  // Whether level i, refined from the level before it (made), would have at most the elements a
  // grid may have; else reported.
  bool nextLevelFits(int i) const;
  // Whether every level up to the finest would have at most the elements a grid may have; the
  // first that would not is reported (the hierarchy stops before any level is refined).
  bool levelsFit() const;
  // Reports that level i would have (at least) more elements than a grid may have (the
  // hierarchy stops).
  void tooManyElements(int i, double elements, bool atLeast = false) const;
  // The refinement of space i from space i-1 (false: the refinement cannot go on).
  bool refineBoxLevel(int i);
  bool refineSimplexLevel(int i);

  int overlap = 0;
  bool use_coarse_grid = false;
  bool box_elements = false;
  Ptv0dint refinement;
  bool coarse_grid_attached = false;
  int no_of_spaces = 0;
  String gridfile;
  VecSimplest_Handle_GridFE grids;

  static MLTYPE ml_type;
  static GRIDTYPE grid_type;
};

using Handle_GridCollector = Handle<GridCollector>;
