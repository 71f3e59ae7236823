// The local numbering of simplex edges and tetrahedron faces shared by the simplex levels:
// edge k joins local nodes edgeNodes[k][0] and edgeNodes[k][1]; face f of a tetrahedron has the
// local nodes faceNodes[f] and its neighbour entry is f.
#pragma once

namespace simplexedges {
// Edges 1..6 (row 0 unused): 1-2, 2-3, 1-3, 1-4, 2-4, 3-4.
inline constexpr int edgeNodes[7][2] = {{0, 0}, {1, 2}, {2, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}};
// Faces 1..4 (row 0 unused): (1,2,4), (2,3,4), (1,3,4), (1,2,3).
inline constexpr int faceNodes[5][3] = {{0, 0, 0}, {1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}};
// The local edge joining local nodes a and b (1..4), 0 for a == b.
inline constexpr int edgeOf[5][5] = {
    {0, 0, 0, 0, 0}, {0, 0, 1, 3, 4}, {0, 1, 0, 2, 5}, {0, 3, 2, 0, 6}, {0, 4, 5, 6, 0}};
} // namespace simplexedges
