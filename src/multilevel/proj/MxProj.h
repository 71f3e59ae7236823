// MxProj: the sparse interpolation projection for numberings of mixed elements in the
// field-by-field numbering: row r of P holds, for fine unknown r of field c, the values of field
// c's coarse basis functions at its point, in the columns of the coarse element's unknowns of
// field c. Numberings node by node are handed to ProjInterpSparse.
#pragma once

#include "fem/MxFiniteElement.h"
#include "multilevel/proj/ProjInterpSparse.h"
#include "templates/VecSimplest.h"

class MxProj : public ProjInterpSparse {
protected:
  double eps = 2.220446049250313e-16; // 2^-52: smaller basis values are not stored
  bool precomputed = false;           // field_offsets valid
  VecSimplest_int field_offsets;      // per field: local unknowns of the fields before it
  MxFiniteElement mxfe;               // one evaluation context per coarse field

public:
  explicit MxProj(const char* descr);
  MxProj(const Proj_prm& prm, const char* descr);
  ~MxProj() override;

  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  void init(bool) override {}
  String description() const override {
    return "SparseMat Interpolation Projector for DegFreeFE based on the general numbering";
  }
  void print(Os os, int level) const override;
  const char* getInfo() const override { return "MxProj"; }

  void interpolate(GridFE& coarse, GridFE& fine) override;
  void valuePt(GridFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x) override;
  void valueElm(int e, const Ptv0ddouble& loc) override;
  // The rows of every fine unknown, field by field.
  virtual void interpolate(DegFreeFE& coarse, DegFreeFE& fine);
  // Locates x in the coarse grid of field c and appends the row's entries.
  virtual void valuePt(DegFreeFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x, int c);
  // Appends field c's coarse basis values of element e at local point loc.
  virtual void valueElm(DegFreeFE& coarse, int e, const Ptv0ddouble& loc, int c);

  // Same number of fields, one element type per field, and no coarse field of a type this
  // projection does not take.
  bool compatible(DegFreeFE& coarse, DegFreeFE& fine) const;
  // field_offsets from the element types of the coarse fields; false when a field mixes types.
  bool precomp(DegFreeFE& coarse);
  // False for the element types this projection does not take.
  static bool element_string_check(const String& name);
};
