/*
 * Compiles the class's members once for each element type the header declares extern.
 */
#include "bt/String.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<double>;
template class VecSimplest<int>;
template class VecSimplest<long>;
template class VecSimplest<char>;
template class VecSimplest<bool>;
template class VecSimplest<String>;
