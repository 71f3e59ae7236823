// FieldCollector: one collection of scalar fields (FieldsFE) on every space of a grid
// collector, the same number of fields on each, each field with an element type chosen in the
// menu (the grids' own elements when every answer names the grids' type).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fem/FieldsFE.h"
#include "multilevel/grid/GridCollector.h"
#include "templates/VecSimplest.h"

class MenuSystem;

extern template class VecSimplest<Handle_FieldsFE>;
using VecSimplest_Handle_FieldsFE = VecSimplest<Handle_FieldsFE>;

class FieldCollector : public HandleId {
public:
  FieldCollector() = default;
  // Shares g.
  explicit FieldCollector(GridCollector& g);
  ~FieldCollector() override;
  FieldCollector(const FieldCollector&) = delete;
  FieldCollector& operator=(const FieldCollector&) = delete;

  // Points the collection of space i to f (shared).
  virtual void attach(FieldsFE& f, int i);
  // Points the collector to the grid collector g (shared).
  virtual void attach(GridCollector& g);
  // Builds one collection per space of the grid collector from the answers.
  virtual void scan(MenuSystem& menu);

  // Declares the submenu "FieldCollector" with one element-type item per field.
  static void defineStatic(MenuSystem& menu, int level);
  // Sets the number of fields per collection (before defineStatic).
  static void setNumberOfFields(int n);
  static int getNumberOfFields() { return no_fields_on_each_grid; }

  void print(Os os, int level);
  // Every space holds a usable collection (the first that does not is reported).
  bool ok() const;
  void setNoOfSpaces(int n);
  int getNoOfSpaces() const { return no_of_spaces; }
  // The collection of space i (1..n, present).
  FieldsFE& getFields(int i);
  GridCollector& getGridColl();
  bool isIsoparametric() const { return isoparametric; }

  String description;

private:
  int no_of_spaces = 0;
  bool isoparametric = false;
  VecSimplest_Handle_FieldsFE fields;
  Handle_GridCollector gridcoll;

  static int no_fields_on_each_grid;
};

using Handle_FieldCollector = Handle<FieldCollector>;
