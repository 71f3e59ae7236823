// Partition: the description of the mesh a grid preprocessor lays over its domain (for a box:
// element type, divisions and grading in every direction); read from and written as text.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"

class PartitionBox;
class PartitionSupEl;
class PartitionSupElSet;
class PartitionGeomPack;

class Partition : public HandleId {
public:
  static constexpr const char* type_info = "Partition";
  ~Partition() override = default;

  // The description is complete and consistent.
  virtual bool ok() const = 0;
  virtual void print(Os os) const = 0;
  virtual void scan(Is is) = 0;
  virtual const char* getInfo() const { return type_info; }
  virtual PartitionBox* cast2PartitionBox() const { return nullptr; }
  virtual PartitionSupEl* cast2PartitionSupEl() const { return nullptr; }
  virtual PartitionSupElSet* cast2PartitionSupElSet() const { return nullptr; }
  virtual PartitionGeomPack* cast2PartitionGeomPack() const { return nullptr; }
};

using Handle_Partition = Handle<Partition>;
