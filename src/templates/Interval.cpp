/*
 * Compiles the interval's members once for double and int.
 */
#include "templates/Interval.templates.h"

template class Interval<double>;
template class Interval<int>;
