// The loader of a field's stored value vector (the vector form that the value array's print
// writes, in ASCII or binary): data whose count differs from the field's, or that ends early,
// is refused and leaves the field's values as they were.
#pragma once
#include "templates/VecSimple.h"

class Is;

// Reads the stored vector from is into target (whose length is the field's number of values);
// false, with an error located at where, when the data does not fit.
bool loadStoredValues(Is& is, VecSimple_double& target, const char* where);
