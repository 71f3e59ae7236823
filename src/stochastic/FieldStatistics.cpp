/*
 * Compiles the field estimators and their arrays for FieldFE and FieldLattice, as the counterpart
 * of the header's extern template declarations.
 */
#include "stochastic/FieldStatistics.templates.h"

#include "fdm/FieldLattice.h"
#include "fem/FieldFE.h"
#include "templates/VecSimplest.templates.h"

template class ExpecVarField<FieldFE>;
template class ExpecVarField<FieldLattice>;
template class MomentsField<FieldFE>;
template class MomentsField<FieldLattice>;

template class VecSimplest<ExpecVarFieldFE>;
template class VecSimplest<ExpecVarFieldLattice>;
template class VecSimplest<MomentsFieldFE>;
template class VecSimplest<MomentsFieldLattice>;
