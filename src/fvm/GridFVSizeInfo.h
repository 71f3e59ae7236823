// GridFVSizeInfo: the sizes of a finite-volume grid (counts, table widths, flags) from which the
// grid dimensions its arrays in three stages; also the scratch of a counting pass over faces.
#pragma once

#include <iosfwd>
#include <vector>

#include "bt/Os.h"
#include "fvm/FVEnums.h"
#include "templates/MatSimple.h"

class GridFV;

class GridFVSizeInfo {
public:
  GridFVSizeInfo();
  explicit GridFVSizeInfo(const GridFV& g);

  // Every size 0, both stage flags off, center_dofs and onemat true, max_face_vol 2 (the state
  // and kind stay as they are).
  void reset();
  void print(Os os) const;

  GridFVState grid_state = FV_PRIMARY;
  GridFVType grid_type = FV_LATTICE;
  bool vertex_done = false;
  bool faces_done = false;
  int nsd = 0, nvols = 0, nfaces = 0, nvertices = 0, ndofs = 0, nfacedofs = 0;
  int nbind = 0;
  bool center_dofs = true;
  bool onemat = true;
  int max_vol_vol = 0;
  int max_vol_face = 0;
  int max_vol_vert = 0;
  int max_face_vol = 2;
  int max_face_vert = 0;
  int max_vert_vol = 0;
  int max_vert_face = 0;
  MatSimple_int face2vertices; // counting pass: the two vertices of every face counted so far
  // Counting pass: the faces counted from each vertex, as chains (the latest face from vertex a
  // is faceFrom[a], the one before it nextFaceFrom[that face]; 0 ends a chain).
  std::vector<int> faceFrom, nextFaceFrom;
};
