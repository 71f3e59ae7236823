/*
 * Holds the compiled members behind the extern template declarations in VecSimple.h; a type listed
 * there needs its line here.
 */
#include "templates/VecSimple.templates.h"

template class VecSimple<double>;
template class VecSimple<int>;
template class VecSimple<long>;
template class VecSimple<char>;
template class VecSimple<String>;
template class VecSimple<VecSimple<int>>;
template class VecSimple<VecSimple<double>>;
template class VecSimplest<VecSimple<int>>;
template class VecSimplest<VecSimple<double>>;
