// BoundaryMesh: the sides ("bounds": edges in 2-D, faces in 3-D, nodes in 1-D) of the elements
// of a finite-element grid and how they connect to nodes and elements. A side shared by two
// elements is one bound. Every relation is offered as a count and a list, some as a test.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "templates/VecSimplest.h"

class GridFE;

class BoundaryMesh : public HandleId {
public:
  BoundaryMesh() = default;
  BoundaryMesh(const BoundaryMesh&) = delete;
  BoundaryMesh& operator=(const BoundaryMesh&) = delete;
  ~BoundaryMesh() override = default;

  // The grid the relations describe (the base has none).
  virtual GridFE* getGrid() const;
  virtual int getNoElms() const;
  virtual int getNoNodes() const;
  virtual int getNoBounds() const = 0;

  virtual int getNoElmNodes(int e) const;
  virtual int getNoNodeElms(int n) const = 0;
  virtual int getNoBoundNodes(int b) const = 0;
  virtual int getNoNodeBounds(int n) const = 0;
  virtual int getNoElmBounds(int e) const = 0;
  virtual int getNoBoundElms(int b) const = 0;

  virtual bool nodeOnElm(int n, int e) const;
  virtual bool nodeOnBound(int n, int b) const = 0;
  virtual bool boundOnElm(int b, int e) const = 0;

  // Each list operation resizes v to the list length and returns that length.
  virtual int getElmNodes(int e, VecSimplest_int& v) const;
  virtual int getNodeElms(int n, VecSimplest_int& v) const = 0;
  virtual int getBoundNodes(int b, VecSimplest_int& v) const = 0;
  virtual int getNodeBounds(int n, VecSimplest_int& v) const = 0;
  virtual int getElmBounds(int e, VecSimplest_int& v) const = 0;
  virtual int getBoundElms(int b, VecSimplest_int& v) const = 0;

  bool elmOnNode(int e, int n) const { return nodeOnElm(n, e); }
  bool boundOnNode(int b, int n) const { return nodeOnBound(n, b); }
  bool elmOnBound(int e, int b) const { return boundOnElm(b, e); }

  // The counts; with full also the six relations, one row per line.
  void print(Os os, bool full) const;
};

using Handle_BoundaryMesh = Handle<BoundaryMesh>;
