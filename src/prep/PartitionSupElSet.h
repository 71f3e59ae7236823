// PartitionSupElSet: one partition per super element of a set. Text form "nsd=2;
// no_of_supels=2;" and then the partitions one after the other (the keywords are not read).
#pragma once

#include <string>
#include <vector>

#include "prep/Partition.h"
#include "prep/PartitionSupEl.h"

class PartitionSupElSet : public Partition {
public:
  static constexpr const char* type_info = "PartitionSupElSet";

  PartitionSupElSet() = default;
  PartitionSupElSet(const PartitionSupElSet&);
  PartitionSupElSet& operator=(const PartitionSupElSet&);
  ~PartitionSupElSet() override = default;

  // nose partitions of dimension nsd, gradings 1.
  void redim(int nose, int nsd);
  // Warns that it checks nothing and returns true.
  bool ok() const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  PartitionSupElSet* cast2PartitionSupElSet() const override {
    return const_cast<PartitionSupElSet*>(this);
  }

  // Sums over the super elements (shared nodes counted once per super element).
  long long getNoNodes() const;
  long long getNoElms() const;
  int getNoNodes(int i) const { return part(i).getNoNodes(); }
  int getNoElms(int i) const { return part(i).getNoElms(); }
  const char* getElmTp(int i) const { return part(i).getElmTp(); }
  int getmaxNNE() const;
  // The common number of nodes per element; 0 when the super elements differ.
  int getNNE() const;
  int getNsd() const { return nsd; }
  // What a refusal of scan names the text ("the super-element set file "a.part"").
  std::string source = "the super-element set";
  int getNose() const { return nose; }
  void setDiv(int i, int dir, int value) { part(i).setDiv(dir, value); }
  int getDiv(int i, int dir) const { return part(i).getDiv(dir); }
  void setElmTp(const String& t);
  bool checkData(int i) { return part(i).checkData(); }
  bool calcPartition(int i) { return part(i).calcPartition(); }
  PartitionSupEl& part(int i) { return parts[static_cast<size_t>(i - 1)].getRef(); }
  const PartitionSupEl& part(int i) const { return parts[static_cast<size_t>(i - 1)].getRef(); }

private:
  int nsd = 0;
  int nose = 0;
  std::vector<Handle_PartitionSupEl> parts;
};

using Handle_PartitionSupElSet = Handle<PartitionSupElSet>;
