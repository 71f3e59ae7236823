// PivotCheck: the pivot checks shared by the Gaussian eliminations of the dense, band and
// tridiagonal matrices: a zero pivot is a fatal error, and the first pivot of a factorization
// below 1e-12 in absolute value is warned about once.
#pragma once

namespace pivot_check {

// Pivots below this in absolute value are warned about.
inline constexpr double tiny = 1e-12;
// The ends of the small-pivot warning after "row=<i>": the usual one, the one that advises
// pivoting, and the pivoting band form's (without its closing parenthesis).
inline constexpr const char* once = "\n(no more warnings about this will be issued)";
inline constexpr const char* tryPivoting =
    ".\n\nTry factorization with pivoting.\n(no more warnings about this will be issued)";
inline constexpr const char* onceUnclosed = "\n(no more warnings about this will be issued";

// True for a nonzero pivot d; for zero, the fatal report text at location, then false (when the
// reporter returns).
bool nonzero(double d, const char* location, const char* text);
// When no warning was given yet (warned false) and |d| < tiny: the warning at location
// "Dividing by <|d|> (abs) in Gaussian elimination, row=<row><end>", and warned becomes true.
void warnSmall(double d, int row, const char* location, bool& warned, const char* end = once);

} // namespace pivot_check
