// The matrix storage instantiations the library itself uses.
#include "templates/MatSimplest.templates.h"

template class MatSimplest<double>;
template class MatSimplest<int>;
template class MatSimplest<char>;
template class MatSimplest<bool>;
