// TemporaryMLGridFEAdB: the working grid of MLGridFEAdB::makeRefinedGrid: the new nodes and
// elements as they are made (its node count is the number of nodes made so far), one
// constraint candidate record per node, the nodes made per previous element, and the search
// for a node that exists already and the test of whether a candidate hangs.
#pragma once

#include <vector>

#include "multilevel/grid/MLGridFEAdB.h"

class TemporaryMLGridFEAdB : public MLGridFEAdB {
public:
  TemporaryMLGridFEAdB(GridFE& prev, MLGridFEAdB& target, MLGridFEAdB& prevML);
  TemporaryMLGridFEAdB(const TemporaryMLGridFEAdB&);
  ~TemporaryMLGridFEAdB() override = default;

  // Sizes the working arrays for at most N nodes and E elements (the node and element counts
  // start at 0) with nne nodes per element and a record of nne parents per node.
  void prepare(int nsdT, int N, int E, int nne, int nbind, bool oneMaterial, const String& type);
  // True when no node made so far in the neighbours of previous element e lies at x; otherwise
  // node is that node.
  bool newNode(const Ptv0ddouble& x, const int& e, int& node) const;
  // Node n hangs on some element of the check list (those are added to its n2e set).
  bool detectConstraint(const int& node);
  // Node n takes the constraint of node prevNode of the previous grid.
  void copyConstraintFromPreviousGrid(const int& prevNode, const int& node);
  // Node n becomes a candidate of this generation, its record empty with room for nne parents.
  void startCandidate(int n);
  MLGrid2Constraint& record(int n) { return constraintInfo(n); }
  bool marked(int n) const { return constrainedNodes(n) == 1; }
  void setMark(int n, bool on) { constrainedNodes(n) = on ? 1 : 0; }
  void setIndex(int n, int i) { constraintIndex(n) = i; }
  const SetDistinct_int& causes(int n) const { return n2e(n); }
  void incNno() { ++nno; }
  void incNel() { ++nel; }
  void reset() { nno = nel = 0; }

  std::vector<std::vector<int>> newNodesInElm; // per previous element
  std::vector<int> checkList;

private:
  int recordLength = 0;
};
