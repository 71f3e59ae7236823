// DegFreeFE: the numbering of the unknowns of a finite-element problem (rows and columns of the
// global linear system), with the essential (Dirichlet) values of the unknowns and the switches
// that steer their element-level enforcement; it also derives the matrix sizes and sparsity
// patterns of the assembly from the numbering.
//
// The special numbering (a grid with a fixed number m of unknowns per node) numbers node by node,
// all components of a node together: dof = (node-1)*m + component. It keeps no tables. The
// general numbering (a collection of scalar fields, each on its own basis-function grid) numbers
// the (field, basis node) pairs in the order the element loop first meets them, in tables.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "la/Vec.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"
#include "templates/VecSort.h"

class Matrix_prm_double;
class SparseDS;

class DegFreeFE : public HandleId {
public:
  // The mark of a free unknown in the essential values.
  static constexpr double free_dof = -99999.0;

  DegFreeFE() = default;
  DegFreeFE(const GridFE& g, int ndof_per_node);
  explicit DegFreeFE(FieldsFE& f) { redim(f); }
  // A single scalar field: a collection "collection" of one component, general numbering.
  explicit DegFreeFE(FieldFE& f) { redim(f); }
  // Numberings are shared by handle, never copied.
  DegFreeFE(const DegFreeFE&) = delete;
  DegFreeFE& operator=(const DegFreeFE&) = delete;
  ~DegFreeFE() override;

  // --- numbering
  void redim(const GridFE& g, int ndof_per_node);
  void redim(FieldsFE& f);
  void redim(FieldFE& f);
  // Equations numbered by tf's basis functions (general numbering of one scalar field only).
  void attachTestFuncDescription(const BasisFuncGrid& tf);
  const BasisFuncGrid* getTestFuncDescription() const { return tf_in_use ? tf.getPtr() : nullptr; }
  FieldsFE& getFields() { return fields.getRef(); }
  // Numbers again and resets the enforcement switches.
  void init();
  // Numbers again when the grid's node count changed since the last numbering; true then.
  bool update();
  bool ok() const;

  GridFE& grid() { return mesh.ok() ? *mesh : fields->component(1).grid(); }
  const GridFE& grid() const { return mesh.ok() ? *mesh : fields->component(1).grid(); }
  bool specialNumbering() const { return special; }
  bool generalNumbering() const { return !special; }
  int getNoDofPerNode() const { return ndof_per_node; }
  int getTotalNoDof() const { return ndofs; }
  int getTotalNoEqs() const { return neqs; }
  int getNoDofInElm(int e) const;
  int getNoEqsInElm(int e) const { return special ? getNoDofInElm(e) : neqs_in_elm; }
  // The global unknown of local unknown i of element e (node by node, components innermost).
  int loc2glob(int e, int i) const {
    if (!special)
      return elm_table(e, i);
    if (ndof_per_node == 1)
      return mesh->loc2glob(e, i);
    const int m = ndof_per_node;
    return (mesh->loc2glob(e, (i - 1) / m + 1) - 1) * m + (i - 1) % m + 1;
  }
  int loc2globDof(int e, int i) const { return loc2glob(e, i); }
  void loc2glob(VecSimple_int& v, int e) const;
  void loc2globDof(VecSimple_int& v, int e) const { loc2glob(v, e); }
  int loc2globEqs(int e, int i) const { return tf_in_use ? tf->loc2glob(e, i) : loc2glob(e, i); }
  void loc2globEqs(VecSimple_int& v, int e) const;
  int fields2dof(int n, int f) const { return special ? (n - 1) * ndof_per_node + f : f2d(n, f); }
  int globalDegFree(int n, int f) const { return fields2dof(n, f); }
  void dof2fields(int dof, int& n, int& f) const;
  // Changes with every numbering: caches derived from the numbering compare it.
  long numberingStamp() const { return stamp; }

  // --- essential values
  void initEssBC();
  // The value of unknown dof; a dof outside [1, getTotalNoDof()] (or before initEssBC) is
  // reported and ignored.
  void fillEssBC(int dof, double value);
  void fillEssBC(int n, int f, double value) { fillEssBC(fields2dof(n, f), value); }
  bool getEssBC(int dof, double& value) const {
    if (essbc.size() == 0 || dof < 1 || dof > essbc.size()) {
      value = free_dof;
      return false;
    }
    value = essbc(dof);
    return value != free_dof;
  }
  void getEssBC(VecSimple_int& marks) const;
  bool noEssBC() const { return essbc.size() == 0 || nothing_filled; }
  void fillEssBC2zero() { zero_interpretation = true; }
  void unfillEssBC2zero() { zero_interpretation = false; }
  bool zeroInterpretationOfEssBC() const { return zero_interpretation; }
  void modifyMatDue2essBC(bool on) { modify_mat = on; }
  bool modifyMatDue2essBC() const { return modify_mat; }
  void modifyVecDue2essBC(bool on);
  bool modifyVecDue2essBC() const { return modify_vec; }
  void symmModDue2essBC(bool on) { symm_mod = on; }
  bool symmModDue2essBC() const { return symm_mod; }
  void unitMatDiagonalDue2essBC(bool on) { unit_diag = on; }
  bool unitMatDiagonalDue2essBC() const { return unit_diag; }
  void keepDofDue2essBC(bool on);
  bool keepDofDue2essBC() const { return keep_dofs; }
  // Zeroes the right-hand-side corrections and contribution counts (before every assembly).
  void initAssemble();
  // Writes the prescribed values into x (times the per-dof element counts when multiply).
  void insertEssBC(VecSimple_double& x, bool multiply) const;
  void printEssBC(Os os, int level) const;
  void printNumbering(Os os) const;

  // Copies between fields and the vector of unknowns.
  void field2vec(const FieldFE& f, Vec_double& x) const;
  void vec2field(const Vec_double& x, FieldFE& f) const;
  void field2vec(const FieldsFE& f, Vec_double& x) const;
  void vec2field(const Vec_double& x, FieldsFE& f) const;

  // Right-hand-side corrections and contribution counts collected while the vector is not
  // modified during assembly (one entry per dof).
  Vec_double b_mod;
  VecSimple_int nelm_contr;

  // --- band width and matrix parameters
  int getHalfBandwidth();
  int computeHalfBandwidth();
  int genHalfBandwidth() const;
  // Sizes prm for this numbering and builds what its storage needs (pattern, offsets, band).
  // A general sparse pattern this numbering built before is kept when neither the numbering,
  // the grid's elements, the chosen algorithm nor the pattern itself changed since.
  void updateMatrixPrm(Matrix_prm_double& prm);
  // Whether the last updateMatrixPrm kept the pattern as it was.
  bool patternKept() const { return pattern_kept; }

private:
  // The report of a single field given to a numbering of the general kind.
  void reportFieldUnderGeneralNumbering(const char* where, const FieldFE& f) const;
  void initSpecialNumbering();
  void initGeneralNumbering();

  Handle<FieldsFE> fields;
  Handle<GridFE> mesh;
  Handle<BasisFuncGrid> tf;
  bool tf_in_use = false;
  int ndof_in_elm = 0, neqs_in_elm = 0; // general numbering: the same in every element
  MatSimple_int elm_table;              // (element, local dof) -> dof
  MatSimple_int f2d;                    // (basis node, field) -> dof, 0 where none
  MatSimple_int d2f;                    // (dof, 1) field, (dof, 2) basis node
  int ndofs = 0, neqs = 0;
  int nno_at_numbering = 0;
  int ndof_per_node = 0;
  VecSimple_double essbc;
  bool zero_interpretation = false, nothing_filled = true, modify_mat = true, modify_vec = true,
       symm_mod = true, unit_diag = true, keep_dofs = true, special = true;
  int half_bandwidth = 0;
  long stamp = 0;
  // What the last general sparse pattern was built from, and its contents.
  struct PatternKey {
    const SparseDS* ds = nullptr;
    long stamp = -1;
    unsigned long long grid = 0, pattern = 0;
    String algorithm;
    bool operator==(const PatternKey&) const = default;
  };
  PatternKey pattern_key;
  bool pattern_kept = false;
};

using Handle_DegFreeFE = Handle<DegFreeFE>;

// --- sparsity patterns from a numbering
// The square pattern of one numbering, by the algorithm "-sparsity_pattern_algorithm" names
// ("static" or "list", default "list"); an unknown name is reported and ds is left as it was.
void makeSparsityPattern(SparseDS& ds, const DegFreeFE& dof);
// The rectangular pattern coupling the equations of rows with the unknowns of columns.
void makeSparsityPattern(SparseDS& ds, const DegFreeFE& rows, const DegFreeFE& columns);
// The distinct diagonal offsets (column - row) of all couplings, ascending, and their number.
void makeSparsityPattern(VecSort_int& offsets, int& count, const DegFreeFE& dof);
// Fixed-size node-to-element table and coupling list; stops with an error at their limits.
void makeSparsityPatternStaticVersion(SparseDS& ds, const DegFreeFE& dof);
// Node couplings of the special numbering, in time linear in the number of nonzeroes.
void makeSparsityPatternGeneral(SparseDS& ds, const DegFreeFE& dof);
// Any numbering: the columns of each equation's elements, in time linear in the nonzeroes.
void makeSparsityPatternGeneralSlow(SparseDS& ds, const DegFreeFE& dof);
void makeSparsityPatternGeneralSlow(SparseDS& ds, const DegFreeFE& rows, const DegFreeFE& columns);
// Sorts v(1..n) ascending and drops repeated values; n becomes the number of distinct values.
void sortd(VecSimple_int& v, int& n);
