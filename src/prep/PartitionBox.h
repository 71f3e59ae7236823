// PartitionBox: the mesh of the box preprocessor: element type, divisions (node intervals) and
// grading per direction; text form "d=2, elm_tp=ElmB4n2D div=[16,8], grading=[1,1.2]" (the
// gradings may be left out: 1 in every direction).
#pragma once

#include "bt/String.h"
#include "prep/Partition.h"
#include "templates/Ptv.h"

class PartitionBox : public Partition {
public:
  static constexpr const char* type_info = "PartitionBox";

  PartitionBox() = default;
  PartitionBox(const PartitionBox& p);
  PartitionBox& operator=(const PartitionBox&);
  ~PartitionBox() override = default;

  // Resizes divisions and gradings; true when d differs from the old dimension.
  bool redim(int d);
  bool ok() const override { return nsd > 0 && divisions.ok() && gradings.ok(); }
  void print(Os os) const override;
  String print() const;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  PartitionBox* cast2PartitionBox() const override { return const_cast<PartitionBox*>(this); }

  // Triangles or tetrahedra (the box elements are split after meshing).
  bool triangularElmType() const;
  // Prisms (hexahedra split in two).
  bool prismElmType() const;
  // Whether the box preprocessor makes grids of this element type.
  static bool acceptedElmType(const String& name);
  // The nodes an element of the type has along each direction of its box (2 for linear
  // elements, 3 for quadratic ones): the divisions of a direction are a multiple of one less.
  static int nodesPerDirection(const String& type);

  int getNoSpaceDim() const { return nsd; }
  const String& getElmType() const { return elm_tp; }
  int getNodesPerDir() const { return n1D; }
  int getDivisions(int i) const { return divisions(i); }
  double getGrading(int i) const { return gradings(i); }

private:
  int nsd = 0;
  String elm_tp = "ElmTensorProd1";
  int n1D = 2;
  Ptv0dint divisions;
  Ptv0ddouble gradings;
};

using Handle_PartitionBox = Handle<PartitionBox>;
