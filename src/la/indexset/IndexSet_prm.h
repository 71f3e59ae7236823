// IndexSet_prm: the parameter object and factory of the index sets: a class name, a number of
// components and the set's text description ("{ (1,1)x(10,10) }"); create() builds the named
// set. Filled from the menu or from the print form of any index set.
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"

class IndexSet;
class MenuSystem;
class IndexSet_prm;
using Handle_IndexSet_prm = Handle<IndexSet_prm>;

class IndexSet_prm : public HandleId, public PrmFamily<IndexSet_prm> {
public:
  static constexpr const char* prmName = "IndexSet_prm";
  IndexSet_prm();
  IndexSet_prm(const IndexSet_prm& p)
      : HandleId(), index_set_storage(p.index_set_storage), nsd(p.nsd),
        index_set_string(p.index_set_string), hierList(p.hierList) {}
  ~IndexSet_prm() override = default;

  // A new default object of this family (not a copy of the settings).
  virtual IndexSet_prm* clone() const { return new IndexSet_prm(); }
  // A new index set of the class index_set_storage; an unknown name is fatal.
  virtual IndexSet* create() const;

  const StringList& hier() const { return hierList; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  void print(Os os) const;
  void scan(Is is);
  bool ok() const;
  bool operator!=(const IndexSet_prm& p) const;
  IndexSet_prm& operator=(const IndexSet_prm& p);

  String index_set_storage;
  int nsd = 0;
  String index_set_string;

private:
  StringList hierList;
};

Os& operator<<(Os& os, const IndexSet_prm& p);
Is& operator>>(Is& is, IndexSet_prm& p);
