// The smoothing operations of FEM: mass matrices, and fields, derivatives, stored values at
// integration points and piecewise-constant fields projected onto nodal fields (L2 projection
// with the lumped or a given mass matrix, or moving least squares).
#include <cmath>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "fem/DegFreeFE.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/MassMatIntg.h"
#include "fem/SmoothDerivField.h"
#include "fem/SmoothField.h"
#include "la/Matrix.h"

namespace {
const char* not_ok_target = "smooth_field is not ok - create it with a constructor/redim\nfunction "
                            "that takes a GridFE& argument.";

// A run without a proc_manager counts as its own master, so a serial program also writes the log
// line in smoothFields.
bool isMasterProcess() {
  return !proc_manager.ok() || proc_manager->master();
}

// The averaging an integrand object was made with (arithmetic for any other object).
FEM::FieldAverage_type averageOf(IntegrandCalc& ic) {
  // The casts serve as type tests: a null pointer means ic is of another kind, and the next kind
  // is tried.
  if (SmoothField* s = ic.cast2SmoothField())
    return s->average;
  if (SmoothDerivField* s = ic.cast2SmoothDerivField())
    return s->average;
  return FEM::ARITHMETIC;
}

// After a harmonic projection the nodal values are averages of reciprocals: invert them back. A
// node where that average is 0 (only zero samples) keeps 0, with a warning.
void invertHarmonic(FieldFE& result, IntegrandCalc& ic) {
  if (averageOf(ic) != FEM::HARMONIC)
    return;
  // Samples 2 and 4 of equal weight project to 0.375, the mean of 1/2 and 1/4, which becomes about
  // 2.67 here. Run this exactly once after the solve: a second pass would turn the values back
  // into reciprocals.
  Vec_double& v = result.values();
  int zeros = 0;
  for (int i = 1; i <= v.size(); ++i) {
    if (v(i) == 0)
      ++zeros;
    else
      v(i) = 1 / v(i);
  }
  if (zeros > 0)
    warningFP("FEM::smoothField",
              "%d nodal values of the harmonic average of \"%s\" are 0 and stay 0 (1/0)", zeros,
              result.getFieldname().c_str());
}

void checkTarget(FieldsFE& result, int wanted, const char* where) {
  if (!result.ok())
    errorFP(where, "%s", not_ok_target);
  if (result.getNoFields() != wanted)
    fatalerrorFP(where, "smooth_field has wrong dimension (=%d), should be %d",
                 result.getNoFields(), wanted);
}

void checkGradientTarget(FieldsFE& grad, const FieldFE& f) {
  if (!grad.ok())
    errorFP("FEM::smoothGradient",
            "gradient is not ok before start,\nThe FieldsFE object must have allocated full data "
            "structures\nfor all its components. Use the constructor or redim function\nthat takes "
            "a GridFE& argument when creating FieldsFE.");
  // The field number doubles as the direction in smoothGradient, so a 3D grid needs exactly 3
  // component fields.
  const int nsd = f.grid().getNoSpaceDim();
  if (grad.getNoFields() != nsd)
    fatalerrorFP("FEM::smoothGradient", "df has wrong dimension (=%d), should be %d",
                 grad.getNoFields(), nsd);
}

void checkGivenMatrix(Matrix_double& M, const char* where) {
  // A matrix of another type is only warned about, since forwBack can be called on it too. A
  // missing factorization is fatal because the callers go straight on to forwBack without
  // factorizing.
  if (std::strcmp(M.getInfo(), "MatDiag_double") != 0)
    warningFP("FEM::smoothField", "mass_matrix is not MatDiag, of type \"%s\", this is inefficient",
              M.getInfo());
  if (!M.factorized())
    fatalerrorFP(where, "mass_matrix is not factorized");
}
} // namespace

// ------------------------------------------------------------------ mass matrices

void FEM::makeMassMatrix(GridFE& grid, Matrix_double& M, bool lumped) {
  // M must arrive with one row per node, as it is not resized here. It is left unfactorized; the
  // caller calls factLU before solving with it.
  if (M.getNoRows() != grid.getNoNodes())
    errorFP("FEM::makeMassMatrix", "Mass matrix size =%d while nno=%d", M.getNoRows(),
            grid.getNoNodes());
  Handle_DegFreeFE dof(new DegFreeFE(grid, 1));
  ElmMatVecCalcStd calc(GAUSS_POINTS, 0);
  MassMatIntg integrand(lumped);
  makeSystem(*dof, calc, &integrand, M);
  reportCPUtime("FEM::makeMassMatrix", 1);
  // The handle is dropped after each makeSystem in this file, so no element matrix or vector stays
  // bound once the assembly is done.
  elm_matvec.detach();
}

void FEM::makeMassMatrix(GridFE& grid, Matrix_double& M, bool lumped, int ndof, Field* weight) {
  const int n = grid.getNoNodes();
  const int m = M.getNoRows();
  // The length is checked here for one unknown per node only. For larger ndof the caller must size
  // M itself, as checkMassMatrix does with per_node times the number of nodes.
  if (ndof == 1 && m != n)
    errorFP("FEM::makeMassMatrix", "Mass matrix size =%d while nno=%d and 1 dof per node", m, n);
  // An ndof below 1 is numbered as one unknown per node, while the integrand receives the number
  // as given. A null weight is accepted by the calls in this file.
  Handle_DegFreeFE dof(new DegFreeFE(grid, ndof < 1 ? 1 : ndof));
  if (verbose > 1)
    s_o << "  makeMassMatrix (n=" << aform("%d", m) << "): ";
  ElmMatVecCalcStd calc(GAUSS_POINTS, 0);
  MassMatIntg integrand(lumped, ndof, weight);
  makeSystem(*dof, calc, &integrand, M);
  reportCPUtime("FEM::makeMassMatrix", 1);
  elm_matvec.detach();
}

void FEM::checkMassMatrix(GridFE& grid) {
  if (laterRevision()) {
    checkMassMatrix(grid, 1);
    return;
  }
  if (!mass_matrix.ok())
    mass_matrix.rebind(new MassMatrix());
  // The scalar smoothing solves one equation per node with a diagonal matrix, so a MassMatrix set
  // up as consistent is refused rather than changed to lumped.
  if (!mass_matrix->lumped)
    fatalerrorFP("FEM::checkMassMatrix", "cannot handle consistent mass matrix.");
  mass_matrix->make(*this, grid);
}

void FEM::checkMassMatrix(GridFE& grid, int ndof) {
  const int per_node = ndof < 1 ? 1 : ndof;
  if (laterRevision()) {
    // The later revision's own diagonal: rebuilt when its length does not fit, and (unlike that
    // revision, which kept a matrix of the right length whatever grid it came from) when it was
    // built for another grid.
    if (!mass_diag.ok())
      mass_diag.rebind(new MatDiag_double());
    // Without a remembered grid, as after attachMassMatrix, the matrix is judged by its length
    // alone. With 100 nodes and 3 unknowns per node that length must be 300.
    const bool other_grid = mass_grid.ok() && mass_grid.getPtr() != &grid;
    const int n = per_node * grid.getNoNodes();
    if (mass_diag->size() == n && !other_grid)
      return;
    mass_diag->redim(n);
    // The old factorization mark has to go before the refill, or solveMassMatrix would take the
    // new matrix for a factorized one and skip factLU.
    mass_diag->resetFact();
    makeMassMatrix(grid, *mass_diag, true, per_node, nullptr);
    mass_grid.rebind(grid);
    return;
  }
  if (!mass_matrix.ok())
    mass_matrix.rebind(new MassMatrix());
  // A matrix kept for another grid is rebuilt even when its length fits (MassMatrix::make).
  mass_matrix->lumped = true;
  mass_matrix->unknowns_per_node = per_node;
  mass_matrix->make(*this, grid);
}

void FEM::solveMassMatrix(const Vector_double& b, Vector_double& x) {
  if (laterRevision()) {
    if (!mass_diag.ok()) {
      errorFP("FEM::solveMassMatrix", "no mass matrix: call checkMassMatrix first");
      return;
    }
    // Factorization waits for the first solve and is kept for later ones, so smoothing several
    // fields on one grid factorizes once.
    if (!mass_diag->factorized())
      mass_diag->factLU();
    // smoothField passes the same vector as b and x, so the solve has to work in place. The cast
    // is there because forwBack takes a non-constant right-hand side.
    mass_diag->forwBack(const_cast<Vector_double&>(b), x);
    return;
  }
  if (!mass_matrix.ok() || !mass_matrix->matrix.ok()) {
    errorFP("FEM::solveMassMatrix", "no mass matrix: call checkMassMatrix first");
    return;
  }
  mass_matrix->solve(b, x);
}

void FEM::attachMassMatrix(MatDiag_double& m) {
  if (laterRevision()) {
    mass_diag.rebind(m);
    // The grid of an attached matrix is unknown. Forgetting the previous grid keeps
    // checkMassMatrix from rebuilding over the attached matrix as long as its length fits.
    mass_grid.detach();
    return;
  }
  if (!mass_matrix.ok())
    mass_matrix.rebind(new MassMatrix());
  mass_matrix->matrix.rebind(m);
}

const MatDiag_double* FEM::getMassMatrix() const {
  // The result is null until a matrix has been made or attached, so callers must test it.
  if (laterRevision())
    return mass_diag.getPtr();
  return mass_matrix.ok() ? mass_matrix->matrix.getPtr() : nullptr;
}

// ------------------------------------------------------------------ with the lumped mass matrix

void FEM::smoothField(FieldFE& result, IntegrandCalc& ic, int relative_order) {
  if (!result.ok())
    errorFP("FEM::smoothField", "%s", not_ok_target);
  GridFE& grid = result.grid();
  checkMassMatrix(grid);
  ElmMatVecCalcStd calc(GAUSS_POINTS, relative_order);
  if (SmoothField* s = ic.cast2SmoothField(); s && s->stored.ok()) {
    // The points of the rule are those at which the values were stored.
    calc.getItgRules().setPointType(s->stored->getPointType());
    calc.getItgRules().setRelativeOrder(s->stored->getRelativeOrder());
  }
  Handle_DegFreeFE dof(new DegFreeFE(grid, 1));
  Vec_double& v = result.values();
  // The right-hand side is assembled straight into the nodal values of result and solved in place.
  // The old values are lost, so the integrand must not read from result while it is being
  // assembled.
  makeSystem(*dof, calc, &ic, v);
  reportCPUtime("FEM::smoothField", 1, "assemble of right-hand side for smoothing");
  solveMassMatrix(v, v);
  // The inversion needs the solved averages, and the constraints come last so that they act on the
  // final values rather than on reciprocals.
  invertHarmonic(result, ic);
  grid.modifyField4constraints(result);
  elm_matvec.detach();
}

void FEM::smoothField(FieldFE& result, const Field& f) {
  SmoothField sf(f, static_cast<FieldAverage_type>(average_tp));
  smoothField(result, sf, 0);
}

void FEM::smoothDerivative(FieldFE& result, int direction, const FieldFE& f) {
  // Averaging is arithmetic whatever average_tp says, so derivatives that are 0 or change sign
  // never go through a reciprocal. The integration rule is one order lower than the 0 used for
  // field values.
  SmoothDerivField sd(f, direction, ARITHMETIC);
  smoothField(result, sd, -1);
}

void FEM::smoothGradient(FieldsFE& grad, const FieldFE& f) {
  checkGradientTarget(grad, f);
  for (int i = 1; i <= grad.getNoFields(); ++i)
    smoothDerivative(grad(i), i, f);
}

void FEM::smoothFields(FieldsFE& result, const FieldsFEatItgPt& v, Smoothing_type method) {
  checkTarget(result, v.getNoFields(), "FEM::smoothFields");
  if (method == MLS_SMOOTHING) {
    mls.smoothFields(result, v, nullptr);
  } else {
    // One integrand serves all components: only its component number changes between the solves.
    // The order -99999 is a placeholder, which smoothField replaces by the order of the stored
    // points.
    SmoothField sf(v, 1, static_cast<FieldAverage_type>(average_tp));
    for (int c = 1; c <= result.getNoFields(); ++c) {
      sf.component = c;
      smoothField(result(c), sf, -99999);
    }
  }
  if (isMasterProcess()) {
    Os log(logfile_name, APPEND);
    log << " (smoothing of fields)\n";
    log->close();
  }
}

void FEM::smoothFields(FieldsFE& result, const FieldsPiWisConst& pw) {
  checkTarget(result, pw.getNoFields(), "FEM::smoothFields");
  for (int c = 1; c <= result.getNoFields(); ++c)
    smoothField(result(c), pw(c));
}

// ------------------------------------------------------------------ with a given mass matrix

void FEM::smoothField(FieldFE& result, Matrix_double& M, IntegrandCalc& ic, int relative_order) {
  if (!result.ok())
    errorFP("FEM::smoothField", "%s", not_ok_target);
  GridFE& grid = result.grid();
  ElmMatVecCalcStd calc(GAUSS_POINTS, relative_order);
  Handle_DegFreeFE dof(new DegFreeFE(grid, 1));
  dof->initEssBC();
  Vec_double& v = result.values();
  makeSystem(*dof, calc, &ic, v);
  elm_matvec.detach();
  // M is checked only after the assembly, so by then result already holds the right-hand side and
  // not its former values.
  checkGivenMatrix(M, "FEM::smoothField");
  M.forwBack(v, v);
  invertHarmonic(result, ic);
  grid.modifyField4constraints(result);
}

void FEM::smoothField(FieldFE& result, Matrix_double& M, Field& f) {
  // Unlike the overload that uses the kept mass matrix, this one ignores average_tp and averages
  // arithmetically.
  SmoothField sf(f, ARITHMETIC);
  smoothField(result, M, sf, 0);
}

void FEM::smoothDerivative(FieldFE& result, int direction, Matrix_double& M, FieldFE& f) {
  SmoothDerivField sd(f, direction, ARITHMETIC);
  smoothField(result, M, sd, -1);
}

void FEM::smoothGradient(FieldsFE& grad, Matrix_double& M, FieldFE& f) {
  checkGradientTarget(grad, f);
  for (int i = 1; i <= grad.getNoFields(); ++i)
    smoothDerivative(grad(i), i, M, f);
}

void FEM::smoothFields(FieldsFE& result, Matrix_double& M, FieldsPiWisConst& pw) {
  if (!result.ok())
    errorFP("FEM::smoothFieldsPiWisConst", "%s", not_ok_target);
  // The number of components is taken from the space dimension, not from pw, so pw must hold at
  // least nsd fields, as for a flux vector. An empty pw gives 0 and leaves nothing to smooth.
  const int nsd = pw.getNoFields() > 0 ? pw(1).grid().getNoSpaceDim() : 0;
  if (result.getNoFields() != nsd)
    fatalerrorFP("FEM::smoothFieldsPiWisConst",
                 "smooth_field has wrong dimension (=%d), should be %d", result.getNoFields(), nsd);
  for (int c = 1; c <= nsd; ++c)
    smoothField(result(c), M, pw(c));
}

void FEM::smoothFields(FieldsFE& result, FieldsPiWisConst& pw) {
  if (pw.getNoFields() == 0 || !pw(1).getGridBase()) {
    errorFP("FEM::smoothFieldsPiWisConst", "the piecewise-constant field has no grid");
    return;
  }
  GridFE& grid = pw(1).grid();
  // This matrix lives only for the call and leaves the one kept by FEM alone. It is sized by the
  // grid of pw, so result must have the same number of nodes.
  MatDiag_double M(grid.getNoNodes());
  makeMassMatrix(grid, M, true);
  // The overload called next refuses an unfactorized matrix.
  M.factLU();
  smoothFields(result, M, pw);
}

void FEM::smoothMultipleFields(FieldsFE& fields, Matrix_double& M) {
  if (!fields.ok())
    errorFP("FEM::smoothMultipleFields", "collection is not ok. Use a constructor/redim in "
                                         "FieldsFE\nthat takes a GridFE& argument.");
  if (std::strcmp(M.getInfo(), "MatDiag_double") != 0)
    warningFP("FEM::smoothField", "mass_matrix is not MatDiag, of type \"%s\", this is inefficient",
              M.getInfo());
  if (!M.factorized())
    fatalerrorFP("FEM::smoothMultipleFields", "mass_matrix is not factorized");
  const int m = fields.getNoFields();
  if (m == 0)
    return;
  // The grid and the basis functions of the first field are used for all, so every field in the
  // collection must share them.
  GridFE& grid = fields(1).grid();
  if (M.getNoRows() != grid.getNoNodes())
    fatalerrorFP("FEM::smoothMultipleFields", "mass_matrix of length %d while nno=%d",
                 M.getNoRows(), grid.getNoNodes());
  ElmItgRules rules(GAUSS_POINTS, -1);
  FiniteElement fe(grid, true);
  const BasisFuncGrid& bfg = fields(1).grid4basisFunc();
  MatSimple_double values;
  Vec_double column;
  VecSimple_int map;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    fe.refill(e, this, true, true);
    fe.setLocalEvalPts(rules, true);
    const int n = fe.getNoBasisFunc();
    // Row i belongs to local basis function i and column c to field c: 3 basis functions and 2
    // fields give a 3 by 2 table. It is cleared for each element because integrand4smoothing adds
    // to it point by point.
    values.redim(n, m);
    values.fill(0.0);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      // The basis functions must be moved to the next point before the integrand reads them.
      fe.update4nextItgPt();
      integrand4smoothing(fe, values);
    }
    map.redim(n);
    column.redim(n);
    for (int i = 1; i <= n; ++i)
      map(i) = bfg.loc2glob(e, i);
    // All fields are integrated in one pass over the elements; each column is then assembled into
    // its own field through the same local to global map.
    for (int c = 1; c <= m; ++c) {
      for (int i = 1; i <= n; ++i)
        column(i) = values(i, c);
      fields(c).values().assemble(column, map, e);
    }
  }
  // Solving has to wait until the last element is assembled, since a node collects contributions
  // from all elements around it.
  for (int c = 1; c <= m; ++c) {
    Vec_double& v = fields(c).values();
    M.forwBack(v, v);
    grid.modifyField4constraints(fields(c));
  }
}
