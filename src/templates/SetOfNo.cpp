/*
 * Supplies the compiled members that the extern template declarations in SetOfNo.h leave out.
 */
#include "templates/SetOfNo.templates.h"

template class SetOfNo<double>;
template class SetOfNo<int>;
