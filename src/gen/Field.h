// Field: the abstract scalar field, a real function of space and time evaluated at a point,
// inside a finite element or at a grid node, with first and second derivatives, filling,
// arithmetic, scaling and storage. Owns the field name, the value scale named after the field
// and an optional space-time scale. Operations a concrete class lacks report and give 0 for
// values and -99999 in derivative components.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "gen/ScalarScale.h"
#include "gen/SpaceTimeScale.h"
#include "templates/Ptv.h"

class FiniteElement;
class Grid;
class GridWithPts;
class FieldPiWisConst;
class FieldWithPtValues;
class FieldConst;
class FieldFE;
class FieldFV;
class FieldLattice;
class FieldScatPt;
class FieldFunc;
class FieldSelector;

class Field : public virtual HandleId {
public:
  static constexpr const char* type_info = "Field";

  explicit Field(const char* name = nullptr);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  ~Field() override = default;

  // Virtual operations; the base reports each one the class lacks ("not implemented" or "no
  // meaning" for its getInfo()) and gives 0, or -99999 in derivative components.
  // True when the field has what it needs (a grid, values); the base gives false.
  virtual bool ok() const;
  // The smallest and largest value (over the nodes of grid, when given).
  virtual void minmax(double& min, double& max, GridWithPts* grid = nullptr) const;
  // The value at the point x, at the element's current point, at a grid node, at time t.
  virtual double valuePt(const Ptv0ddouble& x, double t = 0);
  virtual double valueFEM(const FiniteElement& fe, double t = 0);
  virtual double valueNode(int node, double t = 0) const;
  // The sum of the derivative's components at the point, element point or node.
  virtual double divergencePt(const Ptv0ddouble& x, double t = 0);
  virtual double divergenceFEM(const FiniteElement& fe, double t = 0);
  virtual double divergenceNode(int node, double t = 0);
  // The first derivatives at the point, element point or node.
  virtual Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = 0);
  virtual void derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t = 0);
  virtual void derivativeNode(Ptv0ddouble& d, int node, double t = 0);
  // The second derivatives at the point, element point or node.
  virtual void hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double t = 0);
  virtual void hessianFEM(Ptv0ddouble& h, const FiniteElement& fe, double t = 0);
  virtual void hessianNode(Ptv0ddouble& h, int node, double t = 0);
  // Every value set to a, increased by a, multiplied by a, replaced by f(value).
  virtual void fill(double a);
  virtual void add(double a);
  virtual void mult(double a);
  virtual void apply(double (*f)(double));
  // this += c * f^p in the concrete classes.
  virtual void add(Field& f, int p, double c);
  // The values (and grid) to the scaled form and back; both return the field.
  virtual Field& scale();
  virtual Field& unscale();
  // The field's values in text.
  virtual void print(Os os) const;
  // Binds the field to the grid g; the grid bound, as its base class (null here).
  virtual void attach(Grid& g);
  virtual Grid* getGridBase() { return nullptr; }
  // Reads (writes) the values alone, in the stream's format.
  virtual void loadData(Is is);
  virtual void unloadData(Os os) const;
  // The class name, "Field" here; the cast queries below: null here, the class named itself.
  virtual const char* getInfo() const { return type_info; }

  virtual FieldPiWisConst* cast2FieldPiWisConst() const { return nullptr; }
  virtual FieldWithPtValues* cast2FieldWithPtValues() const { return nullptr; }
  virtual FieldConst* cast2FieldConst() const { return nullptr; }
  virtual FieldFE* cast2FieldFE() const { return nullptr; }
  virtual FieldFV* cast2FieldFV() const { return nullptr; }
  virtual FieldLattice* cast2FieldLattice() const { return nullptr; }
  virtual FieldScatPt* cast2FieldScatPt() const { return nullptr; }
  virtual FieldFunc* cast2FieldFunc() const { return nullptr; }
  virtual FieldSelector* cast2FieldSelector() const { return nullptr; }

  void setFieldname(const char* name);
  // Cleans name into target: blanks become '_', parentheses '.', each with a warning; the
  // characters & $ # ? = @ | * are fatal. A null name names an unnamed target
  // "Field_without_name" and keeps a proper one (with a warning).
  static void checkAndSetFieldname(String& target, const char* name);
  String getFieldname() const { return fieldname; }
  bool hasFieldname() const;

  void attachScale(const SpaceTimeScale& s);
  ScalarScale& getFieldScale() { return fieldScale; }
  const ScalarScale& getFieldScale() const { return fieldScale; }
  SpaceTimeScale& getSpaceTimeScale();
  bool hasSpaceTimeScale() const { return spaceTimeScale.ok(); }
  bool hasScaling() const;
  bool isScaled() const { return fieldScale.isScaled(); }

protected:
  String fieldname;
  Handle_SpaceTimeScale spaceTimeScale;
  ScalarScale fieldScale;
};

using Handle_Field = Handle<Field>;
