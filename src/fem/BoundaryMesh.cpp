/*
 * Supplies the parts of the boundary relations that can be answered by the grid itself, and prints
 * the tables. The default counts, the element-to-node list and the node test go through getGrid(),
 * so a subclass has to override either getGrid() or these methods. print uses the virtual
 * interface alone and works for any subclass that provides it.
 */
#include "fem/BoundaryMesh.h"

#include "bt/Errors.h"
#include "fem/GridFE.h"
#include "templates/VecSimple.h"

// The null result is dereferenced by the defaults below, so they cannot be used with this base
// version.
GridFE* BoundaryMesh::getGrid() const {
  errorFP("BoundaryMesh::getGrid", "This functions is not reimplemented in the sub-class");
  return nullptr;
}

int BoundaryMesh::getNoElms() const {
  return getGrid()->getNoElms();
}

int BoundaryMesh::getNoNodes() const {
  return getGrid()->getNoNodes();
}

int BoundaryMesh::getNoElmNodes(int e) const {
  return getGrid()->getNoNodesInElm(e);
}

bool BoundaryMesh::nodeOnElm(int n, int e) const {
  return getGrid()->isNodeInElm(n, e);
}

// Copies the nodes in the element's local order, so v(i) is local node i.
int BoundaryMesh::getElmNodes(int e, VecSimplest_int& v) const {
  const GridFE& g = *getGrid();
  const int k = g.getNoNodesInElm(e);
  v.redim(k);
  for (int i = 1; i <= k; ++i)
    v(i) = g.loc2glob(e, i);
  return k;
}

void BoundaryMesh::print(Os os, bool full) const {
  const int nno = getNoNodes(), nel = getNoElms(), nb = getNoBounds();
  os << "\n\n>>> Element boundary information for the FE mesh <<<\n"
     << "\n Number of nodes      = " << nno << "\n Number of elements   = " << nel
     << "\n Number of boundaries = " << nb << "\n";
  if (full) {
    // One row per relation: its texts, its number of rows and the list method that fills a row.
    struct Table {
      const char* title;
      const char* row;
      const char* second;
      const char* open;
      int rows;
      // A call through this pointer is still virtual, so the subclass's override runs even though
      // the table names BoundaryMesh.
      int (BoundaryMesh::*list)(int, VecSimplest_int&) const;
    };
    // The row count has to fit the list method beside it: nel for element rows, nno for node rows,
    // nb for bound rows.
    const Table tables[6] = {
        {"\n Element-to-node connectivity information:\n", "     - element number;\n",
         "     - set of numbers of the connected nodes.\n\n", "   (", nel,
         &BoundaryMesh::getElmNodes},
        {"\n Node-to-element connectivity information:\n", "     - node number;\n",
         "     - set of numbers of the connected elements.\n\n", "  (", nno,
         &BoundaryMesh::getNodeElms},
        {"\n Boundary-to-node connectivity information:\n", "     - boundary number;\n",
         "     - set of numbers of the connected nodes.\n\n", "   (", nb,
         &BoundaryMesh::getBoundNodes},
        {"\n Node-to-boundary connectivity information:\n", "     - node number;\n",
         "     - set of numbers of the connected boundaries.\n\n", "   (", nno,
         &BoundaryMesh::getNodeBounds},
        {"\n Element-to-boundary connectivity information:\n", "     - element number;\n",
         "     - set of numbers of the connected boundaries.\n\n", "  (", nel,
         &BoundaryMesh::getElmBounds},
        {"\n Boundary-to-element connectivity information:\n", "     - Boundary number;\n",
         "     - set of numbers of the connected elements.\n\n", "   (", nb,
         &BoundaryMesh::getBoundElms},
    };
    // One vector serves all rows, as each list method resizes it to the row's length.
    VecSimple_int v;
    for (const Table& t : tables) {
      os << t.title << "   The columns contain:\n" << t.row << t.second;
      for (int r = 1; r <= t.rows; ++r) {
        (this->*t.list)(r, v);
        os << t.open << r << "):  ";
        v.print(os);
        os << "\n";
      }
    }
    os << "\n";
  }
  os->flush();
}
