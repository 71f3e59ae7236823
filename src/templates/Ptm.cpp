// Small matrices: shape changes, the row view, arithmetic, products, comparisons and print.
#include "templates/Ptm.templates.h"

template class Ptm<double>;
