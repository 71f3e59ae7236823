/*
 * Holds one counted handle per component and sees to it that the handles are filled, shared and
 * checked as a whole. A field sized by count alone has empty handles until attach fills them,
 * whereas sizing by a grid creates the components at once. Operations on the whole field, such as
 * fill, rely on ok to establish that the components exist and share one grid.
 */
#include "gen/FieldsScatPt.h"

#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "gen/ClassReports.h"
#include "la/LaCast.h"

void FieldsScatPt::redim(int n, const char* name) {
  const int count = n > 0 ? n : 0;
  // With an unchanged count the handles are kept, so components attached earlier survive a mere
  // change of name.
  if (components.size() != count)
    components.redim(count);
  setFieldname(name);
}

void FieldsScatPt::redim(GridScatPt& g, const char* name) {
  redim(g.getNoSpaceDim(), name);
  // The names use the stored fieldname, set just before by redim: from "u" come "u_1", "u_2" and
  // so on.
  for (int i = 1; i <= components.size(); ++i)
    components(i).rebind(new FieldScatPt(g, aform("%s_%d", fieldname.c_str(), i).c_str()));
}

bool FieldsScatPt::indexOk(int i, const char* where) const {
  if (i >= 1 && i <= components.size())
    return true;
  errorFP(where, "component %d does not exist (the field has %d)", i, components.size());
  return false;
}

// The handle refers to f itself, so later changes to its values show in this field too.
void FieldsScatPt::attach(FieldScatPt& f, int i) {
  if (indexOk(i, "FieldsScatPt::attach(FieldFE&,i)"))
    components(i).rebind(f);
}

void FieldsScatPt::attach(Field& f, int i) {
  if (std::strcmp(f.getInfo(), "FieldScatPt") != 0) {
    errorFP(aform("FieldScatPt::attach, fieldname=\"%s\"", fieldname.c_str()).c_str(),
            "cannot attach to a %s", f.getInfo());
    return;
  }
  FieldScatPt* points = QV_CAST_REF(f, FieldScatPt);
  if (points)
    attach(*points, i);
}

// Copying the handles shares the values, and an empty handle in other is empty here as well. The
// name of other replaces this field's own.
void FieldsScatPt::attach(FieldsScatPt& other) {
  redim(other.getNoFields(), other.fieldname.c_str());
  for (int i = 1; i <= components.size(); ++i)
    components(i) = other.components(i);
}

bool FieldsScatPt::ok() const {
  const int n = components.size();
  if (n <= 0) {
    errorFP("FieldsScatPt::ok", "The vector field is completely empty.              \nCall "
                                "redim(int) + attach, or redim(GridFE&).");
    return false;
  }
  // This loop must come first, because the later ones dereference the handles.
  for (int i = 1; i <= n; ++i)
    if (!components(i).ok()) {
      errorFP("FieldsScatPt::ok",
              "Comp. no %d in the vector field is missing (empty handle).                  "
              "\nHave you forgotten to attach the component?",
              i);
      return false;
    }
  // Grids are compared by address, so two separate grids with equal points count as different.
  for (int i = 2; i <= n; ++i)
    if (&components(i)->grid() != &components(1)->grid()) {
      errorFP("FieldsScatPt::ok", "Grid for vector comp. no %d != grid for comp. no 1", i);
      return false;
    }
  for (int i = 1; i <= n; ++i)
    if (!components(i)->ok()) {
      errorFP("FieldsScatPt::ok", "The FieldFE comp no %d in the vector field is no ok", i);
      return false;
    }
  return true;
}

int FieldsScatPt::getNoValues() const {
  int n = 0;
  for (int i = 1; i <= components.size(); ++i) {
    if (!components(i).ok()) {
      fatalerrorFP("FieldsScatPt::getNoValues", "field no. %d is not ok", i);
      return n;
    }
    n += components(i)->getNoValues();
  }
  return n;
}

// One bad component leaves all of them unfilled.
void FieldsScatPt::fill(double a) {
  if (!ok())
    return;
  for (int i = 1; i <= components.size(); ++i)
    components(i)->fill(a);
}

void FieldsScatPt::noInterpolation(Ptv0ddouble& v, const char* where) {
  if (components.size() <= 0) {
    fatalerrorFP(where, "No fields are attached to this vector");
    return;
  }
  // The vector is sized and filled before the report, so a caller that goes on reads -99999 and
  // not old entries.
  v.redim(components.size());
  v.fill(notGivenValue);
  errorFP(where, "No interpolation available for a point collection grid");
}

void FieldsScatPt::valuePt(Ptv0ddouble& v, const Ptv0ddouble&, double) {
  noInterpolation(v, "FieldsScatPt::valuePt");
}

void FieldsScatPt::valueFEM(Ptv0ddouble& v, const FiniteElement&, double) {
  noInterpolation(v, "FieldsScatPt::valueFEM");
}
