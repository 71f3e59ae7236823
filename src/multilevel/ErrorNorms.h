// ErrorNorms: how far a computed field lies from a reference (a formula or another field): L1,
// L2 and maximum norms of the error integrated over a finite-element grid, H1 norms, an energy
// norm through a simulator's integrand and the H(div) norm; discrete norms (means over nodes or
// elements); the error itself as a field. The reference comes first, the error is the reference
// minus the computed field. Static operations only.
#pragma once

#include "bt/EnumTables.h"

class FEM;
class Field;
class FieldFE;
class FieldFunc;
class FieldLattice;
class FieldPiWisConst;
class Fields;
class FieldsFE;
class FieldsFunc;
class FieldsLattice;
class FieldsPiWisConst;
class FieldsWithPtValues;
class FieldWithPtValues;
class GridFE;
class GridLattice;

class ErrorNorms {
public:
  ErrorNorms() = delete;

  // --- integrated norms: L1 = int |e|, L2 = (int e^2)^1/2, Linf = max |e| at the points
  // The central loop over grid; same: the reference is evaluated through the same element
  // context as the computed field, else at the global point at time t. With a solver and
  // norm_energy, the energy norm (int integrands4energyErrorNorm)^1/2 as well.
  static void Lnorm(Field& ref, FieldWithPtValues& num, GridFE& grid, bool same, double t,
                    double& L1, double& L2, double& Linf, NumItgPoints type = GAUSS_POINTS,
                    int relative_order = 0, FEM* solver = nullptr, double* norm_energy = nullptr);
  static void Lnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                    double& Linf, NumItgPoints type = GAUSS_POINTS, int relative_order = 0,
                    FEM* solver = nullptr, double* norm_energy = nullptr);
  // geometric false: over the elements of num's basis-function grid.
  static void Lnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                    double& Linf, bool geometric, NumItgPoints type = GAUSS_POINTS,
                    int relative_order = 0, FEM* solver = nullptr, double* norm_energy = nullptr);
  static double L2Norm(const FieldFunc& ref, FieldFE& num, double t);
  static double L2Norm(FieldFE& ref, FieldFE& num);
  static void Lnorm(FieldFE& ref, FieldFE& num, double& L1, double& L2, double& Linf);
  // Vector fields: |e| is the Euclidean length of the difference.
  static void Lnorm(Fields& ref, FieldsWithPtValues& num, GridFE& grid, bool same, double t,
                    double& L1, double& L2, double& Linf, NumItgPoints type = GAUSS_POINTS,
                    int relative_order = 0);
  static void Lnorm(const FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                    double& Linf, bool geometric = true, NumItgPoints type = GAUSS_POINTS,
                    int relative_order = 0, FEM* solver = nullptr, double* norm_energy = nullptr);
  // The square of (int e^2 + |grad e|^2), and its root.
  static double H1Norm_help(FieldFE& ref, FieldFE& num, NumItgPoints type = GAUSS_POINTS,
                            int relative_order = 0);
  static double H1Norm(FieldFE& ref, FieldFE& num, NumItgPoints type = GAUSS_POINTS,
                       int relative_order = 0);
  static double H1Norm(const FieldFunc& ref, FieldFE& num, double t,
                       NumItgPoints type = GAUSS_POINTS, int relative_order = 0);
  // (int |grad e|^2)^1/2; for vector fields |grad e|^2 sums the squares of every entry of the
  // gradient difference (each component's derivatives in every direction).
  static double H1SemiNorm(FieldFunc& ref, FieldFE& num, double t, NumItgPoints type = GAUSS_POINTS,
                           int relative_order = 0);
  static double H1SemiNorm(FieldsFunc& ref, FieldsFE& num, double t,
                           NumItgPoints type = GAUSS_POINTS, int relative_order = 0);
  // hdiv = (l2part^2 + divpart^2)^1/2 with l2part = (int |e|^2)^1/2 and divpart = (int (div
  // e)^2)^1/2; maxerr = max |e| at the points.
  static void HdivNorm(FieldsFunc& ref, FieldsFE& num, double& hdiv, double& l2part,
                       double& divpart, double& maxerr, double t, bool unused = true,
                       bool verbose = false, NumItgPoints type = GAUSS_POINTS,
                       int relative_order = 0, FEM* solver = nullptr,
                       double* norm_energy = nullptr);

  // --- discrete norms over n samples: L1 = sum |e| / n, L2 = (sum e^2 / n)^1/2, Linf = max |e|
  static void discreteLnorm(FieldFE& ref, FieldFE& num, double& L1, double& L2, double& Linf);
  static void discreteLnorm(FieldPiWisConst& ref, FieldFE& num, double& L1, double& L2,
                            double& Linf);
  static void discreteLnorm(FieldPiWisConst& ref, FieldPiWisConst& num, double& L1, double& L2,
                            double& Linf);
  static void discreteLnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                            double& Linf);
  // geometric false: at the basis-function nodes.
  static void discreteLnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                            double& Linf, bool geometric);
  static void discreteLnorm(const FieldFunc& ref, FieldPiWisConst& num, double t, double& L1,
                            double& L2, double& Linf);
  static void discreteLnorm(FieldsFE& ref, FieldsFE& num, double& L1, double& L2, double& Linf);
  static void discreteLnorm(FieldsPiWisConst& ref, FieldsFE& num, double& L1, double& L2,
                            double& Linf);
  static void discreteLorm(FieldsPiWisConst& ref, FieldsPiWisConst& num, double& L1, double& L2,
                           double& Linf);
  static void discreteLnorm(FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                            double& Linf);
  static void discreteLnorm(FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                            double& Linf, bool geometric);
  static void discreteLnorm(FieldsFunc& ref, FieldsPiWisConst& num, double t, double& L1,
                            double& L2, double& Linf);

  // --- error fields: err = reference - computed at the points of the computed field
  static void errorField(FieldFE& ref, FieldFE& num, FieldFE& err);
  static void errorField(const FieldFunc& ref, FieldFE& num, double t, FieldFE& err);
  static void errorField(FieldLattice& ref, FieldLattice& num, FieldLattice& err);
  static void errorField(const FieldFunc& ref, FieldLattice& num, double t, FieldLattice& err);
  static void errorField(FieldsFE& ref, FieldsFE& num, FieldsFE& err);
  static void errorField(FieldsFunc& ref, FieldsFE& num, double t, FieldsFE& err);
  static void errorField(FieldsLattice& ref, FieldsLattice& num, FieldsLattice& err);
  static void errorField(FieldsFunc& ref, FieldsLattice& num, double t, FieldsLattice& err);

  // --- the same node and element counts (finite-element grids), equal lattices
  static bool sameGrid(const GridFE& a, const GridFE& b);
  static bool sameGrid(const GridLattice& a, const GridLattice& b);
};
