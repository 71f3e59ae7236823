// LinEqAdmFE: the linear-system administrator of finite-element simulators: sizes and zeroes the
// system from a degree-of-freedom numbering before an assembly, and adds element systems into it.
// Element matrices go into a general sparse matrix by one merge walk per element row over the
// row's columns; from the second assembly over one layout on through cached positions of their
// entries in the pattern (checked on use), so repeated assemblies walk a row only once.
#pragma once

#include <vector>

#include "bt/ArrayStorage.h"

#include "fem/DegFreeFE.h"
#include "fem/ElmMatVec.h"
#include "fem/MxElmMatVec.h"
#include "fem/SystemCollector.h"
#include "la/ElmColumns.h"
#include "linsol/gen/LinEqAdm.h"
#include "templates/VecSimplest.h"

class MatSparse_double;

// Vectors of numberings (one per block of a block system), compiled once in LinEqAdmFE.cpp.
extern template class VecSimplest<Handle_DegFreeFE>;
using VecSimplest_Handle_DegFreeFE = VecSimplest<Handle_DegFreeFE>;

class LinEqAdmFE : public LinEqAdm {
public:
  explicit LinEqAdmFE(LinEqStorageMode mode = EXTERNAL_SOLUTION) : LinEqAdm(mode) {}
  LinEqAdmFE(int m, int n, LinEqStorageMode mode) : LinEqAdm(m, n, mode) {}
  ~LinEqAdmFE() override;

  static void defineStatic(MenuSystem& menu, int level = 1);
  void define(MenuSystem& menu, int level = 1) override { defineStatic(menu, level); }
  const char* getInfo() const override { return "LinEqAdmFE"; }
  LinEqAdmFE* cast2LinEqAdmFE() const override { return const_cast<LinEqAdmFE*>(this); }

  // Sizes (with compute_A) and zeroes the 1 x 1 system for an assembly over dof.
  void initAssemble(DegFreeFE& dof, bool compute_A = true, bool compute_RHS = true);
  // After an assembly over dof made ahead of a program's work (its first step's): with
  // assembliesToCome above 1, makes the table of element positions that the assemblies over
  // the same layout keep from the second on; else forgets the layout, so that the one assembly
  // to come counts as the first and makes no table.
  void assemblyMadeAhead(const DegFreeFE& dof, int assembliesToCome);
  // A stand-alone matrix or vector sized from dof and zeroed instead of the system's.
  void initAssemble(DegFreeFE& dof, Matrix_double& A);
  void initAssemble(DegFreeFE& dof, Vector_double& b);
  // A new matrix or vector of the configured kind, bound to h, sized and zeroed.
  void initAssemble(DegFreeFE& dof, Handle_Matrix_double& h);
  void initAssemble(DegFreeFE& dof, Handle_Vector_double& h);
  // Block system: block (i, j) couples the equations of dofs(i) with the unknowns of dofs(j).
  void initAssemble(VecSimplest_Handle_DegFreeFE& dofs);
  // Block system over a collector: block (i, j) couples the equations of its row numbering i
  // with the unknowns of its column numbering j. Its block counts must be the system's.
  void initAssemble(SystemCollector& sc);
  void updateMatVecPrm(DegFreeFE& rows, DegFreeFE& columns, int i, int j);

  // Adds an element system into block (1, 1) (matrix when computeA, vector when computeRHS).
  void assemble(const ElmMatVec& em);
  // Adds every block (i, j) of a mixed element's systems into block (i, j) of the matrix, and
  // the vector of block (i, i) into block i of the right-hand side (of the last block of the
  // row when there is no block (i, i)), whatever the assembly switches say. Block counts other
  // than the system's are reported and nothing is added.
  void assemble(const MxElmMatVec& mx);

private:
  // Sizes and zeroes an m x n block system, numbering block (i, j) by rows(i) and columns(j).
  template <class Rows, class Columns> void initBlocks(int m, int n, Rows&& rows, Columns&& cols);
  // Fills the parameters of block (1, 1) and vector block 1 from dof.
  void fillPrm(DegFreeFE& dof);
  // Whether the system's matrix and vectors already have the layout of the parameters.
  bool systemFits() const;
  // Prepares the position cache for assemblies over dof into the pattern of block (1, 1).
  void prepareScatter(const DegFreeFE& dof);
  void scatterSparse(MatSparse_double& M, const ElmMatVec& em);

  // Positions of the element entries in the values of the sparse matrix: stride entries per
  // element, 0 where not yet known; empty during the first assembly over a layout.
  const SparseDS* cache_pattern = nullptr;
  const DegFreeFE* cache_dof = nullptr;
  long cache_stamp = -1;
  int cache_stride = 0;
  int cache_nel = 0;
  std::vector<int, qv::ArrayAllocator<int>> cache_pos;
  qv::csr::ElmColumns columns; // the current element's columns, sorted for the row walks
};

using Handle_LinEqAdmFE = Handle<LinEqAdmFE>;
