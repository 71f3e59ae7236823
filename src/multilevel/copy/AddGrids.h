// AddGrids: new finite-element grids from existing ones: the union of two grids with their
// common nodes merged, the subgrid of a list of elements, a grid with its mirror image in a
// hyperplane, a rotation about the origin, and the mirrored grid repeated around the origin.
// Every operation builds its result apart and hands it over only when it succeeded, so a
// refused input (reported) leaves the result grid as it was; the result may be an input grid.
#pragma once

#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class GridFE;

class AddGrids {
public:
  // result := g1 and g2, a node of g2 within 0.0005 of a node of g1 merged with it (taking g2's
  // coordinates and adding its indicators). Grids of different element types are fatal.
  static bool addGrids(GridFE& g1, GridFE& g2, GridFE& result);
  // dst := the elements elms of src (in list order) with the nodes they use, renumbered in the
  // order met. False (reported) for an element number outside src.
  static bool extractGrid(GridFE& src, GridFE& dst, VecSimple_int& elms);
  // result := g and its mirror image in the hyperplane n.x + d = 0, plane = (n_1..n_nsd, d);
  // nodes in the plane are shared and the image elements keep a positive orientation. False
  // (reported, result unchanged) for a plane of the wrong length or with a zero normal, and for
  // a grid of an element type that cannot be mirrored.
  static bool createMirrorGrid(GridFE& g, GridFE& result, Ptv0ddouble& plane);
  // Rotates every node about the origin in the plane of the first two coordinates (angle in
  // radians). A grid of fewer than two dimensions is reported and left as it was.
  static bool rotateGrid(GridFE& g, double angle);
  // result := n copies of (g and its mirror image in x_2 = 0), rotated by multiples of 2 pi/n.
  static bool symmetrizeAndRotateGrid(GridFE& g, GridFE& result, int n);
};
