// PartitionSupEl: how one super element is divided: the element type of the generated grid,
// the divisions (lattice intervals) and gradings per reference direction, and the node and
// element counts that follow. Text form "nsd=2; elm_tp=ElmB4n2D; divisions=[ 4 , 3 ];
// grading=[ 1 , 1 ];" (the keywords are not read).
#pragma once

#include "bt/String.h"
#include "prep/Partition.h"
#include "templates/Ptv.h"

class PartitionSupEl : public Partition {
public:
  static constexpr const char* type_info = "PartitionSupEl";
  // The most lattice points a super element may be divided into.
  static constexpr long long maxLatticePoints = 50000000;

  PartitionSupEl() = default;
  PartitionSupEl(const PartitionSupEl& p);
  PartitionSupEl& operator=(const PartitionSupEl& p);
  ~PartitionSupEl() override = default;

  // nsd divisions and gradings, every grading 1; every division 2 when defaultDivisions is set.
  void redim(int nsd, bool defaultDivisions);
  // The dimension of the element type matches the partition's.
  bool checkData();
  // The node, inner-node and element counts from the divisions and the element type.
  bool calcPartition();

  // Warns that it checks nothing and returns true (see valid()).
  bool ok() const override;
  // Read and counted: dimension, divisions and counts are there.
  bool valid() const { return nsd > 0 && nno > 0 && nel > 0; }
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  PartitionSupEl* cast2PartitionSupEl() const override { return const_cast<PartitionSupEl*>(this); }

  int getNoNodes() const { return nno; }
  int getNoElms() const { return nel; }
  int getNoInnerNodes() const { return ninner; }
  int getNoNodesInElm() const { return nne; }
  int getNoSpaceDim() const { return nsd; }
  const char* getElmTp() const { return elm_tp.c_str(); }
  void setElmTp(const char* t) { elm_tp = t; }
  int getDiv(int dir) const { return divisions(dir); }
  void setDiv(int dir, int value) { divisions(dir) = value; }
  double getGrading(int dir) const { return gradings(dir); }
  void setGrading(int dir, double g) { gradings(dir) = g; }
  // Element types whose elements span two lattice intervals per direction.
  static bool quadraticType(const String& t);

private:
  int nno = 0, nel = 0, ninner = 0, nne = 0;
  int nsd = 0;
  String elm_tp;
  Ptv0dint divisions;
  Ptv0ddouble gradings;
};

using Handle_PartitionSupEl = Handle<PartitionSupEl>;
