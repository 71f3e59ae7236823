// Field_prm, Fields_prm and Grid_prm: the factories that create scalar fields, vector fields
// and grids by class name (as stored datasets name them). Fields_prm takes the class name of
// the components and builds the vector field made of such components.
#pragma once
#include "gen/ClassNamePrm.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "gen/Grid.h"

class Field_prm : public ClassNamePrm<Field_prm, Field> {
public:
  static constexpr const char* family = "Field";
  static constexpr const char* prmName = "Field_prm";
  static constexpr const char* defaultClass = "FieldLattice";
  static const Table& registry();
};

class Fields_prm : public ClassNamePrm<Fields_prm, Fields> {
public:
  static constexpr const char* family = "Fields";
  static constexpr const char* prmName = "Fields_prm";
  static constexpr const char* defaultClass = "FieldLattice";
  static const Table& registry();
};

class Grid_prm : public ClassNamePrm<Grid_prm, Grid> {
public:
  static constexpr const char* family = "Grid";
  static constexpr const char* prmName = "Grid_prm";
  static constexpr const char* defaultClass = "GridLattice";
  static const Table& registry();
};

using Handle_Field_prm = Handle<Field_prm>;
using Handle_Fields_prm = Handle<Fields_prm>;
using Handle_Grid_prm = Handle<Grid_prm>;
