// IndexSetBox: the rectangular index set, every multi-index from a minimum to a maximum corner
// with a step per component, first component fastest; IndexSetBoxItOrder walks the same box in a
// chosen order of its components. Text form: "2 (1,1)x(10,10)" or the print form
// ">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(10,10) }".
#pragma once
#include "la/indexset/IndexSet.h"

class IndexSet_prm;

class IndexSetBox : public IndexSet {
public:
  static constexpr const char* type_info = "IndexSetBox";

  IndexSetBox() = default;
  explicit IndexSetBox(int nsd);
  IndexSetBox(const Ptv0dint& min, const Ptv0dint& max);
  IndexSetBox(const IndexSetBox& b);
  explicit IndexSetBox(const IndexSet_prm& p);
  IndexSetBox& operator=(const IndexSetBox& b);

  int getLineNumber(const Ptv0dint& p) const override;
  void computeNoIndices() override;
  void specialStartIterator() override;
  void specialReverseStartIterator() override;
  void specialIterate() override;
  void specialReverseIterate() override;
  void getIndexIterator(Handle_IndexSet& h) const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  IndexSetBox* cast2IndexSetBox() const override { return const_cast<IndexSetBox*>(this); }
  virtual bool redim(const Ptv0dint& min, const Ptv0dint& max);

  // Steps must be positive (a step of 0 would never end an iteration).
  void setSteps(const Ptv0dint& s);
  Ptv0dint getSteps() const { return steps; }
  int getNoLines(int k) const;

protected:
  // The component that runs k-th fastest (the natural order in a plain box).
  virtual int orderOf(int k) const { return k; }
  // The last value component k takes (max(k) for unit steps).
  int lastValue(int k) const { return minInd(k) + (getNoLines(k) - 1) * steps(k); }
  // Reads "[nsd] (min)x(max)" or the print form up to its corners ("> index_set_storage = <name>
  // >nsd = <n> >index_set_string = { (min)x(max)"), leaving what follows; each corner holds exactly
  // nsd whole numbers. False after a report (fatal when fatal is set) when the text is refused.
  bool scanCorners(Is& is, const char* where, bool fatal, Ptv0dint& min, Ptv0dint& max);

  Ptv0dint steps;
};

class IndexSetBoxItOrder : public IndexSetBox {
public:
  static constexpr const char* type_info = "IndexSetBoxItOrder";

  IndexSetBoxItOrder() = default;
  explicit IndexSetBoxItOrder(int nsd);
  IndexSetBoxItOrder(const Ptv0dint& min, const Ptv0dint& max, const Ptv0dint& order);
  IndexSetBoxItOrder(const IndexSetBoxItOrder& b);
  explicit IndexSetBoxItOrder(const IndexSet_prm& p);
  IndexSetBoxItOrder& operator=(const IndexSetBoxItOrder& b);

  int getLineNumber(const Ptv0dint& p) const override;
  void getIndexIterator(Handle_IndexSet& h) const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  IndexSetBoxItOrder* cast2IndexSetBoxItOrder() const override {
    return const_cast<IndexSetBoxItOrder*>(this);
  }
  bool redim(const Ptv0dint& min, const Ptv0dint& max) override;
  bool redim(const Ptv0dint& min, const Ptv0dint& max, const Ptv0dint& order);
  const Ptv0dint& getOrder() const { return order; }

protected:
  int orderOf(int k) const override { return order(k); }

  Ptv0dint order;
};

using Handle_IndexSetBox = Handle<IndexSetBox>;
