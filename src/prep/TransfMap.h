// TransfMap: the transfinite (Coons patch) mapping of the unit square onto a domain bounded by
// four side curves, blended from the sides and the corners; each side can grade the parameter
// that runs along it. A vector function field, so a box grid of the unit square is bent into
// the domain by GridFE::move.
//
//   Handle<GridMapUDC> sides(new MySides);
//   TransfMap map(*sides);
//   grid.move(map, -99999);
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "gen/FieldFunc.h"
#include "templates/VecSimple.h"

class Is;
class MenuSystem;

// The four side curves of a domain over the unit square: side 1 is x1 = 1, side 2 x2 = 1,
// side 3 x1 = 0 and side 4 x2 = 0 (as the indicators of a two-dimensional box grid).
class GridMapUDC : public virtual HandleId {
public:
  ~GridMapUDC() override = default;
  // The physical point of side `side` at the reference point (x2 runs along sides 1 and 3, x1
  // along 2 and 4); t is a time, -99999 when there is none.
  virtual void sideFunctions(Ptv0ddouble& value, const Ptv0ddouble& point, int side, double t) = 0;
};

class TransfMap : public FieldsFunc {
public:
  static constexpr const char* type_info = "TransfMap";

  TransfMap() = default;
  explicit TransfMap(GridMapUDC& s) : sides(&s) {}
  void rebind(GridMapUDC& s) { sides.rebind(s); }

  // The item "TransfMap side gradings" (default "2D 1.0 1.0 1.0 1.0").
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  // The gradings from the item's answer, or from "2D g1 g2 g3 g4": four positive or negative
  // factors; anything else is reported and leaves the gradings as they were.
  void scan(MenuSystem& menu);
  void scan(Is is);
  const VecSimple_double& getGradings() const { return gradings; }

  // The image of a point of the unit square (two coordinates; three are not mapped).
  void valuePt(Ptv0ddouble& value, const Ptv0ddouble& point, double t = 0) override;
  // The two-dimensional mapping; grades point in place.
  void mapping2d(Ptv0ddouble& point, Ptv0ddouble& value, double t);
  void mapping3d(Ptv0ddouble& point, Ptv0ddouble& value, double t);
  // Every coordinate in [0, 1].
  static bool consistent(const Ptv0ddouble& point);
  static double fi_1(double t) { return 1 - t; }
  static double fi_2(double t) { return t; }
  static double psi_1(double t) { return 1 - t; }
  static double psi_2(double t) { return t; }
  const char* getInfo() const override { return type_info; }

private:
  Handle<GridMapUDC> sides;
  VecSimple_double gradings;
};

using Handle_GridMapUDC = Handle<GridMapUDC>;
using Handle_TransfMap = Handle<TransfMap>;
