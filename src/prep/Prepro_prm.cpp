// The preprocessor registry: one line per preprocessor class. It feeds Prepro_prm::create(),
// the class-name list and the "Legal names are" text (PreproSupEl is made by name, not listed).
#include "prep/Prepro_prm.h"

#include "prep/PreproBox.h"
#include "prep/PreproGeomPack.h"
#include "prep/PreproGrummp2D.h"
#include "prep/PreproLaplace.h"
#include "prep/PreproStdGeom.h"
#include "prep/PreproSupEl.h"
#include "prep/PreproSupElSet.h"
#include "prep/PreproTriangle.h"

const Prepro_prm::Table& Prepro_prm::registry() {
  static const Table table{Table::lineOfDefault<PreproBox>("PreproBox"),
                           Table::unlisted(Table::lineOfDefault<PreproSupEl>("PreproSupEl")),
                           Table::lineOfDefault<PreproSupElSet>("PreproSupElSet"),
                           Table::lineOfDefault<PreproGeomPack>("PreproGeomPack"),
                           Table::lineOfDefault<PreproStdGeom>("PreproStdGeom"),
                           Table::lineOfDefault<PreproLaplace>("PreproLaplace"),
                           Table::lineOfDefault<PreproTriangle>("PreproTriangle"),
                           Table::lineOfDefault<PreproGrummp2D>("PreproGrummp2D")};
  return table;
}
