// PartitionGrummp2D: the partition of the GRUMMP preprocessor: the dimension (2) and the
// mesher's options "-q <quality> -s <scale> -g <1: new mesh, 0: refine>" ("d=2 options= -q 2
// -s 1.0 -g 1"); options not mentioned keep their values.
#pragma once

#include "prep/Partition.h"

class PartitionGrummp2D : public Partition {
public:
  ~PartitionGrummp2D() override = default;
  // The options text is set.
  bool ok() const override { return !options.empty(); }
  void print(Os os) const override;
  // "=" and the dimension (must be 2), then "=" and the rest of the line as the options.
  void scan(Is is) override;

  String options;
  int nsd = 2;
  int quality = 2;
  float scale = 1.0f;
  bool generate = true;
};
