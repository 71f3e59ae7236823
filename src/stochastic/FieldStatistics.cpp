#include "stochastic/FieldStatistics.templates.h"

#include "fdm/FieldLattice.h"
#include "fem/FieldFE.h"

template class ExpecVarField<FieldFE>;
template class ExpecVarField<FieldLattice>;
template class MomentsField<FieldFE>;
template class MomentsField<FieldLattice>;
