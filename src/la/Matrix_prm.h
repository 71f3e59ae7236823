// Matrix_prm_double: the matrix parameter object (storage name, sizes, pattern, settings) from
// which matrices are created by storage name; new objects come from a replaceable master.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "la/SparseDS.h"
#include "templates/VecSort.h"

class Matrix_double;
class MenuSystem;
class Matrix_prm_double;
using Handle_Matrix_prm_double = Handle<Matrix_prm_double>;

class Matrix_prm_double : public HandleId, public PrmFamily<Matrix_prm_double> {
protected:
  StringList names;

public:
  static constexpr const char* prmName = "Matrix_prm(Type)";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "Matrix(Type)::create";
  static constexpr const char* unknownClass =
      "The matrix storage scheme is not impl. (class \"%s\")";
  String storage = "MatBand";
  bool symm_storage = false;
  int nrows = 0;
  int ncolumns = 0;
  int amd_algorithm = 0;
  int bandwidth = 0;
  bool pivot_allowed = false;
  int space_dim = 0;
  int no_of_diagonals = 0;
  Handle_SparseDS sparse_adrs;
  double threshold = -1.0;
  VecSort_int offsets;
  // Element layout of the element-by-element matrix.
  int ebe_rows = 0;
  int ebe_columns = 0;
  int ebe_elements = 0;
  int ebe_block_rows = 0;
  int ebe_block_columns = 0;
  bool ebe_flag = false;

  Matrix_prm_double();
  Matrix_prm_double(const Matrix_prm_double& p);
  ~Matrix_prm_double() override;

  virtual Matrix_prm_double* clone() const;
  virtual Matrix_double* createEmpty() const;
  // A new empty matrix of the storage named (a matrix class name); null, reported, when unknown.
  static Matrix_double* createEmptyOf(const String& storage);
  virtual Matrix_double* create() const;
  // Whether a matrix of this storage offers the factorization tp, asked before any matrix is
  // made; on no, the report its factorize gives.
  bool canFactorize(FactType tp) const;
  // Whether a matrix of this storage is assembled from element matrices of elementRows rows,
  // asked before any matrix is made; on no, the report its assemble gives.
  bool canAssemble(int elementRows) const;
  // Whether a matrix of this storage offers the sweep operation ("Jacobi1it", "SSORsolve", ...),
  // asked before any matrix is made; on no, the report the sweep gives.
  bool canSweep(const char* operation) const;

  const StringList& hier() const { return names; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);

  bool ok() const;
  Matrix_prm_double& operator=(const Matrix_prm_double& p);
  bool operator!=(const Matrix_prm_double& p) const;
  void print(Os os) const;
};

Os& operator<<(Os& os, const Matrix_prm_double& p);
