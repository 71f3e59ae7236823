// GridWithPts: the abstract base of grids made of points with coordinates (lattice,
// scattered-point and finite-element grids): point iteration, the attached space-time scale, and
// the nearest-point search and coordinate range over a coordinate matrix shared by all of them.
#pragma once
#include "gen/Grid.h"
#include "gen/SpaceTimeScale.h"
#include "templates/MatSimple.h"

class GridWithPts : public Grid {
public:
  static constexpr const char* type_info = "GridWithPts";

  GridWithPts() = default;
  ~GridWithPts() override = default;

  const char* getInfo() const override { return type_info; }
  GridWithPts* cast2GridWithPts() const override { return const_cast<GridWithPts*>(this); }

  virtual int getNoPoints() const = 0;
  virtual void startIterator() = 0;
  virtual bool nextPt(Ptv0ddouble& x) = 0;
  virtual void scale();
  virtual void unscale();
  virtual int nearestPoint(const Ptv0ddouble& x, double& distance, bool& coincides) = 0;

  // Unscales a scaled grid first, then binds s; the grid is unscaled afterwards.
  void attachScale(const SpaceTimeScale& s);
  // A scale is attached and it is not the default scale.
  bool hasScaling() const;
  bool isScaled() const { return scaled; }
  const SpaceTimeScale* getSpaceScale() const { return spaceScale.getPtr(); }

  // The row of coor (one point per row) nearest to x; 0 when coor has no rows. A row within
  // comparison_tolerance in every coordinate ends the search (coincides true, distance 0).
  // With onlyCoinciding, no other row is returned (0, distance 1e30).
  static int nearestPoint(const Ptv0ddouble& x, const MatSimple_double& coor, bool onlyCoinciding,
                          double& distance, bool& coincides);
  // Smallest and largest coordinate per column of coor; a matrix without rows leaves both at
  // their column count with unchanged entries.
  static void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max, const MatSimple_double& coor);
  using Grid::getMinMaxCoord;

protected:
  bool scaled = false;
  Handle_SpaceTimeScale spaceScale;
};

using Handle_GridWithPts = Handle<GridWithPts>;
