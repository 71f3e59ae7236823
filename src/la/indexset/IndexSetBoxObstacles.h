// IndexSetBoxObstacles: a box index set minus a list of single points (the obstacles), for one
// to three components. The obstacles lie in the box, sorted in the box's iteration order; the
// iteration stops each run just before the next obstacle and jumps over it, so excluded points
// cost nothing per point. Copies share the obstacle list.
#pragma once
#include "bt/QvList.h"
#include "la/indexset/IndexSetBox.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

// A shared one-based list of multi-indices.
class VecSimpleH_Ptv_int : public VecSimple<Ptv0dint>, public HandleId {
public:
  using HandleId::operator new;
  using HandleId::operator delete;
  VecSimpleH_Ptv_int() = default;
  explicit VecSimpleH_Ptv_int(int n) : VecSimplest<Ptv0dint>(n), VecSimple<Ptv0dint>(n) {}
};
using Handle_VecSimpleH_Ptv_int = Handle<VecSimpleH_Ptv_int>;

class IndexSetBoxObstacles : public IndexSetBox {
public:
  static constexpr const char* type_info = "IndexSetBoxObstacles";

  IndexSetBoxObstacles() = default;
  explicit IndexSetBoxObstacles(int nsd);
  IndexSetBoxObstacles(const Ptv0dint& min, const Ptv0dint& max);
  IndexSetBoxObstacles(const IndexSetBoxObstacles& b);
  explicit IndexSetBoxObstacles(const IndexSet_prm& p);
  IndexSetBoxObstacles& operator=(const IndexSetBoxObstacles& b);

  void computeNoIndices() override;
  void specialStartIterator() override;
  void specialReverseStartIterator() override;
  void specialIterate() override;
  void specialReverseIterate() override;
  void getIndexIterator(Handle_IndexSet& h) const override;
  void print(Os os) const override { print(os, true); }
  void print(Os os, bool withObstacles) const;
  void scan(Is is) override { scan(is, true); }
  void scan(Is is, bool withObstacles);
  const char* getInfo() const override { return type_info; }
  IndexSetBoxObstacles* cast2IndexSetBoxObstacles() const override {
    return const_cast<IndexSetBoxObstacles*>(this);
  }
  bool redim(const Ptv0dint& min, const Ptv0dint& max) override;
  virtual void computeObstacleLines();

  // With copy the points go into this set's list object (shared copies see them too);
  // otherwise this set shares list itself.
  void insert(VecSimpleH_Ptv_int& list, bool copy);
  void insert(const MatSimple_int& m);
  void insert(const ItemType_Ptv_int& list);
  void insert(const IndexSet& s);
  void remove();
  // Reports every obstacle component outside the box; true when there is none.
  bool checkObstacles() const;
  Ptv0dint getObstacle(int i) const { return (*obstacles)(i); }
  int getNoObstacles() const { return obstacles.ok() ? obstacles->size() : 0; }
  bool activeObstacles() const { return active; }
  bool moreObstacles() const { return more; }
  void getNextObstacle();
  void getPrevObstacle();

private:
  void afterInsert();
  // Reads the obstacle list of the print form after the box, whole; false after a report (the
  // set then has no obstacles).
  bool scanObstacles(Is& is);
  int lineOfCurrent() const { return obstacleLines(currentNo); }
  bool currentOnLine() const { return more && lineOfCurrent() == currentLine; }
  void skipForward();
  void skipBackward();
  bool dimensionOk(const char* where) const;

  Handle_VecSimpleH_Ptv_int obstacles;
  VecSimple_int obstacleLines;
  bool active = false;
  bool more = false;
  int currentNo = 0;
  const Ptv0dint* currentObstacle = nullptr;
  int currentLine = 0;
};
