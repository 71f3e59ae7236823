/*
 * Turns plain integers into the finite-volume enumerations. Each assignEnum overload only fixes
 * the type; the shared template searches that type's table and casts a number found there.
 */
#include "fvm/FVEnums.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<FVShape>;

namespace {
template <class E> void assignFVEnum(E& target, int i) {
  const EnumTable& table = enumTable<E>;
  for (const EnumRow& row : table.rows)
    if (row.value == i) {
      target = static_cast<E>(i);
      return;
    }
  // Reached when no row matched: FVShape has rows 0 to 8, so 9 ends here.
  errorFP(aform("assignEnum for %s", table.typeName).c_str(), "Illegal int = %d", i);
}
} // namespace

void assignEnum(GridFVState& target, int i) {
  assignFVEnum(target, i);
}
void assignEnum(FVShape& target, int i) {
  assignFVEnum(target, i);
}
void assignEnum(GridFVType& target, int i) {
  assignFVEnum(target, i);
}
void assignEnum(UpwindFVMethod& target, int i) {
  assignFVEnum(target, i);
}
void assignEnum(VolInterpolationType& target, int i) {
  assignFVEnum(target, i);
}
void assignEnum(VolItgRulesType& target, int i) {
  assignFVEnum(target, i);
}
