// BoundaryFE: the boundary mesh of a general finite-element grid, all six relations computed
// once in the constructor (time linear in the grid size) and stored in compressed rows.
#pragma once

#include <vector>

#include "fem/BoundaryMesh.h"

class BoundaryFE : public BoundaryMesh {
public:
  explicit BoundaryFE(GridFE& g);

  GridFE* getGrid() const override { return grid; }
  int getNoElms() const override { return static_cast<int>(elmStart.size()) - 1; }
  int getNoNodes() const override { return static_cast<int>(nodeElmStart.size()) - 1; }
  int getNoBounds() const override { return static_cast<int>(boundStart.size()) - 1; }

  int getNoNodeElms(int n) const override { return length(nodeElmStart, n); }
  int getNoBoundNodes(int b) const override { return length(boundStart, b); }
  int getNoNodeBounds(int n) const override { return length(nodeBoundStart, n); }
  int getNoElmBounds(int e) const override { return length(elmStart, e); }
  int getNoBoundElms(int b) const override { return length(boundElmStart, b); }

  bool nodeOnBound(int n, int b) const override;
  bool boundOnElm(int b, int e) const override;

  int getNodeElms(int n, VecSimplest_int& v) const override;
  int getBoundNodes(int b, VecSimplest_int& v) const override;
  int getNodeBounds(int n, VecSimplest_int& v) const override;
  int getElmBounds(int e, VecSimplest_int& v) const override;
  int getBoundElms(int b, VecSimplest_int& v) const override;

  // The position of a side's i-th node in its bound's node list (four-node faces of 3-D
  // elements are turned so that the two elements of a face list it alike).
  int permute(int d, int nSideNodes, int side, int i) const;

private:
  static int length(const std::vector<int>& start, int r) {
    return start[static_cast<size_t>(r)] - start[static_cast<size_t>(r) - 1];
  }
  // Row r (1-based) of a compressed-row relation into v.
  static int copyRow(const std::vector<int>& start, const std::vector<int>& list, int r,
                     VecSimplest_int& v);

  GridFE* grid;
  // Compressed rows: row r is list[start[r-1] .. start[r]-1].
  std::vector<int> nodeElmStart, nodeElm;     // per node its elements, ascending
  std::vector<int> boundStart, boundNode;     // per bound its nodes
  std::vector<int> nodeBoundStart, nodeBound; // per node its bounds, ascending
  std::vector<int> elmStart, elmBound;        // per element the bound of each side
  std::vector<int> boundElmStart, boundElm;   // per bound its elements, ascending
};
