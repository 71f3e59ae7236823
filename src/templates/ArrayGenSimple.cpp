/*
 * Compiles the ArrayGenSimple member bodies for six element types, for other sources to link
 * against.
 */
#include "templates/ArrayGenSimple.templates.h"

#include "bt/Sets.h"

template class ArrayGenSimple<double>;
template class ArrayGenSimple<int>;
template class ArrayGenSimple<char>;
template class ArrayGenSimple<String>;
template class ArrayGenSimple<SetDistinct_int>;
template class ArrayGenSimple<VecSimple_int>;
