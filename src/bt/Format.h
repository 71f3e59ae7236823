// Format: printf-style formatting (aform, oform, eform), tolerant comparisons of reals (eq, lt,
// le with comparison_tolerance), integer and effective powers, the incomplete gamma functions,
// case conversion, buffer stripping and the file-name test.
#pragma once
#include "bt/String.h"
#include <concepts>

#ifndef QV_PRINTF
#define QV_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#endif

// Default tolerance of eq, lt and le (1e-6; the start-up option "--tolerance" sets it).
extern double comparison_tolerance;

// The formatted text as a new String. Texts of any length are formatted whole.
String aform(const char* format, ...) QV_PRINTF(1, 2);
// A pointer to one of eight rotating buffers holding the text; valid until the eighth further
// call of oform.
char* oform(const char* format, ...) QV_PRINTF(1, 2);
// The text in a newly allocated array (new[]) owned by the caller; meant for the location
// argument of the reporters.
char* eform(const char* format, ...) QV_PRINTF(1, 2);

// a and b equal within tol: a == b or |a - b| <= tol.
inline bool eq(double a, double b, double tol = comparison_tolerance) {
  return a == b || (a > b ? a - b : b - a) <= tol;
}
// a smaller than b by more than tol.
inline bool lt(double a, double b, double tol = comparison_tolerance) {
  return a + tol < b;
}
// a not larger than b by tol or more.
inline bool le(double a, double b, double tol = comparison_tolerance) {
  return a - tol < b;
}
// The float forms (the arguments widened). Written as constrained templates so that mixed and
// integer arguments go to the double forms instead of being ambiguous.
template <std::same_as<float> F> bool eq(F a, F b, double tol = comparison_tolerance) {
  return eq(double(a), double(b), tol);
}
template <std::same_as<float> F> bool lt(F a, F b, double tol = comparison_tolerance) {
  return lt(double(a), double(b), tol);
}
template <std::same_as<float> F> bool le(F a, F b, double tol = comparison_tolerance) {
  return le(double(a), double(b), tol);
}
bool eq(const char* a, const char* b);   // as strcmp
bool eq(const String& a, const char* b); // as String's operator==

// x to the integer power n; a negative n is an error for ints (gives 0), the reciprocal for reals.
int pow_int(int x, int n);
float pow_int(float x, int n);
double pow_int(double x, int n);
// base to the real power with shortcuts; a negative base to a non-integral power gives 0.
double pow_eff(double base, double power);

// The regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x).
double gammap(double a, double x);
double gammaq(double a, double x);
double gammln(double a); // ln Gamma(a) (Lanczos, six terms)

String convertToLower(const String& s);
String convertToUpper(const String& s);
// Removes leading and trailing white space of a NUL-terminated buffer in place.
void stripString(char* buf);
// False when name is empty or holds a newline, tab, [, ], {, }, ( or ) (a blank is a letter of
// a file name as any other).
bool okFilename(const String& name);
// Body of routines of an absent external package: a fatal error.
void externalpackmsg(void*, ...);
