// SparseDS: compressed-row sparsity pattern (one-based), shared by handle among all sparse matrices
// of one structure. Holds positions only; the matrices keep one value per position.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvList.h"
#include "la/SparseKernels.h"
#include "templates/VecSimple.h"

class SparseDS : public HandleId {
  int nrows_ = 0;
  int ncols_ = 0;
  VecSimple_int irow_; // nrows+1 row starts
  VecSimple_int jcol_; // column of each position
  int maxnnz_ = 0;     // capacity
  int nnz_ = 0;        // number of nonzeroes
  VecSimple_int diag_; // cached position of (i,i), 0 when absent
  bool diag_ok_ = false;
  bool diag_full_ = false; // the cache holds (i,i) for every row

  void zeroIrow(int n);
  // Checks what scan read; an unusable pattern is reported and emptied.
  void validateScanned();

public:
  SparseDS() = default;
  SparseDS(int n, int nnz) { redim(n, n, nnz); }
  SparseDS(int n, int m, int nnz) { redim(n, m, nnz); }
  explicit SparseDS(const VecSimple<VecSimple_int>& columns) { fill(columns); }
  SparseDS(const SparseDS&);            // shared, never copied: fatal
  SparseDS& operator=(const SparseDS&); // fatal
  ~SparseDS() override;

  bool redim(int n, int m, int nnz);
  bool redim(int n, int nnz) { return redim(n, n, nnz); }
  bool redimIrow(int n, int m);
  bool redimIrow(int n) { return redimIrow(n, n); }
  bool fillJcol(VecSimple_int& columns, int nnz);
  bool fillJcol(ItemType_int& list);
  void endInit();
  bool computeDiagonal();
  bool diagonalComputed() const { return diag_ok_; }
  // Whether the diagonal cache is valid and every row holds its diagonal entry.
  bool diagonalComplete() const { return diag_ok_ && diag_full_; }
  void removeDiagonalInfo();

  // Position of (i,j), 0 when it is not in the pattern (also for a row outside the pattern).
  int idx(int i, int j) const {
    if (i < 1 || i > nrows_)
      return 0;
    if (i == j && diag_ok_)
      return diag_(i);
    const int lo = irow_(i), hi = irow_(i + 1);
    if (hi <= lo)
      return 0;
    return qv::csr::find(jcol_.getPtr0(), lo, hi, j);
  }

  void fill(const VecSimple<VecSimple_int>& columns);
  void createUnion(const SparseDS& a, const SparseDS& b);
  bool containedIn(const SparseDS& other) const;
  bool operator==(const SparseDS& other) const;
  bool operator!=(const SparseDS& other) const { return !(*this == other); }
  bool consistent() const;
  bool ok() const;

  int getNoRows() const { return nrows_; }
  int getNoColumns() const { return ncols_; }
  int maxNonZeroes() const { return maxnnz_; }
  int getNoNonzeroes() const { return nnz_; }
  int& getNoNonzeroes() { return nnz_; }

  int irow(int i) const { return irow_(i); }
  int& irow(int i) { return irow_(i); }
  int jcol(int k) const { return jcol_(k); }
  int& jcol(int k) { return jcol_(k); }
  int diag(int i) const { return diag_(i); }
  // A cache entry to write: the cache is no longer taken as complete.
  int& diag(int i) {
    diag_full_ = false;
    return diag_(i);
  }
  const int* getIrowPtr0() const { return irow_.getPtr0(); }
  int* getIrowPtr0() { return irow_.getPtr0(); }
  const int* getJcolPtr0() const { return jcol_.getPtr0(); }
  int* getJcolPtr0() { return jcol_.getPtr0(); }
  int jcolLength() const { return jcol_.size(); }
  // Address of diag(1) while the diagonal cache is valid, else null.
  const int* getDiagPtr0() const { return diag_ok_ ? diag_.getPtr0() : nullptr; }

  void print(Os os, const char* name = nullptr, int perLine = 3) const;
  void scan(Is is);
  void printPattern(Os os) const;
};

using Handle_SparseDS = Handle<SparseDS>;
