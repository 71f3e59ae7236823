// The reports of operations that a base class of the grid and field hierarchies leaves to its
// subclasses: "not implemented" (a subclass should provide it) and "no meaning" (meaningless for
// the class), both located at the operation and naming the object's class.
#pragma once

// "This function is not implemented for class <cls>".
void reportNotImplemented(const char* where, const char* cls);
// "This function has no meaning for class <cls>".
void reportNoMeaning(const char* where, const char* cls);

// The marker of values that cannot be given (outside the grid, no function, no interpolation).
inline constexpr double notGivenValue = -99999;
