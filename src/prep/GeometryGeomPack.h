// GeometryGeomPack: the boundary of a region for the GeomPack mesher: in 2D closed polygons
// (curves over the vertices, case 1: each curve lists its own vertices, case 2: curves index a
// list of distinct vertices through ivrt), in 3D polyhedral faces with interior holes. Each
// curve vertex (2D) or face (3D) carries a boundary-indicator entry: a plain number
// 0..nbound or a code 2 followed by one 0/1 digit per indicator. '>'-keyed text:
//   >rgname = square  >nsd = 2  >casetype = 1  >nvc = 4  >ncur = 1  >nvbc = [ 4 ]
//   >bound_coor_distinct = [ 0 0  1 0  1 1  0 1 ]  >nbound = 1  >bnames = [ wall ]
//   >bind = [ 1 1 1 1 ]
#pragma once

#include <string>
#include <vector>

#include "prep/GeomPackText.h"
#include "prep/Geometry.h"
#include "templates/Ptv.h"

// One interior hole of a three-dimensional region (passed on to the mesher unread).
struct InteriorHoleGP {
  int hnv = 0, hnf = 0, hpar3 = 0, hpar4 = 0;
  std::vector<double> hcoor; // hnv x 3, row by row
  std::vector<int> hfacep, hfacetype, hfvl, hfaceval;
  // The '>' text; false (reported) when it ends early or its counts are impossible.
  bool scan(geompack_text::Values& text);
  // The mesher's input layout.
  void print(Os os) const;
};

class GeometryGeomPack : public Geometry {
public:
  static constexpr const char* type_info = "GeometryGeomPack";

  GeometryGeomPack() = default;
  GeometryGeomPack(const GeometryGeomPack&);
  GeometryGeomPack& operator=(const GeometryGeomPack&);
  ~GeometryGeomPack() override = default;

  bool ok() const override;
  void print(Os os) const override;
  // Reads the text into a new description that replaces this one when the whole text was read.
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  GeometryGeomPack* cast2GeometryGeomPack() const override {
    return const_cast<GeometryGeomPack*>(this);
  }

  // The indicator code of a new boundary point x: the indicators both ends of its segment share.
  long getbind(const Ptv0ddouble& x) const;
  // Whether x lies on the segment from vertex |a| to vertex |b|.
  bool OnLineSeg(const Ptv0ddouble& x, int a, int b) const;
  // An indicator entry as a code (2, then one digit per indicator).
  long makeCode(long v) const;
  // Coordinate d of vertex v.
  double coor(int v, int d) const { return coords[static_cast<size_t>(v - 1) * nsd + (d - 1)]; }
  // Number of curve vertices (2D) or faces (3D) with an indicator entry.
  int noBindEntries() const { return static_cast<int>(bind.size()); }

  // What a refusal of scan names the text ("the GeomPack file "x.gp"").
  std::string source = "the geometry text";
  // The description (names as in the text).
  std::string rgname;
  int nsd = 0;
  int nvc = 0;
  std::vector<double> coords; // nvc x nsd, row by row
  int nbound = 0;
  std::vector<std::string> bnames;
  std::vector<long> bind;
  int casetype = 0, ncur = 0;
  std::vector<int> nvbc, ind_cur, ivrt;
  int nface = 0, nfhol = 0, npolh = 0, nihol = 0;
  std::vector<int> facep, facetype, fvl, hfl, pfl;
  std::vector<InteriorHoleGP> holes;

private:
  bool scan2D(geompack_text::Values& text);
  bool scan3D(geompack_text::Values& text);
  void print2D(Os& os) const;
  void print3D(Os& os) const;
  void copy(const GeometryGeomPack& g);
};

using Handle_GeometryGeomPack = Handle<GeometryGeomPack>;
