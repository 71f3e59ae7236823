// PartitionTriangle: the partition of the Triangle preprocessor: the switches handed to the
// mesher ("partition=-pqIa0.1").
#pragma once

#include "prep/Partition.h"

class PartitionTriangle : public Partition {
public:
  ~PartitionTriangle() override = default;
  // Non-empty switches.
  bool ok() const override { return !options.empty(); }
  // Not offered (fatal).
  void print(Os os) const override;
  // Skips past the next '=' and reads one word as the switches.
  void scan(Is is) override;

  String options;
};
