// GridFV: construction, copying, the accessors that need more than one line, and the three
// dimensioning stages with the counting pass of the converters.
#include "fvm/GridFV.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fvm/GridFE2GridFV.h"
#include "fvm/GridLattice2GridFV.h"

// ------------------------------------------------------------------------ size descriptions

GridFVSizeInfo::GridFVSizeInfo() {
  reset();
}

// The sizes are read back from the tables of g, not from stored maxima, so the description fits a
// grid of exactly that shape. It is what redim(const GridFV&) hands to all three dimensioning
// stages.
GridFVSizeInfo::GridFVSizeInfo(const GridFV& g) {
  reset();
  grid_state = g.grid_state;
  grid_type = g.grid_type;
  nsd = g.nsd;
  nvols = g.nvols;
  nfaces = g.nfaces;
  nvertices = g.nvertices;
  ndofs = g.ndofs;
  nfacedofs = g.nfacedofs;
  nbind = g.getNoBoInds();
  center_dofs = g.center_dofs;
  onemat = g.onemat;
  // The last column of such a table holds the row's entry count, so a table with 5 columns has
  // room for 4 entries. A table without columns gives 0 instead of -1.
  auto widest = [](const MatSimple_int& t) { return std::max(t.columns() - 1, 0); };
  max_vol_vol = widest(g.vol2vols);
  max_vol_face = widest(g.vol2faces);
  max_vol_vert = widest(g.vol2vertices);
  max_face_vert = widest(g.face2vertices);
  max_vert_vol = widest(g.vertex2vols);
  max_vert_face = widest(g.vertex2faces);
  // face2vols has no count column, which is why this is a constant and not taken from the table
  // width.
  max_face_vol = 2;
}

void GridFVSizeInfo::reset() {
  vertex_done = faces_done = false;
  nsd = nvols = nfaces = nvertices = ndofs = nfacedofs = nbind = 0;
  center_dofs = true;
  onemat = true;
  max_vol_vol = max_vol_face = max_vol_vert = max_face_vert = max_vert_vol = max_vert_face = 0;
  max_face_vol = 2;
}

void GridFVSizeInfo::print(Os os) const {
  auto line = [&os](const char* label, int v) { os << label << aform("%d", v) << "\n"; };
  os << ">>> Start of GridFVSizeInfo object\n";
  line("nsd           = ", nsd);
  line("nvols         = ", nvols);
  line("nfaces        = ", nfaces);
  line("nvertices     = ", nvertices);
  line("ndofs         = ", ndofs);
  line("nfacedofs     = ", nfacedofs);
  line("nbind         = ", nbind);
  line("max_vol_vol   = ", max_vol_vol);
  line("max_vol_face  = ", max_vol_face);
  line("max_vol_vert  = ", max_vol_vert);
  line("max_face_vol  = ", max_face_vol);
  line("max_face_vert = ", max_face_vert);
  line("max_vert_vol  = ", max_vert_vol);
  line("max_vert_face = ", max_vert_face);
  os << "center_dofs   = " << (center_dofs ? "true" : "false") << "\n";
  os << "onemat        = " << (onemat ? "true" : "false") << "\n";
  if (face2vertices.ok())
    face2vertices.print(os, "face2vertices", 3);
  os << ">>> End of GridFVSizeInfo object\n";
}

// ------------------------------------------------------------------------ construction

GridFV::GridFV() {
  // getMinMaxCoord and nearestPoint dereference this handle without a check, so it must hold a
  // matrix from the start, even an empty one.
  vertex_coor.rebind(new MatSimpleH_double());
}

GridFV::GridFV(GridLattice& lat) : GridFV() {
  // The converter holds the grid through a handle; the count it leaves must not delete a grid
  // made with new that no handle holds yet.
  increment();
  GridLattice2GridFV().convert(lat, *this);
  decrement();
}

GridFV::GridFV(GridFE& grid, GridFVType type) : GridFV() {
  increment();
  GridFE2GridFV().convert(grid, *this, type);
  decrement();
}

// Replaces this grid by the conversion of a lattice read from is. Every refusal returns before
// convert is called, so the grid then keeps its former contents.
void GridFV::scanLattice(Is is) {
  Handle_GridLattice lat(new GridLattice(1));
  lat->scan(is);
  // A lattice of one point across a direction is read without a report, but has no cells.
  if (!lat->hasCells("GridFV::scanLattice") || !lat->ok())
    return; // else reported by the lattice's reader
  // The indicators are made per lattice point: a lattice too large to convert is refused first.
  if (!GridLattice2GridFV::sizeFits(*lat, "GridFV::scanLattice") ||
      !GridLattice2GridFV::memoryFits(*lat, "GridFV::scanLattice"))
    return;
  lat->initBoInds();
  GridLattice2GridFV().convert(*lat, *this);
}

GridFV::GridFV(const GridFV& g) : GridFV() {
  if (this != &g)
    copyFrom(g);
}

GridFV& GridFV::operator=(const GridFV& g) {
  // Copying onto itself must be skipped: copyFrom begins by letting go of the coordinates and
  // indicators it would then have to read.
  if (this != &g)
    copyFrom(g);
  return *this;
}

GridFV::~GridFV() = default;

// The vertex coordinates get a fresh matrix where the other handles are detached, which keeps
// vertex_coor usable for the methods that dereference it unchecked.
void GridFV::releaseShared() {
  // Dimensioning resizes these in place: what another grid shares is let go first.
  vertex_coor.rebind(new MatSimpleH_double());
  dof_coor.detach();
  center_coor.detach();
  midpts_coor.detach();
  dof_boinds.detach();
  face_boinds.detach();
}

// The order matters: shared data is released, redim sets the scalar sizes and shapes, and only
// then are the contents taken over. Assigning the handles before redim would let shapeCoor work on
// matrices that belong to g as well.
void GridFV::copyFrom(const GridFV& g) {
  releaseShared();
  redim(g);
  gridfe = g.gridfe;
  vertex_coor = g.vertex_coor;
  dof_coor = g.dof_coor;
  center_coor = g.center_coor;
  midpts_coor = g.midpts_coor;
  dof_boinds = g.dof_boinds;
  face_boinds = g.face_boinds;
  vol2vols = g.vol2vols;
  vol2faces = g.vol2faces;
  vol2vertices = g.vol2vertices;
  face2vols = g.face2vols;
  face2vertices = g.face2vertices;
  vertex2vols = g.vertex2vols;
  vertex2faces = g.vertex2faces;
  vol_shapes.redim(g.vol_shapes.size());
  for (int v = 1; v <= g.vol_shapes.size(); ++v)
    vol_shapes(v) = g.vol_shapes(v);
  volumes = g.volumes;
  faceareas = g.faceareas;
  facenormals = g.facenormals;
  materials = g.materials;
  vol2dof = g.vol2dof;
  face2dof = g.face2dof;
  // Must come after redim, which sets the counter to 0.
  face_counter = g.face_counter;
}

// ------------------------------------------------------------------------ queries

void GridFV::getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const {
  GridWithPts::getMinMaxCoord(min, max, *vertex_coor);
}

// Advances before reading, so iter_dof has to be 0 for the walk to begin at dof 1. With ndofs = 3
// the calls give 1, 2, 3 and then false with k = 0 and x left as it was.
bool GridFV::nextPt(Ptv0ddouble& x, int& k) {
  ++iter_dof;
  if (iter_dof > ndofs) {
    k = 0;
    return false;
  }
  copyRow(*dof_coor, iter_dof, x);
  k = iter_dof;
  return true;
}

bool GridFV::nextPt(Ptv0ddouble& x) {
  int k = 0;
  return nextPt(x, k);
}

// The search runs over the vertices, whereas nextPt walks the dofs.
int GridFV::nearestPoint(const Ptv0ddouble& x, double& dist, bool& found) {
  return GridWithPts::nearestPoint(x, *vertex_coor, false, dist, found);
}

String GridFV::getFaceType(int) const {
  fatalerrorFP("GridFV::getFaceType", "Not yet implemented");
  return String();
}

void GridFV::getFaceList(int v, VecSimple_int& faces) {
  const int n = getNoVolFaces(v);
  faces.redim(n);
  for (int i = 1; i <= n; ++i)
    faces(i) = vol2faces(v, i);
}

int GridFV::getNoMaterials() const {
  fatalerrorFP("GridFV::getNoMaterials", "Not yet implemented");
  return 0;
}

void GridFV::addMaterial(Is) {
  fatalerrorFP("GridFV::addMaterial", "Not yet implemented");
}

void GridFV::addMaterial(int, const MatSimple_double&) {
  fatalerrorFP("GridFV::addMaterial", "Not yet implemented");
}

void GridFV::createDualGrid() {
  fatalerrorFP("GridFV::createDualGrid", "Not yet implemented");
}

// Row r keeps its entries from column 1 on and their number in the last column. With c = 5 and n =
// 2 the value goes to column 3 and the count becomes 3; with n = 4 the row is full and nothing is
// written.
bool GridFV::appendTo(MatSimple_int& t, int r, int value) {
  const int c = t.columns();
  const int n = t(r, c);
  if (n + 1 >= c)
    return false;
  t(r, n + 1) = value;
  t(r, c) = n + 1;
  return true;
}

// The result refers to the one buffer work_pt, so the next call overwrites it. Copy the first
// point before asking for a second.
const Ptv0ddouble& GridFV::rowPoint(const MatSimple_double& m, int r) {
  copyRow(m, r, work_pt);
  return work_pt;
}

// x is brought to nsd components; those beyond the columns of m are not assigned.
void GridFV::copyRow(const MatSimple_double& m, int r, Ptv0ddouble& x) const {
  if (x.n != nsd)
    x.redim(nsd);
  for (int d = 1; d <= nsd && d <= m.columns(); ++d)
    x(d) = m(r, d);
}

void GridFV::putRow(MatSimple_double& m, int r, const Ptv0ddouble& x) {
  for (int d = 1; d <= m.columns() && d <= x.n; ++d)
    m(r, d) = x(d);
}

// ------------------------------------------------------------------------ dimensioning

namespace {
// The table sized m x n when its shape differs.
void shapeTable(MatSimple_int& t, int m, int n) {
  // When the shape already fits, the old entries stay, so callers that need an empty table run
  // zeroTable afterwards.
  if (t.rows() != m || t.columns() != n)
    t.redim(m, n);
}
void zeroTable(MatSimple_int& t) {
  if (t.rows() > 0 && t.columns() > 0)
    t.fill(0);
}
void shapeCoor(Handle_MatSimpleH_double& h, int m, int n) {
  if (!h.ok())
    h.rebind(new MatSimpleH_double());
  // The matrix is resized in place, which every other holder of the same handle sees.
  if (h->rows() != m || h->columns() != n)
    h->redim(m, n);
}
} // namespace

// First stage. It clears both flags, so the face stage has to be run again before the dofs, and it
// sets nsd, nvols and nvertices, which the later stages read from the grid and not from s.
bool GridFV::redimVertexData(GridFVSizeInfo& s) {
  s.vertex_done = false;
  s.faces_done = false;
  nsd = s.nsd;
  nvols = s.nvols;
  nvertices = s.nvertices;
  onemat = s.onemat;
  shapeCoor(vertex_coor, nvertices, nsd);
  // The extra column is for the entry count: at most 4 vertices per volume makes 5 columns.
  shapeTable(vol2vertices, nvols, s.max_vol_vert + 1);
  zeroTable(vol2vertices);
  if (!onemat)
    materials.redim(nvols);
  grid_state = s.grid_state;
  grid_type = s.grid_type;
  s.vertex_done = true;
  return true;
}

bool GridFV::redimFaceAndNeighborData(GridFVSizeInfo& s) {
  if (!s.vertex_done) {
    fatalerrorFP("GridFV::redimFaceAndNeighborData",
                 "redimVertexData must be called before this function");
    return true;
  }
  nfaces = s.nfaces;
  face_counter = 0;
  shapeCoor(midpts_coor, nfaces, nsd);
  shapeTable(vol2vols, nvols, s.max_vol_vol + 1);
  shapeTable(vol2faces, nvols, s.max_vol_face + 1);
  // No count column here: a 0 in either place means that no volume lies on that side, which
  // computeDofSizes relies on.
  shapeTable(face2vols, nfaces, s.max_face_vol);
  shapeTable(face2vertices, nfaces, s.max_face_vert + 1);
  shapeTable(vertex2vols, nvertices, s.max_vert_vol + 1);
  shapeTable(vertex2faces, nvertices, s.max_vert_face + 1);
  for (MatSimple_int* t :
       {&vol2vols, &vol2faces, &face2vols, &face2vertices, &vertex2vols, &vertex2faces})
    zeroTable(*t);
  s.faces_done = true;
  return true;
}

bool GridFV::redimDofData(GridFVSizeInfo& s) {
  if (!s.vertex_done) {
    fatalerrorFP("GridFV::redimDofData", "redimVertexData must be called before this function");
    return true;
  }
  if (!s.faces_done) {
    fatalerrorFP("GridFV::redimDofData",
                 "redimFaceAndNeighborsData must be called before this function");
    return true;
  }
  ndofs = s.ndofs;
  nfacedofs = s.nfacedofs;
  center_dofs = s.center_dofs;
  shapeCoor(dof_coor, ndofs, nsd);
  if (center_dofs) {
    // One matrix serves both names, so a change to a dof's position moves the centre too.
    center_coor = dof_coor;
  } else {
    // A handle still sharing the dof matrix from an earlier setup must be parted first, or the
    // next line would resize dof_coor to nvols rows.
    if (!center_coor.ok() || center_coor.getPtr() == dof_coor.getPtr())
      center_coor.rebind(new MatSimpleH_double());
    shapeCoor(center_coor, nvols, nsd);
    for (int v = 1; v <= nvols; ++v)
      putRow(*center_coor, v, computeCentroid(v));
  }
  vol2dof.redim(nvols);
  face2dof.redim(nfaces);
  // No dof until a producer gives one (a face without a dof keeps 0).
  for (int v = 1; v <= nvols; ++v)
    vol2dof(v) = 0;
  for (int f = 1; f <= nfaces; ++f)
    face2dof(f) = 0;
  if (!dof_boinds.ok())
    dof_boinds.rebind(new Indicators());
  dof_boinds->redim(ndofs, s.nbind);
  if (!face_boinds.ok())
    face_boinds.rebind(new Indicators());
  face_boinds->redim(nfaces, s.nbind);
  return true;
}

// Stops before the dof stage, because computeDofSizes can count boundary faces only once face2vols
// has been filled.
bool GridFV::redim(GridFVSizeInfo& s) {
  redimVertexData(s);
  redimFaceAndNeighborData(s);
  return true;
}

bool GridFV::redim(const GridFV& g) {
  GridFVSizeInfo s(g);
  redimVertexData(s);
  redimFaceAndNeighborData(s);
  redimDofData(s);
  return true;
}

// Prepares the counting pass. The tables shrink to their count column, so column 1 is a bare
// counter for updateSizeInfo. On entry s.nfaces is an upper bound that sizes the face tables; it
// leaves as 0 and then counts the faces found.
void GridFV::redim4Counting(GridFVSizeInfo& s) {
  for (MatSimple_int* t : {&vol2vols, &vol2faces}) {
    t->redim(s.nvols, 1);
    zeroTable(*t);
  }
  face2vertices.redim(s.nfaces, 1);
  zeroTable(face2vertices);
  for (MatSimple_int* t : {&vertex2vols, &vertex2faces}) {
    t->redim(s.nvertices, 1);
    zeroTable(*t);
  }
  s.face2vertices.redim(s.nfaces, 2);
  zeroTable(s.face2vertices);
  // Heads of the face chains by start vertex; the added element lets vertex numbers from 1 index
  // directly, and 0 ends a chain.
  s.faceFrom.assign(std::size_t(std::max(s.nvertices, 0)) + 1, 0);
  s.nextFaceFrom.assign(std::size_t(std::max(s.nfaces, 0)) + 1, 0);
  s.nfaces = 0;
}

// Counts one side of volume vol, running from vertex na to nb. If volume 1 brings 4 to 7, a new
// face is stored in the chain of vertex 4; when volume 2 brings 7 to 4, that chain is searched for
// an end at 7 and the face is found, so only the counters of volume 2 rise.
void GridFV::updateSizeInfo(GridFVSizeInfo& s, int vol, int, int na, int nb) {
  // The face was counted already when a neighbour went along it the other way: the first such
  // face among those counted from nb.
  const bool chained = na >= 1 && nb >= 1 && std::size_t(na) < s.faceFrom.size() &&
                       std::size_t(nb) < s.faceFrom.size();
  int found = 0;
  for (int f = chained ? s.faceFrom[std::size_t(nb)] : 0; f != 0;
       f = s.nextFaceFrom[std::size_t(f)])
    if (s.face2vertices(f, 2) == na)
      found = f; // the chain runs from the latest face back to the first
  if (!found) {
    const int n = ++s.nfaces;
    if (n > s.face2vertices.rows() || n > face2vertices.rows()) {
      errorFP("GridFV::updateSizeInfo", "more faces than the %d the counting pass was made for",
              s.face2vertices.rows());
      --s.nfaces;
      return;
    }
    s.face2vertices(n, 1) = na;
    s.face2vertices(n, 2) = nb;
    if (chained && std::size_t(n) < s.nextFaceFrom.size()) {
      // The old head is linked behind the new face before the head is replaced, otherwise the rest
      // of the chain would be lost.
      s.nextFaceFrom[std::size_t(n)] = s.faceFrom[std::size_t(na)];
      s.faceFrom[std::size_t(na)] = n;
    }
    face2vertices(n, 1) += 2;
    vertex2faces(na, 1) += 1;
    vertex2faces(nb, 1) += 1;
    // Volumes are counted per face end, giving a bound rather than the exact number: a boundary
    // vertex with 3 faces and 2 volumes gets 3.
    vertex2vols(na, 1) += 1;
    vertex2vols(nb, 1) += 1;
  }
  // Raised for boundary sides too, so a triangle with one side on the boundary counts 3 neighbours
  // though it has 2.
  vol2vols(vol, 1) += 1;
  vol2faces(vol, 1) += 1;
}

// Needs face2vols filled and grid_type set. A zero product marks a face with a volume on one side
// at most. With 9 volumes and 8 such faces ndofs is 17, but 9 for FV_CVFE, which has no face dofs.
void GridFV::computeDofSizes(GridFVSizeInfo& s) {
  s.nfacedofs = 0;
  if (grid_type != FV_CVFE)
    for (int f = 1; f <= face2vols.rows(); ++f)
      if (face2vols(f, 1) * face2vols(f, 2) == 0)
        ++s.nfacedofs;
  s.ndofs = s.nvols + s.nfacedofs;
}

Os& operator<<(Os& os, const GridFV& g) {
  g.print(os);
  return os;
}

Is& operator>>(Is& is, GridFV& g) {
  g.scan(is);
  return is;
}
