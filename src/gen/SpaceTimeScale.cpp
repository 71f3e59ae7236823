/*
 * Applies one factor and reference per space direction to coordinate tables, coordinate vectors
 * and points, and holds a further pair for time that its users read through the getters. The
 * values come from the menu or the setters. No record is kept of what has been scaled, so a caller
 * has to pair scale and unscale itself and leave the factors unchanged between the two.
 */
#include "gen/SpaceTimeScale.h"

#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "gen/ScalarScale.h"
#include "menu/MenuSystem/MenuSystem.h"

SpaceTimeScale::SpaceTimeScale(int nsd) {
  // A negative number of directions is taken as zero, which leaves only the time pair.
  spaceFactors.pureRedim(nsd > 0 ? nsd : 0);
  spaceReferences.pureRedim(nsd > 0 ? nsd : 0);
  defaultInit();
}

void SpaceTimeScale::defaultInit() {
  spaceFactors.fill(1.0);
  spaceReferences.fill(0.0);
  timeFactor = 1;
  timeReference = 0;
}

void SpaceTimeScale::setSpaceScale(const Ptv0ddouble& factors, const Ptv0ddouble& references) {
  // Both arguments need the same length: the loops below run to spaceFactors.n and use the same
  // index for the references.
  spaceFactors = factors;
  spaceReferences = references;
}

// Leaves the space references as they are, whereas the one-argument setTimeScale sets its
// reference to zero.
void SpaceTimeScale::setSpaceScale(double f) {
  spaceFactors.fill(f);
}

void SpaceTimeScale::setTimeScale(double f) {
  timeFactor = f;
  timeReference = 0;
}

// The time pair counts too: with a time factor of 2 and unit space factors this is false, and
// coordinates then pass through the loops unchanged.
bool SpaceTimeScale::defaultScale() const {
  for (int k = 1; k <= spaceFactors.n; ++k)
    if (spaceFactors(k) != 1.0)
      return false;
  for (int k = 1; k <= spaceReferences.n; ++k)
    if (spaceReferences(k) != 0.0)
      return false;
  return timeFactor == 1.0 && timeReference == 0.0;
}

void SpaceTimeScale::defineStatic(MenuSystem& menu, int level) {
  // The grid items hold the numbers of several directions in one text, so they are not marked as
  // numbers; scan reads them through a stream.
  menu.addItem(level, "grid scale factor", "grid_scale_factor", ScalarScale::menuHelp, "1 1 1",
               "S");
  menu.addItem(level, "grid scale reference", "grid_scale_reference", ScalarScale::menuHelp,
               "0 0 0", "S");
  for (MenuField* item : {menu.addItem(level, "time scale factor", "time_scale_factor",
                                       ScalarScale::menuHelp, "1", "R1"),
                          menu.addItem(level, "time scale reference", "time_scale_reference",
                                       ScalarScale::menuHelp, "0", "R1")})
    if (item)
      item->readAsNumber();
}

void SpaceTimeScale::scan(MenuSystem& menu) {
  spaceFactors.scan(Is(menu.get("grid scale factor")));
  spaceReferences.scan(Is(menu.get("grid scale reference")));
  menu.getNumber("time scale factor", timeFactor);
  menu.getNumber("time scale reference", timeReference);
}

void SpaceTimeScale::scale(MatSimple_double& coor) const {
  if (defaultScale())
    return;
  const int n = spaceFactors.n;
  // Reached only for a scale that is not the default, so with the default scale a matrix of
  // another width passes without a report.
  if (coor.columns() != n) {
    errorFP("SpaceTimeScale::scale(Mat&)",
            "Incompatible lengths, check matrix and grid_scale_factor");
    return;
  }
  for (int j = 1; j <= coor.rows(); ++j)
    for (int k = 1; k <= n; ++k)
      coor(j, k) = (coor(j, k) - spaceReferences(k)) * spaceFactors(k);
}

void SpaceTimeScale::unscale(MatSimple_double& coor) const {
  if (defaultScale())
    return;
  const int n = spaceFactors.n;
  if (coor.columns() != n) {
    errorFP("SpaceTimeScale::unscale(Mat&)",
            "Incompatible lengths, check matrix and grid_scale_factor");
    return;
  }
  // With factor 0.5 and reference 2, scale turns 6 into 2, and here 2 / 0.5 + 2 gives 6 again.
  for (int j = 1; j <= coor.rows(); ++j)
    for (int k = 1; k <= n; ++k)
      coor(j, k) = coor(j, k) / spaceFactors(k) + spaceReferences(k);
}

bool SpaceTimeScale::dirOk(int dir, const char* where) const {
  if (dir >= 1 && dir <= spaceFactors.n)
    return true;
  errorFP(where, "Incompatible data, dir = %d, should be in [1,%d]", dir, spaceFactors.n);
  return false;
}

void SpaceTimeScale::scale(VecSimple_double& v, int dir) const {
  if (defaultScale() || !dirOk(dir, "SpaceTimeScale::scale(VecSimple&,int)"))
    return;
  const double f = spaceFactors(dir), r = spaceReferences(dir);
  for (int i = 1; i <= v.size(); ++i)
    v(i) = (v(i) - r) * f;
}

void SpaceTimeScale::unscale(VecSimple_double& v, int dir) const {
  if (defaultScale() || !dirOk(dir, "SpaceTimeScale::unscale(VecSimple&,int)"))
    return;
  const double f = spaceFactors(dir), r = spaceReferences(dir);
  for (int i = 1; i <= v.size(); ++i)
    v(i) = v(i) / f + r;
}

void SpaceTimeScale::scale(Ptv0ddouble& p, bool isVector) const {
  if (defaultScale())
    return;
  // Components beyond the scale's directions are left alone.
  const int n = p.n < spaceFactors.n ? p.n : spaceFactors.n;
  // The reference cancels in a difference of points: with factor 2 and reference 1, the points 5
  // and 3 become 8 and 4, and their difference 4 is 2 * (5 - 3).
  for (int j = 1; j <= n; ++j)
    p(j) = isVector ? spaceFactors(j) * p(j) : (p(j) - spaceReferences(j)) * spaceFactors(j);
}

void SpaceTimeScale::unscale(Ptv0ddouble& p, bool isVector) const {
  if (defaultScale())
    return;
  const int n = p.n < spaceFactors.n ? p.n : spaceFactors.n;
  for (int j = 1; j <= n; ++j)
    p(j) = isVector ? p(j) / spaceFactors(j) : p(j) / spaceFactors(j) + spaceReferences(j);
}
