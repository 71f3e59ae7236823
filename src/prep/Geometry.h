// Geometry: the description of a domain that a grid preprocessor covers with a grid (for a box:
// its extent in every direction); read from and written as text.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"

class GeometryBox;
class GeometrySupEl;
class GeometrySupElSet;
class GeometryGeomPack;

class Geometry : public HandleId {
public:
  static constexpr const char* type_info = "Geometry";
  ~Geometry() override = default;

  // The description is complete and consistent.
  virtual bool ok() const = 0;
  virtual void print(Os os) const = 0;
  virtual void scan(Is is) = 0;
  virtual const char* getInfo() const { return type_info; }
  virtual GeometryBox* cast2GeometryBox() const { return nullptr; }
  virtual GeometrySupEl* cast2GeometrySupEl() const { return nullptr; }
  virtual GeometrySupElSet* cast2GeometrySupElSet() const { return nullptr; }
  virtual GeometryGeomPack* cast2GeometryGeomPack() const { return nullptr; }
};

using Handle_Geometry = Handle<Geometry>;
