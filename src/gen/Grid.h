// Grid: the abstract root of every grid. Besides the interface it keeps the list of dataset
// entries (dataset name, grid number, check number) under which this grid object has been
// stored or from which it was read, so that a grid shared by several stored fields is written
// and read once.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/Ptv.h"

class GridWithPts;
class GridFE;
class GridFEAdB;
class GridFEAdT;
class MLGridFEAdB;
class MLGridFEAdT;
class BasisFuncGrid;
class GridLattice;
class GridScatPt;
class GridFV;

class Grid : public HandleId {
public:
  static constexpr const char* type_info = "Grid";

  Grid() = default;
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  ~Grid() override;

  // Writes the grid in its class's text form; scan reads that form back.
  virtual void print(Os os) const = 0;
  virtual void scan(Is is) = 0;
  // The number of space dimensions.
  virtual int getNoSpaceDim() const = 0;
  // The smallest and largest coordinate in each direction.
  virtual void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const = 0;
  // The grid is about to change: its stored copies are no longer current (empties the list).
  virtual void isToBeChanged();
  // The class name, "Grid" here (each grid class gives its own).
  virtual const char* getInfo() const { return type_info; }
  // Mirrors the grid in the plane x_dir = pos; the base reports it has no meaning (fatal in
  // the later library revision).
  virtual void flipAroundSymmetryPlane(int dir, double pos);

  // Cast queries: null here; the class named returns itself.
  virtual GridWithPts* cast2GridWithPts() const { return nullptr; }
  virtual GridFE* cast2GridFE() const { return nullptr; }
  virtual GridFEAdB* cast2GridFEAdB() const { return nullptr; }
  virtual GridFEAdT* cast2GridFEAdT() const { return nullptr; }
  virtual MLGridFEAdB* cast2MLGridFEAdB() const { return nullptr; }
  virtual MLGridFEAdT* cast2MLGridFEAdT() const { return nullptr; }
  virtual BasisFuncGrid* cast2BasisFuncGrid() const { return nullptr; }
  virtual GridLattice* cast2GridLattice() const { return nullptr; }
  virtual GridScatPt* cast2GridScatPt() const { return nullptr; }
  virtual GridFV* cast2GridFV() const { return nullptr; }

  // Reads the grid (its class's scan form) and remembers only the entry it was read from.
  void loadData(Is is, const String& dataset, int gridNo, int checkNo);
  // Writes the grid (its class's print form) and adds the entry to the list.
  void unloadData(Os os, const String& dataset, int gridNo, int checkNo);
  void add_to_idList(const String& dataset, int gridNo, int checkNo);
  // Entry n (counted from 1; below 1 the first); false, outputs untouched, past the last.
  bool getMember_idList(int n, String& dataset, int& gridNo, int& checkNo) const;
  int getNoMembers_idList() const { return idCount; }
  void empty_idList();
  // 1, 2, 3, ... within one run.
  static int getNewChecknumber();

private:
  struct IdEntry {
    String dataset;
    int gridNo;
    int checkNo;
    IdEntry* next;
  };
  IdEntry* idFirst = nullptr;
  IdEntry* idLast = nullptr;
  int idCount = 0;
  static int checknum;
};

using Handle_Grid = Handle<Grid>;
