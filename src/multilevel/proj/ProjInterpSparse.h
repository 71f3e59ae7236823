// ProjInterpSparse: the default projection between nested finite-element levels. rebindDOF
// builds the interpolation matrix P in one pass straight into compressed rows: row r holds the
// values of the coarse basis functions at the point of fine degree of freedom r (values below
// 2^-52 are left out). Prolongation is P x, restriction P^T x.
#pragma once

#include "fem/FiniteElement.h"
#include "multilevel/proj/ProjMatrix.h"

class GridFE;

class ProjInterpSparse : public ProjMatSparse {
protected:
  double eps = 2.220446049250313e-16; // 2^-52: smaller basis values are not stored
  int ndpn = 0;                       // unknowns per node of the coarse numbering
  int nnz = 0;                        // number of stored entries
  FiniteElement fe;                   // evaluation of the coarse basis functions

  // The arrays of the matrix being built (first entries) and its reservation; entries past the
  // reservation are only counted.
  int* build_irow = nullptr;
  int* build_jcol = nullptr;
  double* build_val = nullptr;
  int reserved = 0;

  // Starts a build of an nf x nc matrix reserving 2^(nsd+1) entries per row; the matrix is
  // held in sparse_matrix while the projection itself stays unbound.
  void startBuild(int nf, int nc, int nsd);
  // Row r starts at the next free position.
  void startRow(int r) { build_irow[r - 1] = ipos; }
  // Appends an entry to the current row (counted only, past the reservation).
  void store(int column, double value) {
    if (ipos <= reserved) {
      build_jcol[ipos - 1] = column;
      build_val[ipos - 1] = value;
    }
    ++ipos;
  }
  // Ends the build after row nf: binds the projection, or reports a reservation that was too
  // small at `where` and leaves it unbound. True when bound.
  bool finishBuild(int nf, const char* where);
  // The point-not-found report at `where` (only when verbose > level).
  static void notFound(const char* where, const char* text, const Ptv0ddouble& x, int level);

public:
  explicit ProjInterpSparse(const char* descr);
  ProjInterpSparse(const Proj_prm& prm, const char* descr);
  ~ProjInterpSparse() override;

  // Builds P from the coarse and the fine numbering (nodal or field-by-field).
  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  void init(bool) override {}
  String description() const override { return "SparseMat Interpolation Projector"; }
  void print(Os os, int level) const override;
  const char* getInfo() const override { return "ProjInterpSparse"; }

  // The rows of the nodal numbering: every fine node located in the coarse grid.
  virtual void interpolate(GridFE& coarse, GridFE& fine);
  // Locates x in the coarse grid (element e, local point loc) and appends its basis values.
  virtual void valuePt(GridFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x);
  // Appends the coarse basis values of element e at local point loc.
  virtual void valueElm(int e, const Ptv0ddouble& loc);

  int getNoNonzeroes() const { return nnz; }
};
