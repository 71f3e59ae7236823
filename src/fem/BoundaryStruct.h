// BoundaryStruct: the boundary mesh of a structured box grid of 2^d-node elements numbered
// lattice-fashion (first index fastest): every relation computed by formula from the element
// divisions, nothing stored. Bounds of type t are perpendicular to direction t; all type-1
// bounds come first, then type 2, then type 3.
#pragma once

#include "fem/BoundaryMesh.h"
#include "templates/Ptv.h"

class BoundaryStruct : public BoundaryMesh {
public:
  // div: the number of elements per direction; the grid must match it.
  BoundaryStruct(const GridFE& g, const Ptv0dint& div);

  int getNoElms() const override;
  int getNoNodes() const override;
  int getNoBounds() const override;

  int getNoElmNodes(int) const override { return nne; }
  int getNoNodeElms(int n) const override;
  int getNoBoundNodes(int) const override { return nne / 2; }
  int getNoNodeBounds(int n) const override;
  int getNoElmBounds(int) const override { return 2 * d; }
  int getNoBoundElms(int b) const override;

  bool nodeOnElm(int n, int e) const override;
  bool nodeOnBound(int n, int b) const override;
  bool boundOnElm(int b, int e) const override;

  int getElmNodes(int e, VecSimplest_int& v) const override;
  int getNodeElms(int n, VecSimplest_int& v) const override;
  int getBoundNodes(int b, VecSimplest_int& v) const override;
  int getNodeBounds(int n, VecSimplest_int& v) const override;
  int getElmBounds(int e, VecSimplest_int& v) const override;
  int getBoundElms(int b, VecSimplest_int& v) const override;

  // Element indices run 1..m_k, node indices 0..m_k; a bound of type t has a node index in
  // direction t and element indices in the others.
  int elmNumber(const Ptv0dint& i) const;
  void elmIndices(int e, Ptv0dint& i) const;
  int nodeNumber(const Ptv0dint& j) const;
  void nodeIndices(int n, Ptv0dint& j) const;
  int boundNumber(const Ptv0dint& p, int type) const;
  // The bound's indices; returns its type (0 in 1-D, where the bounds are the nodes).
  int boundIndices(int b, Ptv0dint& p) const;

private:
  // The same on plain arrays of three (unused directions 1 for elements, 0 for nodes).
  int elmNo(const int* i) const { return i[0] + m[0] * ((i[1] - 1) + m[1] * (i[2] - 1)); }
  void elmIdx(int e, int* i) const;
  int nodeNo(const int* j) const { return 1 + j[0] + (m[0] + 1) * (j[1] + (m[1] + 1) * j[2]); }
  void nodeIdx(int n, int* j) const;
  int boundNo(const int* p, int t) const;
  int boundIdx(int b, int* p) const;

  int d;
  int nne;
  int m[3] = {1, 1, 1};
};
