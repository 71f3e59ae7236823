#include "templates/Interval.h"

template class Interval<double>;
template class Interval<int>;
