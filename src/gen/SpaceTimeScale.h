// SpaceTimeScale: one factor and one reference per space direction and one pair for time; the
// scaling x := factor * (x - reference) of coordinates, points and time (applied by grids and
// the time parameters), with its menu items.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class MenuSystem;

class SpaceTimeScale : public HandleId {
public:
  explicit SpaceTimeScale(int nsd);
  ~SpaceTimeScale() override = default;

  void defaultInit();
  void setSpaceScale(const Ptv0ddouble& factors, const Ptv0ddouble& references);
  void setSpaceScale(double f);
  void setTimeScale(double f);
  void setTimeScale(double f, double reference) {
    timeFactor = f;
    timeReference = reference;
  }
  // All factors 1 and all references 0 (space and time).
  bool defaultScale() const;

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  void scan(MenuSystem& menu);

  // coor: one point per row, one column per direction.
  void scale(MatSimple_double& coor) const;
  void unscale(MatSimple_double& coor) const;
  // Every entry of v is a coordinate in direction dir.
  void scale(VecSimple_double& v, int dir) const;
  void unscale(VecSimple_double& v, int dir) const;
  // A point (shifted and scaled) or, with isVector, a difference of points (only scaled).
  void scale(Ptv0ddouble& p, bool isVector) const;
  void unscale(Ptv0ddouble& p, bool isVector) const;

  const Ptv0ddouble& getSpaceFactors() const { return spaceFactors; }
  const Ptv0ddouble& getSpaceReferences() const { return spaceReferences; }
  double getTimeFactor() const { return timeFactor; }
  double getTimeReference() const { return timeReference; }
  int getNoSpaceDim() const { return spaceFactors.n; }

private:
  bool dirOk(int dir, const char* where) const;

  Ptv0ddouble spaceFactors;
  Ptv0ddouble spaceReferences;
  double timeFactor = 1;
  double timeReference = 0;
};

using Handle_SpaceTimeScale = Handle<SpaceTimeScale>;
