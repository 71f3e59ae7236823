// The sortable vector instantiations the library itself uses.
#include "templates/VecSort.templates.h"

template class VecSort<double>;
template class VecSort<int>;
template class VecSort<char>;
template class VecSort<String>;
