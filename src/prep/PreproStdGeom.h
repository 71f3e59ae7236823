// PreproStdGeom: grids of standard shapes named by the first word of the geometry text (BOX,
// BOXT, BOX_WITH_BOX_HOLE, TRIANGLE, DISK, DISK_WITH_HOLE, CYLINDER, SPHERE_WITH_HOLE,
// BOX_WITH_BELL, BOX_WITH_ELLIPTIC_HOLE, ELLIPSE_WITH_ELLIPTIC_HOLE; an argument in parentheses
// chooses the mesher: "BOXT(triangle)"). Each shape goes to another preprocessor: the box
// preprocessor (alone or followed by a mapping of the unit square or cube), GeomPack or Triangle
// on the region written for the shape (handed to the mesher in memory or through a folder of the
// run's own, never a file where the run works). The shape operations read the geometry and
// partition texts token by token, so a description is consumed by the generateMesh that reads it.
#pragma once

#include <string>
#include <utility>

#include "bt/Is.h"
#include "fem/GridFE.h"
#include "prep/Prepro.h"

// The geometry text, read by the shape operations (not parsed here).
class GeometryStdGeom : public Geometry {
public:
  ~GeometryStdGeom() override = default;
  bool ok() const override { return stream.ok(); }
  // Not offered (fatal).
  void print(Os os) const override;
  // The description reads on from is (shared; nothing is read now).
  void scan(Is is) override { stream.rebind(is); }
  Is stream;
};

// The partition text, read by the shape operations.
class PartitionStdGeom : public Partition {
public:
  ~PartitionStdGeom() override = default;
  bool ok() const override { return stream.ok(); }
  void print(Os os) const override;
  void scan(Is is) override { stream.rebind(is); }
  Is stream;
};

class PreproStdGeom : public Prepro {
public:
  static constexpr const char* type_info = "PreproStdGeom";

  PreproStdGeom() = default;
  ~PreproStdGeom() override = default;

  bool ok() const override { return geom.ok() && part.ok(); }
  // Reads the first word of the geometry and makes the grid of that shape.
  void generateMesh(Grid& grid) override;
  const Geometry& geometry() const override { return geom; }
  Geometry& geometry() override { return geom; }
  const Partition& partition() const override { return part; }
  Partition& partition() override { return part; }
  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  // Binds the descriptions to the answers "StdGeom geometry" and "StdGeom partition".
  void scan(MenuSystem& menu) override;
  const char* getInfo() const override { return type_info; }
  PreproStdGeom* cast2PreproStdGeom() const override { return const_cast<PreproStdGeom*>(this); }

  // What the last route handed to its mesher: the region (Triangle's ".poly" text or GeomPack's
  // geometry) and GeomPack's partition (empty for Triangle).
  const std::pair<std::string, std::string>& handedTexts() const { return handed; }

  // The shape named by word ("KEY" or "KEY(argument)") into the current grid.
  void classify(String& word);
  void box(const String& arg);
  void boxT(const String& arg);
  void boxWithBoxHole(const String& arg);
  void boxWithEllipticHole(const String& arg);
  void triangle(const String& arg);
  void disk(const String& arg);
  void diskWithHole(const String& arg);
  void sphereWithHole(const String& arg);
  void cylinder(const String& arg);
  void boxWithBell(const String& arg);
  void ellipseWithEllipticHole(const String& arg);

private:
  // The box preprocessor on the fixed geometry text and the partition stream, into the grid;
  // false when it made no grid.
  bool unitBox(const char* geometry);
  // Runs the Triangle route on the region write(base) writes to base + ".poly" in a folder of
  // the run's own, removed whatever the outcome.
  template <class Write> void triangleRoute(Write write);
  // Runs the GeomPack route on the texts write(geometry, partition) writes, handed over in memory.
  template <class Write> void geomPackRoute(Write write);

  GeometryStdGeom geom;
  PartitionStdGeom part;
  Handle_GridFE grid;
  std::pair<std::string, std::string> handed;
};

using Handle_PreproStdGeom = Handle<PreproStdGeom>;
