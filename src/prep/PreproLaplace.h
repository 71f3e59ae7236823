// PreproLaplace: elliptic grid generation: a structured reference grid on the unit box is bent
// onto the domain bounded by user side curves by solving, per space direction, the Poisson
// problem -Laplace(x_c) = f on the reference grid with the side curves as boundary values; an
// optional source f attracts or repels nodes around a point of the reference domain. It is a
// preprocessor and a finite-element simulator, whose assembly it uses.
//
//   PreproLaplace p;
//   p.attach(sides, 2);            // a GridMapUDC: side i is the image of indicator i
//   p.define(menu, 1); ... p.scan(menu);
//   p.generateMesh(grid);
#pragma once

#include "fem/FEM.h"
#include "fem/GridFE.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "prep/Prepro.h"
#include "prep/TransfMap.h"

class DegFreeFE;
class LinEqAdmFE;

class PreproLaplace : public FEM, public Prepro {
public:
  static constexpr const char* type_info = "PreproLaplace";

  PreproLaplace();
  ~PreproLaplace() override;

  // Binds the side curves and the dimension; the attraction is switched off.
  void attach(GridMapUDC& sides, int nsd);
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  // A new linear-system administrator read from the menu, then scan2.
  void scan(MenuSystem& menu) override;
  // The attraction and the reference partition; lineq (null: a new one read from the menu) is
  // the administrator of the Poisson problems.
  virtual void scan2(MenuSystem& menu, LinEqAdmFE* lineq);

  bool ok() const override;
  // Makes the reference grid (unless the partition is marked NONE: then grid is it), solves
  // the Poisson problems and moves the nodes. A failed solve is reported and leaves the
  // reference grid unmoved.
  void generateMesh(Grid& grid) override;
  // False after a report when a solve failed.
  bool solvePDEs(GridFE& grid);
  // The generator has no geometry or partition description (reported; a placeholder).
  const Geometry& geometry() const override;
  Geometry& geometry() override;
  const Partition& partition() const override;
  Partition& partition() override;
  const char* getInfo() const override { return type_info; }
  PreproLaplace* cast2PreproLaplace() const override { return const_cast<PreproLaplace*>(this); }

  // The pieces of the Poisson problem of the current direction.
  void fillEssBC() override;
  double rhs(const Ptv0ddouble& x) const;
  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;

  // The computed coordinates: one row per node.
  const Mat_double& coordinates() const { return coor; }

private:
  Handle_GridFE grid;
  Handle<DegFreeFE> dof;
  Vec_double solution;
  Mat_double coor;
  Handle<LinEqAdmFE> lineq;
  int nsd = 0;
  int direction = 1;
  Handle_GridMapUDC sides;
  String refPartition;
  Ptv0ddouble attractPt, attractAmp, attractLen;
};

using Handle_PreproLaplace = Handle<PreproLaplace>;
