// PreproGeomPack: meshes a 2D region with linear triangles (3D: tetrahedra) by the outside
// mesher GeomPack, reached through its programs TessDrive2D and TessDrive3D: writes the mesher's
// input "GP.in" in a folder of the run's own, runs "TessDrive2D GP.in GP.out" there without a
// shell (the folder is removed whatever the outcome), reads the output into the grid, attaches the
// boundary indicators and orients every element positively. A failed run leaves the grid as it was.
#pragma once
#include <string>

#include "prep/GeometryGeomPack.h"
#include "prep/PartitionGeomPack.h"
#include "prep/Prepro.h"
#include "templates/MatSimple.h"

class GridFE;

class PreproGeomPack : public Prepro {
public:
  static constexpr const char* type_info = "PreproGeomPack";

  PreproGeomPack();
  ~PreproGeomPack() override = default;

  // Both descriptions read and of the same dimension (a fatal error otherwise).
  bool ok() const override;
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom.getRef(); }
  Geometry& geometry() override { return geom.getRef(); }
  const Partition& partition() const override { return part.getRef(); }
  Partition& partition() override { return part.getRef(); }
  const GeometryGeomPack& geometryGeomPack() const { return geom.getRef(); }
  GeometryGeomPack& geometryGeomPack() { return geom.getRef(); }
  const PartitionGeomPack& partitionGeomPack() const { return part.getRef(); }
  PartitionGeomPack& partitionGeomPack() { return part.getRef(); }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  // Reads the two answers ("FILE=name" reads the file of that name, any other answer is the text).
  void scan(MenuSystem& menu) override;
  // The same for the two answers given; a refusal names the file an answer names.
  void scanAnswers(const String& geometry, const String& partition);
  const char* getInfo() const override { return type_info; }
  PreproGeomPack* cast2PreproGeomPack() const override { return const_cast<PreproGeomPack*>(this); }

  // One run of the mesher into grid; the grid is changed only when the run succeeded.
  void generateMesh2D(GridFE& grid);
  void generateMesh3D(GridFE& grid);
  // The mesher's input file.
  void writeGPFile2D(Os os) const;
  void writeGPFile3D(Os os) const;
  // The mesher's output into grid; false (reported, grid unchanged) when it is broken. reason:
  // what the mesher said on its standard error, which a failure it reports names.
  bool readGPFile2D(Is is, GridFE& grid, const std::string& reason = std::string());
  bool readGPFile3D(Is is, GridFE& grid, const std::string& reason = std::string());
  // Boundary indicators of a 2D result: the input vertices' entries, and for every other
  // boundary node the indicators its boundary segment's ends share.
  void setBind2D(GridFE& grid);
  // Swaps local nodes 1 and 2 of every element with a negative Jacobian.
  static void checkLocNodes(GridFE& grid);
  // Entry (e, j): the element across the edge that starts at local node j of e (0: boundary).
  const MatSimple_int& neighbours() const { return neighbor; }

private:
  // Writes the input, runs the program and reads its output into grid.
  void runMesher(GridFE& grid, int nsd);
  Handle_GeometryGeomPack geom;
  Handle_PartitionGeomPack part;
  MatSimple_int neighbor;
};
