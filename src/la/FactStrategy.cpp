/*
 * Offers the factorization parameters as a submenu and reads the answers back into the record that
 * a factorize call receives. defineStatic registers the items, and scan later fetches each answer
 * by the item's full name, so a name changed in one must be changed in the other. scan overwrites
 * every member except structure_only, which keeps its value.
 */
#include "la/FactStrategy.h"

#include "bt/Is.h"
#include "bt/String.h"
#include "menu/MenuSystem/MenuSystem.h"

FactStrategy::~FactStrategy() = default;

void FactStrategy::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for matrix factorizations", "FactStrategy", level,
                                'L');
  struct Item {
    const char *name, *command, *help, *answer, *valid;
    char key;
  };
  // The default answers repeat the member initializers of the class, so a changed default has to
  // be changed in both places.
  static const Item items[] = {
      {"Factorization type", "fact_tp", "Choice of factorization scheme, exact or incomplete",
       "LU_FACT", "S/LU_FACT/CHOL_FACT/RILU_FACT/MILU_FACT", 'f'},
      {"Reordering scheme", "reord_tp", "Choice of reordering scheme before factorization",
       "NO_REORD", "S/NO_REORD/RCM_REORD/ND_REORD/MINDEG_REORD", 'r'},
      {"Pivot strategy", "pivot_tp", "Choice of pivot strategy during factorization", "NO_PIVOT",
       "S/NO_PIVOT/PARTIAL_PIVOT/COMPLETE_PIVOT", 'p'},
      {"Zero upper part", "zero_up", "Indicator for padding upper triangle with zeros", "true",
       "S/true/false", 'z'},
      {"Fill-in level", "fillin_level", "Fill-in level L in MILU(L)/RILU(L), L=0,1,2,...", "0",
       "I[0:5]1", 'L'},
      {"RILU relaxation parameter", "relax_RILU", "Relaxation parameter for RILU factorizations",
       "0.0", "R[0:1]1", 'o'},
      {"MILU perturbation parameter", "MILUperturb",
       "Perturbation parameter for MILU factorizations", "0.0", "R[0:1]1", 'm'},
  };
  for (const Item& it : items) {
    MenuField* item = menu.addItem(level, it.name, it.command, it.help, it.answer, it.valid, it.key,
                                   it.key, nullptr);
    // The first letter of the valid string gives the kind of answer: "I[0:5]1" and "R[0:1]1" mark
    // the item as a number, while "S/true/false" leaves it as text. A null item is skipped.
    if (item && (it.valid[0] == 'I' || it.valid[0] == 'R'))
      item->readAsNumber();
  }
}

void FactStrategy::scan(MenuSystem& menu) {
  String s = menu.get("Factorization type");
  assignEnum(fact_tp, s);
  s = menu.get("Reordering scheme");
  assignEnum(reord_tp, s);
  s = menu.get("Pivot strategy");
  assignEnum(pivot_tp, s);
  zero_up = menu.get("Zero upper part").getBool();
  menu.getNumber("Fill-in level", fillin_level);
  menu.getNumber("RILU relaxation parameter", relax_RILU);
  menu.getNumber("MILU perturbation parameter", MILUperturb);
}
