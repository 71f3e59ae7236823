// ManipGridDynFE: grid surgery on a dynamic grid in list form (GridDynFE):
// removing the elements in a box or where a function is negative, gluing a box
// block or a layer onto the grid, keeping chosen elements, cracks along a
// boundary, and cutting a quadrilateral grid along a curved boundary. Nodes on
// a newly made boundary get the indicator the caller names.
#pragma once

#include "bt/String.h"
#include "prep/GridDynFE.h"

class FieldFunc;
class DomainFunctor;

class ManipGridDynFE {
public:
  // Removes the elements whose centroid lies in the cube grid's coordinate box;
  // the nodes left on the hole's boundary are appended to candidates (for
  // addHypercube*).
  static void removeHypercube(GridDynFE& dg, const GridFE& cube, ItemType_DynNode& candidates);
  // Removes the elements whose centroid lies in the box "[a1,b1]x[a2,b2]...";
  // the nodes around the hole get indicator b. False, the grid as it was,
  // after a report when the text is not such a box of dg's dimension.
  static bool removeHypercube(GridDynFE& dg, const String& box, int b);
  // The box "[a1,b1]x[a2,b2]..." of nsd intervals, read whole; false after a
  // report at where naming the text, the item and what stands there.
  static bool scanHypercube(const String& box, int nsd, Ptv0ddouble& min, Ptv0ddouble& max,
                            const char* where);
  // Removes the elements where f is negative at the centroid; the nodes around
  // get b.
  static void removeDomain(GridDynFE& dg, FieldFunc& f, int b);
  // Adds the cube's nodes and elements, reusing candidates that coincide with
  // cube nodes; new nodes go into sorted position (or to the end of the node
  // list).
  static void addHypercubeWithSort(GridDynFE& dg, const GridFE& cube, ItemType_DynNode& candidates);
  static void addHypercubeWithoutSort(GridDynFE& dg, const GridFE& cube,
                                      ItemType_DynNode& candidates);
  // As addHypercube*, matching only the layer's boundary nodes that do not
  // carry b.
  static void addLayerWithSort(GridDynFE& dg, const GridFE& layer, int b,
                               ItemType_DynNode& candidates);
  static void addLayerWithoutSort(GridDynFE& dg, const GridFE& layer, int b,
                                  ItemType_DynNode& candidates);
  // Glues the layer's face without b onto dg's boundary b; the layer's b-nodes
  // become boundary b.
  static void addLayer(GridDynFE& dg, const GridFE& layer, int b, bool sort);
  // Replaces the elements inside the cube's box by the cube's elements, sharing
  // the seam nodes.
  static void removeAndAddHypercube(GridDynFE& dg, const GridFE& cube, bool sort);
  // Keeps the elements at the (ascending, 1-based) positions elms; their
  // boundary gets b.
  static void extractElements(GridDynFE& dg, int b, const ItemType_int& elms);
  // Disconnects the elements of the material along boundary b1 (except at nodes
  // with b2).
  static void makeCrack(GridDynFE& dg, int b1, int b2, int material);

  // Cuts a grid of bilinear quadrilaterals along the boundary of dom; cut
  // elements become triangles, nodes on the new boundary get b; d > 0 scales
  // the merge distance and the thin-triangle threshold down.
  static void removeDomainExtended(GridDynFE& dg, DomainFunctor& dom, int b, double d);
  // The triangle (p, q, c) of a quadrilateral whose only inside corner is c.
  static void triangularElement(int nsd, int nne, const String& type, DynElement& quad,
                                Handle_DynNode& p, Handle_DynNode& q, Handle_DynNode& c,
                                const DomainFunctor& dom, ItemType_DynElement& newElms, int b,
                                double half, double d);
  // The two triangles of a quadrilateral whose only outside corner is k (o the
  // opposite one).
  static void twoTriangularElements(int nsd, int nne, const String& type, DynElement& quad,
                                    Handle_DynNode& p, Handle_DynNode& q, const Handle_DynNode& o,
                                    Handle_DynNode& k, const DomainFunctor& dom,
                                    ItemType_DynElement& newElms, int b, double half, double d);
  // Degenerate quadrilaterals, flat boundary corners and thin triangles after a
  // cut.
  static void elementCheck(GridDynFE& dg, int b, double half, double d);
  // hit(s) = 1 for the sides 1-2, 2-4, 4-3, 3-1 whose corner values v lie
  // across level.
  static void findIntersection(double level, const VecSimplest_double& v, VecSimple_int& hit);
  // Exchanges b and c when the triangle a, b, c is clockwise.
  static void sortTheLocTriaNodes(int nsd, Handle_DynNode& a, Handle_DynNode& b, Handle_DynNode& c);
};
