// GridScatPt: a plain collection of points without connectivity (the points at which time series
// are recorded, scattered data). Text form: "d=2 n=2 (1,1) (0,0.1)".
#pragma once
#include "gen/GridWithPts.h"
#include "templates/MatSimple.h"

class GridScatPt : public GridWithPts {
public:
  static constexpr const char* type_info = "GridScatPt";

  GridScatPt() = default;
  ~GridScatPt() override = default;

  // nsd coordinates of npoints points (undefined until set); the grid is unscaled afterwards.
  void redim(int nsd, int npoints);
  void setPt(int i, const Ptv0ddouble& x);
  Ptv0ddouble getPt(int i) const;
  double getCoor(int i, int d) const { return coor(i, d); }

  void print(Os os) const override;
  // Reads "d=<nsd> n=<npoints>" and the points (no point after "n=0", which may be followed by
  // "(empty set)"), and the text ends there; a text refused leaves the grid as it was.
  void scan(Is is) override;
  int getNoSpaceDim() const override { return nsd; }
  void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const override;
  const char* getInfo() const override { return type_info; }
  GridScatPt* cast2GridScatPt() const override { return const_cast<GridScatPt*>(this); }
  int getNoPoints() const override { return npoints; }
  void startIterator() override { position = 0; }
  bool nextPt(Ptv0ddouble& x) override;
  void scale() override;
  void unscale() override;
  int nearestPoint(const Ptv0ddouble& x, double& dist, bool& found) override;
  using GridWithPts::getMinMaxCoord;
  using GridWithPts::nearestPoint;
  bool ok() const;

  // Reads nsd coordinates "(x,y)" or "x y" from is into x; false when the input ends first.
  static bool readPoint(Is& is, Ptv0ddouble& x);
  // Reads one number; false when the input ends or holds no number there.
  static bool readNumber(Is& is, double& v);
  // Space dimensions a scattered-point grid may have.
  static bool legalDimension(int nsd) { return nsd >= 1 && nsd <= 3; }

private:
  int nsd = 0;
  int npoints = 0;
  MatSimple_double coor; // npoints rows, nsd columns
  mutable Ptv0ddouble scratch;
  int position = 0;
};

using Handle_GridScatPt = Handle<GridScatPt>;
