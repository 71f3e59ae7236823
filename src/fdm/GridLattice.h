// GridLattice: the structured grid of the finite-difference side: a box in 1 to 3 dimensions cut
// into cells by a tensor-product lattice of points, uniform or with coordinates per direction,
// each direction with its own index base. Points and cells are addressed by multi-indices or by
// running numbers (first direction fastest). Read from and written as one line of text, e.g.
// " d=2 domain=[0,1]x[0,2] indices=[1:11]x[1:21] spacing=UNIFORM".
#pragma once
#include "gen/GridWithPts.h"
#include "gen/Indicators.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class GridLatticeB;
class GridLatticeC;
class IndexSet;
class IndexSetBoxObstacles;
class IndexSetCollection;

class GridLattice : public GridWithPts {
public:
  static constexpr const char* type_info = "GridLattice";
  enum Gridtype { UNIFORM = 0, NONUNIFORM = 1 };
  // The point set of a staggered lattice: 0 the scalar points, 1..3 the vector components.
  enum Component { NONE = -1, SCALAR = 0, VECTOR1 = 1, VECTOR2 = 2, VECTOR3 = 3 };
  // The most points one direction of a lattice text may ask for (its coordinates are stored).
  static constexpr int maxTextPointsPerDirection = 1 << 24;

  explicit GridLattice(int nsd = 1, int type = UNIFORM);
  GridLattice(const GridLattice&) = delete;
  GridLattice& operator=(const GridLattice& g) {
    copy(g);
    return *this;
  }
  ~GridLattice() override;

  // --- the grid interface
  void print(Os os) const override;
  String print() const;
  void scan(Is is) override;
  int getNoSpaceDim() const override { return nsd; }
  void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const override {
    min = minCorner;
    max = maxCorner;
  }
  const char* getInfo() const override { return type_info; }
  // Mirrors the extent (and the coordinate list) of direction dir in x_dir = pos.
  void flipAroundSymmetryPlane(int dir, double pos) override;
  GridLattice* cast2GridLattice() const override { return const_cast<GridLattice*>(this); }
  int getNoPoints() const override;
  void startIterator() override;
  bool nextPt(Ptv0ddouble& x) override;
  void scale() override;
  void unscale() override;
  int nearestPoint(const Ptv0ddouble& x, double& dist, bool& onPoint) override;
  using GridWithPts::getMinMaxCoord;
  using GridWithPts::nearestPoint;

  // --- staggered variants
  virtual void setIndexBase() { fracBase.fill(0.0); }
  virtual bool indexCheckOk(double i) const;
  virtual bool indexCheckOk(double i, double j) const;
  virtual bool indexCheckOk(double i, double j, double k) const;
  virtual void changeGridSize() {}
  virtual GridLatticeB* cast2GridLatticeB() const { return nullptr; }
  virtual GridLatticeC* cast2GridLatticeC() const { return nullptr; }
  double& indexBase(int i) { return fracBase(i); }
  double indexBase(int i) const { return fracBase(i); }
  const Ptv0ddouble& indexBase() const { return fracBase; }
  static bool wholeIndex(double x);
  static bool halfIndex(double x);

  // --- construction and size
  bool redim(int nsd);
  void init();
  void copy(const GridLattice& g);
  bool notEqual(const GridLattice& g) const;
  bool ok() const { return nsd > 0 && divisions.n >= 1 && divisions(1) > 0; }
  // Every direction has a cell; a lattice of one point across a direction (which the text reader
  // accepts) has none and cannot become a grid of cells or elements: reported at where.
  bool hasCells(const char* where) const;

  // --- coordinates
  void initUniformCoordinates();
  void initUniformCoordinates(int i);
  void initNonUniformCoordinates();
  // Direction i's coordinates; a list of another length than divisions(i)+1 is refused.
  void fillCoords(int i, const VecSimple_double& x);
  // Direction i from the minimum by the spacings dx (exactly divisions(i) of them).
  void fillSpacing(int i, const VecSimple_double& dx);
  void setDivisions(int n, int i);
  void setDivisions(const Ptv0dint& ndiv);
  void setDivisions(const VecSimple_double& x, int i);
  const VecSimple_double& getCoor(int i) const { return coords(i); }

  // --- accessors
  double& xMin(int i) { return minCorner(i); }
  double xMin(int i) const { return minCorner(i); }
  const Ptv0ddouble& xMin() const { return minCorner; }
  double& xMax(int i) { return maxCorner(i); }
  double xMax(int i) const { return maxCorner(i); }
  const Ptv0ddouble& xMax() const { return maxCorner; }
  int getDivisions(int i) const { return divisions(i); }
  const Ptv0dint& getDivisions() const { return divisions; }
  int getBase(int i) const { return base(i); }
  const Ptv0dint& getBase() const { return base; }
  void setBase(int b) { base.fill(b); }
  void setBase(const Ptv0dint& b) { base = b; }
  Ptv0dint getMaxI() const;
  int getMaxI(int i) const { return base(i) + divisions(i); }
  Ptv0dint getNoGridPoints() const;
  int getNoCells() const { return ncells; }
  bool isUniform() const { return uniform; }
  bool scalarInHalfIndex() const { return halfScalar; }
  bool& scalarInHalfIndex() { return halfScalar; }
  Ptv0dint& halfShiftInMin() { return shiftMin; }
  const Ptv0dint& halfShiftInMin() const { return shiftMin; }
  Ptv0dint& halfShiftInMax() { return shiftMax; }
  const Ptv0dint& halfShiftInMax() const { return shiftMax; }
  void setComponent(Component c) { component = c; }
  Component getComponent() const { return component; }

  // --- index maps
  int multiple2single(const Ptv0dint& ind, bool points = true) const;
  const Ptv0dint& single2multiple(int n, bool points = true) const;
  Ptv0ddouble getPt(const Ptv0dint& ind) const;
  double getPt(int i, int index) const { return coords(i)(index - base(i) + 1); }
  Ptv0ddouble getPtCellCenter(const Ptv0dint& cell) const;
  double getPtCellCenter(int i, int index) const;
  void getMinMaxCellCoord(const Ptv0dint& cell, Ptv0ddouble& min, Ptv0ddouble& max) const;

  // --- spacings
  double Delta(int i) const { return coords(i)(2) - coords(i)(1); }
  double Delta(int i, int index) const;
  Ptv0ddouble Delta(const Ptv0dint& ind) const;
  double Delta(int i, int index, int ghost) const;
  Ptv0ddouble Delta(const Ptv0dint& ind, int ghost) const;

  // --- point iterator (one at a time per lattice)
  void startIterator(const Ptv0dint& lo, const Ptv0dint& hi);
  bool nextPt(Ptv0dint& ind);
  bool nextPt(Ptv0ddouble& x, Ptv0dint& ind);

  // --- point location
  bool insideDomain(const Ptv0dint& ind, int ghost = 0) const;
  bool insideDomain(const Ptv0ddouble& x, int ghost = 0) const;
  bool getCell(const Ptv0ddouble& x, Ptv0dint& cell) const;
  Ptv0dint nearestIndex(const Ptv0ddouble& x, double& dist, bool& onPoint, int ghost = 0) const;
  void findElmAndLocPt(const Ptv0ddouble& x, int& elm, Ptv0ddouble& loc, int& node,
                       bool triangles) const;

  // --- boundary indicators (one item per lattice point, in the running point numbering)
  int getNoBoInds() const { return nboinds; }
  // A new table of n indicators, all off.
  void initBoInds(int n);
  // 2*nsd face indicators: i on the face of the highest index of direction i, nsd+i on the
  // face of its base.
  void initBoInds();
  void attach(const Indicators& ind);
  void attachBoIndicators(Indicators& ind) { attach(ind); }
  Indicators& boundaryData() { return boinds.getRef(); }
  const Indicators& boundaryData() const { return boinds.getRef(); }
  String getBoIndName(int k) const;
  void putBoIndName(const String& name, int k);
  bool boNode(int n) const;
  bool boNode(int n, int k) const { return boinds.ok() && boinds->on(n, k); }
  void setBoInd(int n, int k) { boundaryData().set(n, k); }
  void clearBoInd(int n, int k) { boundaryData().clear(n, k); }
  void clearBoInds();
  bool boInd(int k);
  void redefineBoInds(Is is);
  // "n=2 b1=[1,1]x[0,0.5] b2=B[1,1]x[0.5,1]": switches indicator k on (add) or off at the points
  // in the box; a B restricts the term to points that already carry some indicator.
  void addBoIndNodes(Is is, bool add);

  // --- index sets of points by indicators (the caller takes over the new set)
  IndexSetBoxObstacles* createIndexSetInnerNodes();
  IndexSetBoxObstacles* createIndexSet(int k);
  IndexSetBoxObstacles* createIndexSet(const VecSimple_int& inds);
  IndexSetCollection* createIndexSetCollection();
  IndexSetBoxObstacles* findObstacles(const Ptv0dint& inds, const Ptv0dint& lo, const Ptv0dint& hi);

protected:
  // Staggered variants: whether direction i of the present component lies at half indices.
  virtual bool halfDirection(int) const { return false; }
  // The shared steps of the staggered variants (reports located at the given operations).
  void staggeredChangeGridSize(const char* uniformWhere, const char* componentWhere);
  void staggeredIndexBase();
  bool staggeredIndexCheck(const char* where, const double* index, int count) const;

  // The number of indicators on at point n.
  int countBoInds(int n) const;
  // A set over the box [lo, hi] without the points for which keep() is false; an empty set when
  // lo lies above hi (no point qualified).
  template <class Keep>
  IndexSetBoxObstacles* boxWithout(const Ptv0dint& lo, const Ptv0dint& hi, Keep&& keep);

  // The index of direction i mirrored into the lattice (ghost points); the distance beyond it.
  int mirrorIndex(int i, int index, int& distance) const;
  // Equally spaced coordinates of direction i (a direction without cells: its maximum).
  void fillUniform(int i);

  VecSimple<VecSimple_double> coords; // one ascending list per direction
  int nsd = -1;
  Ptv0ddouble minCorner, maxCorner;
  Ptv0dint divisions;
  Ptv0dint base;
  int npoints = 0;
  int ncells = 0;
  mutable Ptv0dint indexBuffer;
  Ptv0dint pointDims, pointStrides, cellDims, cellStrides;
  // iterator state
  Ptv0dint itLo, itCurrent, itDims, itStrides;
  int itCount = 0;
  int itDelivered = 0;
  bool uniform = true;
  bool halfScalar = false;
  Ptv0ddouble fracBase;
  Ptv0dint shiftMin, shiftMax;
  int nboinds = 0;
  Handle_Indicators boinds;
  Component component = NONE;
};

using Handle_GridLattice = Handle<GridLattice>;
using VecSimplest_Handle_GridLattice = VecSimplest<Handle_GridLattice>;

extern template class VecSimplest<Handle_GridLattice>;
