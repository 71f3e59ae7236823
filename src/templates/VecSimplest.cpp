#include "templates/VecSimplest.h"
#include "bt/String.h"

template class VecSimplest<double>;
template class VecSimplest<int>;
template class VecSimplest<long>;
template class VecSimplest<char>;
template class VecSimplest<bool>;
template class VecSimplest<String>;
