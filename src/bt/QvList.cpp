// The value lists of the library's element types.
#include "bt/QvList.templates.h"

template class QvList<int>;
template class QvList<double>;
template class QvList<String>;
