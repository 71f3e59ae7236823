/*
 * Sets up and serves a multigrid method on a hierarchy of grids, level 1 being the coarsest and
 * no_of_spaces the finest. Parameters come from scan or copyParameters; then initStructure makes
 * numberings, solvers, projections and matrices, and makeSystemMl assembles, in that order. The
 * multilevel solver calls back through solveSubSystem, residual and transfer. The refactor flags
 * link assembly and solving: assembly sets a level's flag, and the next solve on that level
 * prepares its solver anew and clears it. The finest matrix and vectors can belong to the attached
 * administrator.
 */
#include "multilevel/udc/MGtools.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FEM.h"
#include "fem/MxFEM.h"
#include "la/ConstraintElim.h"
#include "la/SparseDS.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<Handle_LinEqMatrix>;
template class VecSimplest<Handle_Proj>;
template class VecSimplest<Handle_Matrix_prm_double>;
template class VecSimplest<Handle_LinEqSolver>;
template class VecSimplest<Handle_LinEqSolver_prm>;
template class VecSimplest<Handle_LinEqSystemStd>;

namespace {
// v resized to n when its length differs (its entries then start empty).
template <class V> void sizeTo(V& v, int n) {
  if (v.size() != n)
    v.redim(n);
}

// The most unknowns per node and smoothing sweeps per call that an answer may ask for.
constexpr int maxDofPerNode = 1000;
constexpr int maxSweeps = 10000;

// The default answer of "degrees of freedom per node": one unknown per node, written with the
// validity string glued to it, as it has always stood.
constexpr const char* oneDofPerNode = "1I1";

} // namespace

// Reads an answer such as "[2,1]" into nu = 2 and mu = 1. A number that cannot be read or is out
// of range leaves its target as it was, while the other may still be stored. A number is stored
// before the text behind it is checked, so a result of false does not mean that both targets are
// untouched.
bool MGtools::readSweeps(const String& text, int& nu, int& mu) {
  const char* where = "MGtools::scan";
  const std::string s = text.c_str();
  const size_t open = s.find('['), comma = s.find(',', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || comma == std::string::npos) {
    errorFP(where, "The answer \"%s\" of \"sweeps\" is not of the form [nu,mu]", text.c_str());
    return false;
  }
  // The list is the whole answer: "2[1,1]" would leave its first part unread.
  if (const size_t first = s.find_first_not_of(" \t"); first != open) {
    errorFP(where,
            "The answer \"%s\" of \"sweeps\" is not of the form [nu,mu]: \"%s\" comes before "
            "the '['",
            text.c_str(), s.substr(first, open - first).c_str());
    return false;
  }
  bool read = true;
  int* targets[2] = {&nu, &mu};
  const size_t starts[2] = {open + 1, comma + 1};
  for (int k = 0; k < 2; ++k) {
    const char* begin = s.c_str() + starts[k];
    char* end = nullptr;
    // strtol skips blanks before the number and returns an extreme long value when the digits
    // overflow, so the range test refuses such input too and the later conversion to int loses
    // nothing.
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || v < 0 || v > maxSweeps) {
      errorFP(where, "The answer \"%s\" of \"sweeps\" has no number of sweeps in [0,%d] %s",
              text.c_str(), maxSweeps, k == 0 ? "after '['" : "after ','");
      read = false;
      continue;
    }
    *targets[k] = int(v);
    // More numbers than nu and mu: a list of another item, or a typo; none of them is used.
    const char* rest = end + std::strspn(end, " \t");
    if (k == 1 && *rest == ',') {
      errorFP(where, "The answer \"%s\" of \"sweeps\" holds more than the two numbers of [nu,mu]",
              text.c_str());
      read = false;
      continue;
    }
    // nu is followed by ',' and mu by the list's ']' and nothing more: "[1x,1]" or "[1,1] 7"
    // would leave a part of the answer unread.
    const char follow = k == 0 ? ',' : ']';
    // Steps over the expected character if it is there, so that the text behind ']' can be
    // checked: "[1,1] 7" leaves the 7 and is refused, while trailing blanks and line ends pass.
    const char* after = rest + (*rest == follow ? 1 : 0);
    if (*rest != follow || (k == 1 && after[std::strspn(after, " \t\r\n")] != '\0')) {
      errorFP(where, "The answer \"%s\" of \"sweeps\" is not of the form [nu,mu]: %s", text.c_str(),
              *rest != follow ? aform("\"%s\" follows %s", rest, k == 0 ? "nu" : "mu").c_str()
                              : aform("\"%s\" follows the ']'", after).c_str());
      read = false;
    }
  }
  return read;
}

// ------------------------------------------------------------------ construction

bool MGtools::usefieldcollector = false;

MGtools::MGtools(FEM& f, const char* d) : descr(d), fem(&f) {}

MGtools::MGtools(FEM& f, GridCollector& gc, const char* d) : descr(d), fem(&f) {
  attach(gc);
}

MGtools::MGtools(FEM& f, FieldCollector& fc, const char* d) : descr(d), fem(&f) {
  fieldcoll.rebind(fc);
  no_of_spaces = fc.getNoOfSpaces();
}

MGtools::MGtools() = default;

MGtools::~MGtools() = default;

// A grid collector attached before scan is kept; scan then reads no grid menu.
void MGtools::attach(GridCollector& gc) {
  gridcoll.rebind(gc);
  no_of_spaces = gc.getNoOfSpaces();
}

// The flag is shared by all toolboxes and decides both which items defineStatic adds and whether
// scan reads them, so it must be set before defineStatic and not changed between the two.
void MGtools::useFieldCollector(bool use, int nfields) {
  usefieldcollector = use;
  FieldCollector::setNumberOfFields(nfields);
}

FieldsFE& MGtools::getFields(int i) {
  if (!fieldcoll.ok() || !fieldcoll->ok())
    fatalerrorFP("MGtools::getFields", "Sorry, FieldCollector not initialized, set "
                                       "useFieldCollector(true) before you use defineStatic");
  return fieldcoll->getFields(i);
}

void MGtools::initFieldCollector(MenuSystem& menu) {
  if (!usefieldcollector || fieldcoll.ok())
    return;
  fieldcoll.rebind(new FieldCollector(*gridcoll));
  fieldcoll->scan(menu);
}

void MGtools::defineStatic(MenuSystem& menu, int level, bool no_grid_menu) {
  MenuSystem::makeSubMenuHeader(menu, "User-friendly interface to linear multlevel methods",
                                "MGtools", level, 'L');
  menu.addItem(level, "degrees of freedom per node", "ndpn", "1I1");
  MLSolver_prm::defineStatic(menu, level + 1);
  menu.addItem(level, "sweeps", "sweeps", "[nu,mu] = nu pre- and mu post-smoothing steps sweeps",
               "[1,1]", "S");
  // The same solver menu is added twice, for the smoother and for the coarse grid. The prefix
  // keeps their items apart, and scan must set the same prefixes to read them back.
  menu.setCommandPrefix("smoother");
  LinEqSolver_prm::defineStatic(menu, level + 1);
  menu.unsetCommandPrefix();
  menu.addItem(level, "coarse grid solver", "coarse_grid_solver",
               "true: use iterative method as coarse grid solver, specified by the \"coarse grid "
               "LinEqSolver_prm\" menu. false: use Gaussian elimination on the coarse grid.",
               "false", "S/true/false/");
  menu.setCommandPrefix("coarse grid");
  LinEqSolver_prm::defineStatic(menu, level + 1);
  menu.unsetCommandPrefix();
  // With no_grid_menu set, the grids have to be attached before scan, which would otherwise read
  // them from this menu.
  if (!no_grid_menu)
    GridCollector::defineStatic(menu, level + 1);
  if (usefieldcollector)
    FieldCollector::defineStatic(menu, level + 1);
  Proj_prm::defineStatic(menu, level + 1);
}

bool MGtools::scan(MenuSystem& menu) {
  ndpn = 1;
  // The default answer is compared as text before getNumber is tried. A failed read also ends with
  // one unknown per node.
  if (menu.get("degrees of freedom per node") != String(oneDofPerNode) &&
      !menu.getNumber("degrees of freedom per node", ndpn))
    ndpn = 1;
  else if (ndpn < 1 || ndpn > maxDofPerNode) {
    errorFP("MGtools::scan", "%d degrees of freedom per node, not in [1,%d]; 1 is used", ndpn,
            maxDofPerNode);
    ndpn = 1;
  }
  iterative_coarse_solver = menu.get("coarse grid solver").getBool();
  if (!gridcoll.ok()) {
    gridcoll.rebind(new GridCollector());
    gridcoll->scan(menu);
  }
  // Every level below needs a grid: without them nothing is set up (a refused answer of the
  // grid menu leaves the collector with no spaces or empty ones).
  if (gridcoll->getNoOfSpaces() < 1 || !gridcoll->ok()) {
    errorFP("MGtools::scan",
            "The grid collector holds no usable grid levels (%d spaces): the multigrid toolbox "
            "is not set up",
            gridcoll->getNoOfSpaces());
    return false;
  }
  initFieldCollector(menu);
  no_of_spaces = gridcoll->getNoOfSpaces();
  sizeTo(dofs, no_of_spaces);
  // The attached administrator's systems are assembled from the elements of these grids: its
  // set-up check asks the matrix storage about them.
  if (lineqadm.ok())
    lineqadm->setElementMatrixRows(ndpn * gridcoll->getGrid(no_of_spaces).getMaxNoNodesInElm());

  readSweeps(menu.get("sweeps"), nu, mu);

  mlsolver_prm.rebind(MLSolver_prm::construct());
  mlsolver_prm->scan(menu);
  // Comes after mlsolver_prm is filled, because the solver is created from it, and before the
  // loops below, because it sizes the tables they write to.
  init();

  const int n = no_of_spaces;
  menu.setCommandPrefix(iterative_coarse_solver ? "coarse grid" : "smoother");
  solver_prms(1).rebind(LinEqSolver_prm::construct());
  solver_prms(1)->scan(menu);
  menu.setCommandPrefix("smoother");
  // These levels read the same answers but into separate objects, because solveSubSystem changes
  // the iteration limit and the start mode level by level.
  for (int i = 2; i <= n; ++i) {
    solver_prms(i).rebind(LinEqSolver_prm::construct());
    solver_prms(i)->scan(menu);
  }
  menu.unsetCommandPrefix();

  for (int i = 1; i <= matrix_prms.size(); ++i) {
    matrix_prms(i).rebind(Matrix_prm_double::construct());
    matrix_prms(i)->scan(menu);
    matrix_prms(i)->sparse_adrs.rebind(new SparseDS());
  }
  proj_prm.rebind(Proj_prm::construct());
  proj_prm->scan(menu);
  return true;
}

MLSolver& MGtools::getMLSolver() {
  if (!mlsolver.ok())
    fatalerrorFP("MGtools::getMLSolver",
                 "There is no multilevel solver: the toolbox was not set up by scan");
  return *mlsolver;
}

// Creates the multilevel solver, hands it this toolbox for its callbacks and sizes the level
// tables except dofs, which the callers size. With 4 levels and the finest matrix kept by the
// administrator there are 3 matrices and 3 matrix parameter sets, but 4 entries in the other
// tables. The refactor flags start true so that a first solve prepares its solver.
void MGtools::init() {
  mlsolver.rebind(mlsolver_prm->create());
  mlsolver->attachUserCode(*this);
  const int n = no_of_spaces, m = use_lineqadm_mat ? n - 1 : n;
  sizeTo(solvers, n);
  sizeTo(systems, n);
  sizeTo(projs, n);
  sizeTo(sols, n);
  sizeTo(rhss, n);
  sizeTo(solver_prms, n);
  sizeTo(matrix_prms, m);
  sizeTo(matrices, m);
  sizeTo(refactor, n);
  for (int i = 1; i <= n; ++i)
    refactor(i) = true;
}

// ------------------------------------------------------------------ level structure

void MGtools::initStructure(bool cycles, bool checkRoom) {
  if (!mlsolver.ok()) {
    errorFP("MGtools::initStructure", "The toolbox was not set up by scan: no level structure");
    return;
  }
  structure_initialized = true;
  isoparametric = usefieldcollector ? fieldcoll->isIsoparametric() : true;
  const int n = no_of_spaces;
  // With a field collector the numbering comes from the level's fields and ndpn plays no part in
  // it; otherwise it comes from the grid with ndpn unknowns per node.
  for (int i = 1; i <= n; ++i)
    dofs(i).rebind(usefieldcollector ? new DegFreeFE(fieldcoll->getFields(i))
                                     : new DegFreeFE(gridcoll->getGrid(i), ndpn));
  // Every level's layout, and a matrix the machine cannot hold refused before any is made.
  const int own = use_lineqadm_mat ? n - 1 : n;
  for (int i = 1; i <= own; ++i)
    levelLayout(i, *matrix_prms(i));
  storages_fit = levelStoragesFit(cycles, checkRoom);
  // A refusal leaves the new numberings and layouts in place, but this call then makes no solver,
  // system, projection or matrix.
  if (!storages_fit)
    return;
  for (int i = 1; i <= n; ++i) {
    solvers(i).rebind(solver_prms(i)->create());
    systems(i).rebind(new LinEqSystemStd(EXTERNAL_STORAGE));
    // The cycle's residuals multiply with every level's matrix, and the outer solver with the
    // finest: a factorizing level solver factorizes a copy where the factors would replace it.
    systems(i)->keepMatrixWhole(true);
  }
  // Projection i joins levels i and i+1, coarse numbering first: with n = 3, projs(1) joins 1 and
  // 2, and projs(2) joins 2 and 3.
  for (int i = 1; i < n; ++i) {
    projs(i).rebind(proj_prm->create("projection operator"));
    projs(i)->rebindDOF(*dofs(i), *dofs(i + 1));
    projs(i)->init(true);
  }
  // The finest level is left out, as its vectors are the administrator's. A solution has one entry
  // per unknown and a right-hand side one per equation, matching the columns and rows set by
  // levelLayout.
  for (int i = 1; i < n; ++i) {
    Handle<Vec_double> x(new Vec_double(dofs(i)->getTotalNoDof()));
    Handle<Vec_double> b(new Vec_double(dofs(i)->getTotalNoEqs()));
    x->fill(0.0);
    b->fill(0.0);
    sols(i).rebind(new LinEqVector(*x));
    rhss(i).rebind(new LinEqVector(*b));
    mlsolver->attachLinSol(*sols(i), i);
    mlsolver->attachLinRhs(*rhss(i), i, true);
    matrixSetUp(i);
  }
  // With use_lineqadm_mat the table has no entry n; assembleLevels attaches the administrator's
  // matrix for that level instead.
  if (!use_lineqadm_mat)
    matrixSetUp(n);
  for (int i = 1; i <= n; ++i)
    refactor(i) = true;
}

// Fills in what must be known before a matrix is created: the sizes, and also the diagonals, the
// sparsity pattern or the bandwidth where the storage name calls for them. Other storage names get
// the sizes alone.
void MGtools::levelLayout(int k, Matrix_prm_double& p) {
  DegFreeFE& d = *dofs(k);
  p.nrows = d.getTotalNoEqs();
  p.ncolumns = d.getTotalNoDof();
  p.space_dim = d.grid().getNoSpaceDim();
  // Has to be tested before the general "Sparse" case, since this name contains that word too.
  if (p.storage == "MatStructSparse") {
    makeSparsityPattern(p.offsets, p.no_of_diagonals, d);
  } else if (p.storage.contains(String("Sparse"))) {
    if (!p.sparse_adrs.ok())
      p.sparse_adrs.rebind(new SparseDS());
    makeSparsityPattern(*p.sparse_adrs, d);
  } else if (p.storage == "MatBand") {
    p.bandwidth = d.getHalfBandwidth();
  }
}

// Needs levelLayout to have run for level k, because p.create() works from the sizes and pattern
// stored there. The system gets its matrix here and its vectors later, in makeLevelWork,
// solveSubSystem or residual.
void MGtools::matrixSetUp(int k) {
  Matrix_prm_double& p = *matrix_prms(k);
  DegFreeFE& d = *dofs(k);
  Handle_Matrix_double A(p.create());
  matrices(k).rebind(new LinEqMatrix(*A));
  systems(k)->attach(*matrices(k));
  d.initAssemble();
}

// Gives block (1,1) of level k's matrix, or null after an error. The size test matters for the
// finest level, which has no table entry when the administrator keeps its matrix.
Matrix_double* MGtools::levelMatrix(int k, const char* where) {
  if (k > matrices.size() || !matrices(k).ok()) {
    errorFP(where, "The matrix of level %d is an empty handle", k);
    return nullptr;
  }
  return &matrices(k)->mat(1, 1);
}

// The level loop behind both forms of makeSystemMl; `coarse` and `finest` do the actual assembly.
// current_level names the level while fem is called and goes back to 0 at the end. Essential
// conditions are filled in before a level is assembled, so that the assembly can use them. A
// coarse level without a matrix or right-hand side is reported and skipped, and the loop goes on.
template <class Coarse, class Finest>
void MGtools::assembleLevels(bool coarse_only, Coarse coarse, Finest finest) {
  const char* where = "MGtools::makeSystemMl";
  const int n = no_of_spaces;
  for (int i = 1; i < n; ++i) {
    current_level = i;
    fem->mgFillEssBC(i);
    Matrix_double* A = levelMatrix(i, where);
    if (!A || !rhss(i).ok()) {
      if (A)
        errorFP(where, "The right-hand side of level %d is an empty handle", i);
      continue;
    }
    coarse(*dofs(i), *A, rhss(i)->vec(1));
    // New matrix values make old factors or an old preconditioner invalid, so the next solve on
    // this level must build them again.
    refactor(i) = true;
  }
  if (!coarse_only) {
    current_level = n;
    fem->mgFillEssBC(n);
    Matrix_double* A = use_lineqadm_mat ? nullptr : levelMatrix(n, where);
    // A null matrix tells `finest` to assemble into the administrator's system. If the level
    // should have its own matrix but has none, its assembly is left out.
    if (use_lineqadm_mat || A)
      finest(*dofs(n), A);
    if (use_lineqadm_mat)
      attach(lineqadm->A(), n);
    refactor(n) = true;
  }
  current_level = 0;
}

// The finest level goes either into the toolbox's own matrix, without a right-hand side, or as a
// full system into the administrator. Its vectors are the administrator's in both cases, so one
// must be attached unless coarse_only is set. The solver's work vectors are made last, when the
// level vectors are known.
void MGtools::makeSystemMl(bool coarse_only) {
  assembleLevels(
      coarse_only,
      [&](DegFreeFE& d, Matrix_double& A, Vector_double& b) { fem->makeSystem(d, A, b); },
      [&](DegFreeFE& d, Matrix_double* A) {
        if (A)
          fem->makeSystem(d, *A);
        else
          fem->makeSystem(d, *lineqadm, true, true, true);
      });
  if (!coarse_only) {
    mlsolver->attachLinRhs(lineqadm->bl(), no_of_spaces, false);
    mlsolver->attachLinSol(lineqadm->xl(), no_of_spaces);
  }
  makeSolverWorkVectors();
}

// Uses the same level loop but passes the given integrands and element calculations on to the
// mixed assembly. If fem is not an MxFEM, an error is given and nothing is assembled.
void MGtools::makeSystemMl(MxIntegrandCalc& ic, MxElmMatVecCalc& ec, bool coarse_only) {
  MxFEM* mx = fem ? fem->cast2MxFEM() : nullptr;
  if (!mx) {
    errorFPret("macro CAST_PTR", "File %s, line %d, cannot cast pointer of type %s to %s",
               "udc/MGtools", 421, fem ? fem->getInfo() : "(null)", "MxFEM");
    return;
  }
  assembleLevels(
      coarse_only,
      [&](DegFreeFE& d, Matrix_double& A, Vector_double& b) { mx->makeSystemMx(d, A, b, ic, ec); },
      [&](DegFreeFE& d, Matrix_double* A) {
        if (A) {
          mx->makeSystemMx(d, *A, ic, ec);
          return;
        }
        // makeSystemMx is given a bare matrix and vector, so the administrator has to be prepared
        // for this numbering beforehand.
        lineqadm->initAssemble(d, true, true);
        mx->makeSystemMx(d, lineqadm->A(), lineqadm->b(), ic, ec);
      });
  // Without the administrator's matrix the finest level has no vectors of its own.
  if (!coarse_only && use_lineqadm_mat) {
    mlsolver->attachLinRhs(lineqadm->bl(), no_of_spaces, false);
    mlsolver->attachLinSol(lineqadm->xl(), no_of_spaces);
  }
  makeSolverWorkVectors();
}

// Lets the level solvers make their work storage ahead of the cycles. A level that lacks a solver,
// a system or a vector is passed over without a message. assembled_before_solve is raised just for
// the makeWork call and taken back afterwards.
void MGtools::makeLevelWork(bool assembledBeforeSolve) {
  for (int k = 1; k <= no_of_spaces; ++k) {
    if (!solvers(k).ok() || !systems(k).ok())
      continue;
    // The level's vectors as the cycles hand them to its solver: the finest level's are the
    // administrator's.
    const bool finest = k == no_of_spaces;
    LinEqVector* x = finest ? (lineqadm.ok() ? &lineqadm->xl() : nullptr) : sols(k).getPtr();
    LinEqVector* b = finest ? (lineqadm.ok() ? &lineqadm->bl() : nullptr) : rhss(k).getPtr();
    if (!x || !b)
      continue;
    LinEqSystemStd& sys = *systems(k);
    sys.attach(*x, *b);
    sys.compute_prec = refactor(k);
    sys.assembled_before_solve = assembledBeforeSolve;
    solvers(k)->makeWork(sys);
    sys.assembled_before_solve = false;
    // If the matrix is to be assembled again before the solve, what was prepared now will be out
    // of date and the flag stays true. Otherwise the first solve can use it as it is.
    refactor(k) = assembledBeforeSolve;
    sys.compute_prec = true;
  }
}

void MGtools::makeSolverWorkVectors() {
  if (mlsolver.ok())
    mlsolver->init();
}

// Takes the settings from another toolbox instead of the menu. The solver parameters, level count
// and use_lineqadm_mat are set before init, which creates the solver and sizes the tables from
// them. The administrator is shared with the other toolbox. The grids are not taken over and have
// to be attached before initStructure.
void MGtools::copyParameters(MGtools& other) {
  mlsolver_prm.rebind(MLSolver_prm::construct());
  *mlsolver_prm = *other.mlsolver_prm;
  lineqadm = other.lineqadm;
  ndpn = other.ndpn;
  nu = other.nu;
  mu = other.mu;
  use_lineqadm_mat = other.use_lineqadm_mat;
  no_of_spaces = other.getNoOfSpaces();
  sizeTo(dofs, no_of_spaces);
  init();
  for (int i = 1; i <= matrix_prms.size() && i <= other.matrix_prms.size(); ++i) {
    matrix_prms(i).rebind(Matrix_prm_double::construct());
    if (other.matrix_prms(i).ok())
      *matrix_prms(i) = *other.matrix_prms(i);
    // Done after the assignment, which may have brought the other toolbox's pattern object along;
    // levelLayout would then write this toolbox's pattern into it.
    matrix_prms(i)->sparse_adrs.rebind(new SparseDS());
  }
  for (int i = 1; i <= no_of_spaces && i <= other.solver_prms.size(); ++i) {
    solver_prms(i).rebind(LinEqSolver_prm::construct());
    if (other.solver_prms(i).ok())
      *solver_prms(i) = *other.solver_prms(i);
  }
  proj_prm.rebind(Proj_prm::construct());
}

// The toolbox and the multilevel solver both refer to the level's vector, so they are changed
// together. The solver must exist already, which init sees to.
void MGtools::attachSol(LinEqVector& x, int i) {
  sols(i).rebind(x);
  mlsolver->attachLinSol(x, i);
}

void MGtools::attachRhs(LinEqVector& b, int i, bool valid) {
  rhss(i).rebind(b);
  mlsolver->attachLinRhs(b, i, valid);
}

void MGtools::attachSol(Vector_double& x, int i) {
  attachSol(*new LinEqVector(x), i);
}

void MGtools::attachRhs(Vector_double& b, int i, bool valid) {
  attachRhs(*new LinEqVector(b), i, valid);
}

// ------------------------------------------------------------------ the multilevel requests

bool MGtools::solveSubSystem(LinEqVector& b, LinEqVector& x, int level, StartVectorMode start,
                             MLSolverMode mode) {
  LinEqSolver_prm& p = *solver_prms(level);
  // One parameter object serves both kinds of smoothing, so the sweeps are set before each solve:
  // with "[2,1]", pre-smoothing and a subspace solve get 2, post-smoothing gets 1. Level 1 keeps
  // the limit from its own parameters.
  if (level > 1) {
    switch (mode) {
    case PRE_SMOOTHING:
    case SUBSPACE_SOLVE:
      p.max_iterations = nu;
      break;
    case POST_SMOOTHING:
      p.max_iterations = mu;
      break;
    default:
      fatalerrorFP("MGtools:: solveSubSystem", "mode ");
      return false;
    }
    // With zero sweeps x is left as it is, without applying the start mode, and false tells the
    // caller that no solve was done.
    if (p.max_iterations == 0)
      return false;
  }
  p.startvector = start;
  LinEqSystemStd& sys = *systems(level);
  sys.attach(x, b);
  // A factorizing level solver factorizes once per assembly of its matrix.
  sys.compute_prec = refactor(level);
  solvers(level)->solve(sys);
  refactor(level) = false;
  sys.compute_prec = true;
  // A sweep sets a hanging value from its sides, which later rows of the sweep may change: the
  // smoothed vector interpolates its hanging nodes again, so that what is prolonged from it and
  // what the iteration returns lie in the level's continuous space.
  if (hangingNodes(level))
    if (Vec_double* v = x.vec(1).cast2Vec_double())
      dofs(level)->grid().cast2MLGridFEAdB()->fillConstraints(*v);
  if (verbose > 2) {
    s_o << (mode == POST_SMOOTHING ? "Post smoothing\n" : "Pre smoothing\n");
    LinEqStatBlk stat;
    solvers(level)->performance(stat);
    stat.print(s_o, false);
  }
  return true;
}

void MGtools::residual(LinEqVector& b, LinEqVector& x, LinEqVector& r, int level) {
  LinEqSystemStd& sys = *systems(level);
  // The system does not own its vectors and may still refer to those of an earlier call, so they
  // are attached before the residual is formed.
  sys.attach(x, b);
  sys.residual(r, ORIGINAL_RES);
  if (verbose > 2)
    s_o << "The l2 norm of the residual in space " << level << " is " << r.norm(l2) << "\n";
}

bool MGtools::transfer(const LinEqVector& from, int i, LinEqVector& to, int j, bool add,
                       MLTransferMode mode) {
  // Both directions use the projection of the lower level: 2 to 3 applies projs(2), and 3 to 2
  // applies its transpose. Levels that are not neighbours are fatal.
  if (j == i + 1)
    projs(i)->apply(from, to, NOT_TRANSPOSED, add);
  else if (j == i - 1) {
    if (const VecSimple_LinEqConstraint* fine = hangingNodes(i)) {
      // A hanging node's row holds its constraint, not a balance of forces: its residual says
      // how far the node is from its sides and has nothing to restrict.
      LinEqVector r(from);
      if (Vec_double* v = r.vec(1).cast2Vec_double())
        for (int k = 1; k <= fine->size(); ++k)
          if ((*fine)(k).dep_unknown >= 1 && (*fine)(k).dep_unknown <= v->size())
            (*v)((*fine)(k).dep_unknown) = 0.0;
      projs(j)->apply(r, to, TRANSPOSED, add);
    } else
      projs(j)->apply(from, to, TRANSPOSED, add);
    // The coarse correction interpolates its own hanging nodes: what the restriction put there
    // goes to the nodes they hang on, as the coarse system's rows were combined. The rows of
    // hanging nodes that hang on prescribed nodes were folded into free rows, which thus see the
    // prescribed columns: a correction of a prescribed value would move the free coarse
    // unknowns, so the defect of a correction is zero there.
    if (const VecSimple_LinEqConstraint* coarse = hangingNodes(j))
      if (Vec_double* v = to.vec(1).cast2Vec_double()) {
        distributeHanging(*coarse, *v);
        // Has to follow distributeHanging, which can add to prescribed entries. Other transfer
        // modes keep what stands there.
        if (mode == CYCLE_TRANSFER)
          insertEssBC2zero(*v, j);
      }
  } else
    fatalerrorFP("MGtools:: transfer", "from %d to %d", i, j);
  return true;
}

// Null means that no hanging nodes need treatment, which includes numberings with more than one
// unknown per node: the callers use dep_unknown directly as an index into the level's vector. The
// pointer refers to the grid's own list and must not outlive it.
const VecSimple_LinEqConstraint* MGtools::hangingNodes(int level) const {
  const MLGridFEAdB* g = dofs(level)->grid().cast2MLGridFEAdB();
  if (!g || g->getNoConstraints() <= 0 || dofs(level)->getNoDofPerNode() != 1)
    return nullptr;
  return &g->getConstraints();
}

// Applies the transpose of the hanging-node interpolation to v in place. If unknown 5 hangs on 2
// and 4 with s * coeff = 0.5 for both and v(5) = 4, then v(2) and v(4) grow by 2 and v(5) becomes
// 0. A constraint whose own index lies outside v, or for which constraintScale fails, is skipped.
void MGtools::distributeHanging(const VecSimple_LinEqConstraint& hanging, VecSimple_double& v) {
  const int n = v.size();
  for (int k = 1; k <= hanging.size(); ++k) {
    const LinEqConstraint& c = hanging(k);
    const int a = c.dep_unknown;
    double s = 0.0;
    if (a < 1 || a > n || !qv::la::constraintScale(c, s))
      continue;
    for (int t = 1; t <= c.unknowns.size(); ++t) {
      const int u = c.unknowns(t);
      // The list may name the hanging unknown itself; adding to it would change v(a) while it is
      // still being shared out.
      if (u != a && u >= 1 && u <= n)
        v(u) += s * c.coeff(t) * v(a);
    }
    v(a) = 0.0;
  }
}

int MGtools::getWorkTransfer(int i, int j, PrecondWork) const {
  if (j == i + 1)
    return projs(i)->getWork();
  if (j == i - 1)
    return projs(j)->getWork();
  return 0;
}

double MGtools::getStorageTransfer(int i, int j) const {
  // Counted for the upward direction alone: the downward transfer uses the same P, and a sum over
  // both would count it twice.
  return j == i + 1 ? projs(i)->getStorage() : 0.0;
}

int MGtools::getWorkSolve(int level, PrecondWork) const {
  const LinEqSolver& s = *solvers(level);
  return s.ok() ? int(s.getWork(TOTAL_WORK)) : 0;
}

double MGtools::getStorageSolve(int level) const {
  const LinEqSolver& s = *solvers(level);
  return s.ok() ? s.getStorage(TOTAL_STORAGE) : 0.0;
}

// Zeroes the prescribed unknowns whatever their prescribed values are, since a correction must not
// move them. A vector of the wrong length is reported and left unchanged.
void MGtools::insertEssBC2zero(VecSimple_double& v, int level) {
  const DegFreeFE& d = *dofs(level);
  if (d.noEssBC())
    return;
  const int count = d.getTotalNoDof();
  if (v.size() != count) {
    errorFP("DegFreeFE::getEssBC", "vector has length %d while DegFreeFE object has %d dofs.",
            v.size(), count);
    return;
  }
  double value = 0;
  for (int i = 1; i <= count; ++i)
    if (d.getEssBC(i, value))
      v(i) = 0.0;
}

// ------------------------------------------------------------------ checks and printing

bool MGtools::ok(int level) {
  const char* where = "MGtools::ok";
  // Below level 2 the check stops at grids and fields, which exist before initStructure has run.
  // From level 2 on it covers the administrator, the solver and the level tables too.
  if (level < 2) {
    if (!gridcoll.ok()) {
      warningFP(where, "Attach or initialize a GridCollector object");
      return false;
    }
    if (!gridcoll->ok()) {
      warningFP(where, "The GridCollector object is not ok");
      return false;
    }
    if (!isoparametric && !fieldcoll.ok()) {
      warningFP(where, "Attach or initialize the FieldCollector object");
      return false;
    }
    if (!isoparametric && !fieldcoll->ok())
      warningFP(where, "The FieldCollector object is not ok");
    return true;
  }
  if (!lineqadm.ok()) {
    warningFP(where, "MGtools description=\"%s\" LinEqAdmFE is not attached", descr.c_str());
    return false;
  }
  if (!lineqadm->ok(false)) {
    warningFP(where, "LinEqAdm object is not ok");
    return false;
  }
  if (!mlsolver.ok()) {
    warningFP(where, "Attach or initialize the MLSolver");
  } else if (!mlsolver->ok()) {
    warningFP(where, "The MLSolver object is not ok");
    return false;
  }
  const int n = no_of_spaces;
  // A table of handles: its emptiness and each missing entry of 1..n-1 reported; fatal ones end
  // the check with false.
  auto table = [&](const auto& v, const char* all, const char* one, bool fatal_all,
                   bool fatal_one) {
    if (v.size() == 0) {
      warningFP(where, "%s", all);
      return !fatal_all;
    }
    // Level n is left out, because its matrix and vectors may be the administrator's and no
    // projection leads up from it.
    for (int i = 1; i < n && i <= v.size(); ++i)
      if (!v(i).ok()) {
        warningFP(where, one, i);
        if (fatal_one)
          return false;
      }
    return true;
  };
  if (!table(matrices, "VecSimplest of LinEqMatrixs not ok, call redim",
             "LinEqMatrix %d not ok, call redim", true, true) ||
      !table(projs, "VecSimplest of Projs not ok, call redim", "Proj %d not ok, call redim", true,
             true))
    return false;
  if (matrix_prms.size() == 0) {
    warningFP(where, "VecSimplest of Matrix_prms not ok, call redim");
    return false;
  }
  for (int i = 1; i < n && i <= matrix_prms.size(); ++i)
    if (!matrix_prms(i).ok() || !matrix_prms(i)->ok()) {
      warningFP(where, "Matrix_prm %d not ok, call redim", i);
      return false;
    }
  if (!table(sols, "VecSimplest of solution LinEqVectors not ok, call redim",
             "solution LinEqVector %d not ok, call redim", true, true) ||
      !table(rhss, "VecSimplest of right hand side LinEqVectors not ok, call redim",
             "right hand side LinEqVector %d not ok, call redim", true, false))
    return false;
  table(solvers, "VecSimplest of LinEqSolvers not ok, call redim",
        "LinEqSolver %d not ok, call redim", false, false);
  if (solver_prms.size() == 0)
    warningFP(where, "VecSimplest of LinEqSolver_prms not ok, call redim");
  for (int i = 1; i < n && i <= solver_prms.size(); ++i)
    if (!solver_prms(i).ok() || !solver_prms(i)->ok())
      warningFP(where, "LinEqSolver_prm %d not ok, call redim", i);
  table(systems, "VecSimplest of LinEqSystems not ok, call redim",
        "LinEqSystem %d not ok, call redim", false, false);
  table(dofs, "VecSimplest of DegFreeFEs not ok, call redim", "DegFreeFE %d not ok, call redim",
        false, false);
  return true;
}

void MGtools::printParameters(Os os) {
  if (gridcoll.ok())
    gridcoll->print(os, 1);
  os << "Multilevel method: " << (mlsolver.ok() ? mlsolver->description() : String()) << "\n";
  os << "Multilevel parameters"
     << "\n";
  if (mlsolver_prm.ok())
    mlsolver_prm->print(os);
  const int n = no_of_spaces;
  // Level n stands for the smoother, as scan gives levels 2 to n the same answers. With a single
  // level both headings show the same object.
  os << "Smoother parameters"
     << "\n";
  if (n >= 1 && n <= solver_prms.size() && solver_prms(n).ok())
    solver_prms(n)->print(os);
  os << "Coarse grid parameters"
     << "\n";
  if (solver_prms.size() >= 1 && solver_prms(1).ok())
    solver_prms(1)->print(os);
}

// ok(level) comes first, so a toolbox that fails the check prints its warnings and nothing more.
// The state of solvers and projections is shown from level 2 on, once initStructure has run.
void MGtools::print(Os os, int level) {
  if (!ok(level))
    return;
  os << descr << "\n";
  os << "Multilevel method: " << (mlsolver.ok() ? mlsolver->description() : String()) << "\n";
  if (gridcoll.ok())
    gridcoll->print(os, level);
  if (usefieldcollector && fieldcoll.ok())
    fieldcoll->print(os, level);
  if (!structure_initialized) {
    os << "The datastructure has not been initiated yet \n";
    return;
  }
  if (level <= 1)
    return;
  const int n = no_of_spaces;
  for (int i = 1; i < n; ++i)
    os << "LinEqSystem on grid level number: " << i << "\n";
  for (int i = 1; i <= n; ++i) {
    os << "LinEqSolver on grid level number: " << i << "\n";
    if (solvers(i).ok())
      solvers(i)->debugPrint(os, level);
  }
  for (int i = 1; i < n; ++i)
    os << oform(" projection (%d) %s ok\n", i, projs(i).ok() ? " " : " not ");
}
