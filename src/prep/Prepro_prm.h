// Prepro_prm: the parameter object of the grid preprocessors: a class name, and create(), which
// makes the preprocessor of that name from the family's registry. The master object decides
// what construct() makes, so a program can register a subclass with further preprocessors.
#pragma once

#include "gen/ClassNamePrm.h"
#include "prep/Prepro.h"

class Prepro_prm : public ClassNamePrm<Prepro_prm, Prepro> {
public:
  static constexpr const char* family = "Prepro";
  static constexpr const char* prmName = "Prepro_prm";
  static constexpr const char* defaultClass = "PreproBox";
  static const Table& registry();
};

using Handle_Prepro_prm = Handle<Prepro_prm>;
