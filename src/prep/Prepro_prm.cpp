// The preprocessor registry: one line per preprocessor class. It feeds Prepro_prm::create(),
// the class-name list and the "Legal names are" text.
#include "prep/Prepro_prm.h"

#include "prep/PreproBox.h"
#include "prep/PreproGeomPack.h"
#include "prep/PreproSupEl.h"
#include "prep/PreproSupElSet.h"

const Prepro_prm::Table& Prepro_prm::registry() {
  static const Table table{Table::lineOfDefault<PreproBox>("PreproBox"),
                           Table::lineOfDefault<PreproSupEl>("PreproSupEl"),
                           Table::lineOfDefault<PreproSupElSet>("PreproSupElSet"),
                           Table::lineOfDefault<PreproGeomPack>("PreproGeomPack")};
  return table;
}
