/*
 * Compiles the array's members once for six element types, so that users of these types only link
 * to them.
 */
#include "templates/ArrayGenSimplest.templates.h"

#include "bt/Sets.h"
#include "templates/VecSimple.h"

template class ArrayGenSimplest<double>;
template class ArrayGenSimplest<int>;
template class ArrayGenSimplest<char>;
template class ArrayGenSimplest<String>;
template class ArrayGenSimplest<SetDistinct_int>;
template class ArrayGenSimplest<VecSimple_int>;
