#include "templates/VecSimple.h"

template class VecSimple<double>;
template class VecSimple<int>;
template class VecSimple<long>;
template class VecSimple<char>;
template class VecSimple<String>;
template class VecSimple<VecSimple<int>>;
template class VecSimple<VecSimple<double>>;
