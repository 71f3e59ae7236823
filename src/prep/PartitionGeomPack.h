// PartitionGeomPack: the mesh parameters handed to the GeomPack mesher: tolerances, angle and
// smoothness parameters and the requested number of triangles (2D) or tetrahedra (3D).
// '>'-keyed text, each value after its '=': ">nsd = 2 >tolin = 1e-6 >angspc = 30 >angtol = 20
// >kappa = 0.5 >dmin = 0.5 >Nmin = 5 >nTriD = 200".
#pragma once

#include <string>

#include "prep/Partition.h"

class PartitionGeomPack : public Partition {
public:
  static constexpr const char* type_info = "PartitionGeomPack";

  PartitionGeomPack() = default;
  PartitionGeomPack(const PartitionGeomPack&);
  PartitionGeomPack& operator=(const PartitionGeomPack&);
  ~PartitionGeomPack() override = default;

  // nsd 2 or 3 and a positive requested count.
  bool ok() const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  PartitionGeomPack* cast2PartitionGeomPack() const override {
    return const_cast<PartitionGeomPack*>(this);
  }

  int getNTriD() const { return nsd == 2 ? nTriD : ntetd; }
  void setNTriD(int n) { (nsd == 2 ? nTriD : ntetd) = n; }

  // What a refusal of scan names the text ("the GeomPack file "x.part"").
  std::string source = "the partition text";
  int nsd = 0;
  double tolin = 0, kappa = 0, dmin = 0;
  int Nmin = 0;
  double angspc = 0, angtol = 0;
  int nTriD = 0;
  double aspc2d = 0, atol2d = 0, angacc = 0, rdacc = 0, angedg = 0;
  int ntetd = 0, crit = 0;
  double shrf = 0;
};

using Handle_PartitionGeomPack = Handle<PartitionGeomPack>;
