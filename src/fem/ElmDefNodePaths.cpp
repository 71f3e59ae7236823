// The node paths of the element types that have one: the sides in the order they follow each
// other around the element, each from its first to its last local node.
#include <initializer_list>

#include "bt/Errors.h"
#include "fem/ElmB8n2D.h"
#include "fem/ElmDef.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmTensorProd.h"

namespace {
using PathRows = std::initializer_list<std::initializer_list<int>>;

// path := the rows; resized only when its dimensions differ.
void putNodePath(MatSimplest_int& path, PathRows rows) {
  const int m = static_cast<int>(rows.size());
  const int n = static_cast<int>(rows.begin()->size());
  path.redim(m, n);
  int i = 0;
  for (const auto& row : rows) {
    ++i;
    int j = 0;
    for (int node : row)
      path(i, ++j) = node;
  }
}
} // namespace

void ElmDef::fillNodePath(MatSimplest_int&, bool) const {
  fatalerrorFP("ElmDef::fillNodePath", "Must be implemented in derived class");
}

void ElmB2n1D::fillNodePath(MatSimplest_int& path, bool) const {
  putNodePath(path, {{2}, {1}});
}

void ElmB3n1D::fillNodePath(MatSimplest_int& path, bool) const {
  putNodePath(path, {{3}, {1}});
}

void ElmT3n2D::fillNodePath(MatSimplest_int& path, bool) const {
  putNodePath(path, {{1, 2}, {2, 3}, {3, 1}});
}

void ElmT6n2D::fillNodePath(MatSimplest_int& path, bool verticesOnly) const {
  if (verticesOnly)
    putNodePath(path, {{1, 2}, {2, 3}, {3, 1}});
  else
    putNodePath(path, {{1, 4, 2}, {2, 5, 3}, {3, 6, 1}});
}

void ElmB4n2D::fillNodePath(MatSimplest_int& path, bool) const {
  putNodePath(path, {{2, 4}, {4, 3}, {3, 1}, {1, 2}});
}

void ElmB8n2D::fillNodePath(MatSimplest_int& path, bool verticesOnly) const {
  if (verticesOnly)
    putNodePath(path, {{2, 4}, {4, 3}, {3, 1}, {1, 2}});
  else
    putNodePath(path, {{2, 8, 4}, {4, 6, 3}, {3, 7, 1}, {1, 5, 2}});
}

void ElmB9n2D::fillNodePath(MatSimplest_int& path, bool verticesOnly) const {
  if (verticesOnly)
    putNodePath(path, {{3, 9}, {9, 7}, {7, 1}, {1, 3}});
  else
    putNodePath(path, {{3, 6, 9}, {9, 8, 7}, {7, 4, 1}, {1, 2, 3}});
}
