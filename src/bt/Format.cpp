/*
 * Expands printf-style formats into strings and supplies powers, incomplete gamma functions and
 * small text helpers. The formatters rest on vformatAppend and differ in how long the result
 * lives: a returned object, a slot that is reused, or a heap block kept for good. Numeric
 * functions report bad input or missing convergence through errorFP; since that call can return,
 * they still deliver a value.
 */
#include "bt/Format.h"
#include "bt/Errors.h"
#include "bt/Gamm.h"
#include "bt/VFormat.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

double comparison_tolerance = 1e-6;

// ---------------------------------------------------------------- formatting

void vformatAppend(std::string& out, const char* format, va_list args) {
  char small[256];
  va_list copy;
  // vsnprintf uses up its va_list, so the measuring pass works on a copy and args stays fresh for
  // the second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0)
    return;
  // n leaves out the terminator, so 255 characters still fit and 256 take the long path.
  if (std::size_t(n) < sizeof small) {
    out.append(small, std::size_t(n));
    return;
  }
  const std::size_t old = out.size();
  // The extra byte holds the terminator and is cut off afterwards: with 10 characters present and
  // n = 300, the size goes to 311, then 310. No argument may point into out, because resizing can
  // move its storage.
  out.resize(old + std::size_t(n) + 1);
  std::vsnprintf(out.data() + old, std::size_t(n) + 1, format, args);
  out.resize(old + std::size_t(n));
}

std::string vformat(const char* format, va_list args) {
  std::string s;
  vformatAppend(s, format, args);
  return s;
}

String aform(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string s = vformat(format, ap);
  va_end(ap);
  return String(s.c_str());
}

char* oform(const char* format, ...) {
  // Eight slots used in turn; a slot grows to whatever length it must hold.
  static std::string slots[8];
  static int counter = 0;
  // Runs 1, 2, up to 7, then 0 and 1 again, so a returned pointer keeps its text until the eighth
  // later call reuses the slot.
  counter = counter == 7 ? 0 : counter + 1;
  std::string& slot = slots[counter];
  slot.clear();
  va_list ap;
  va_start(ap, format);
  vformatAppend(slot, format, ap);
  va_end(ap);
  return slot.data();
}

char* eform(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string s = vformat(format, ap);
  va_end(ap);
  char* text = new char[s.size() + 1];
  std::memcpy(text, s.c_str(), s.size() + 1);
  // The call sites hand the text to a reporter and never free it; keeping the address here
  // keeps it reachable for leak checkers. Nothing is ever freed through this list.
  static std::vector<char*>* handed_out = new std::vector<char*>;
  handed_out->push_back(text);
  return text;
}

// ---------------------------------------------------------------- comparisons

bool eq(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}
bool eq(const String& a, const char* b) {
  return a == b;
}

// ---------------------------------------------------------------- powers

namespace {
// Works with the size of n and drops its sign; powReal handles negative powers. An n of 0 gives 1
// even for x = 0.
template <class T> T powProduct(T x, int n) {
  switch (n) {
  case 0:
    return T(1);
  case 1:
    return x;
  case 2:
    return x * x;
  case 3:
    return x * x * x;
  default:
    break;
  }
  T p = T(1);
  for (int i = n < 0 ? -n : n; i > 0; --i)
    p *= x;
  return p;
}
// Inverts once at the end: x = 2, n = -3 gives 1 / 8 = 0.125.
template <class T> T powReal(T x, int n) {
  const T p = powProduct(x, n < 0 ? -n : n);
  return n < 0 ? T(1) / p : p;
}
} // namespace

int pow_int(int x, int n) {
  if (n < 0) {
    errorFP("pow_int(int,int)", "cannot handle negative power %d since the return value is an int!",
            n);
    return 0;
  }
  return powProduct(x, n);
}
float pow_int(float x, int n) {
  return powReal(x, n);
}
double pow_int(double x, int n) {
  return powReal(x, n);
}

double pow_eff(double base, double power) {
  if (power == 2.0)
    return base * base;
  if (power == 1.0)
    return base;
  // Tested before the zero base, so 0 to the power 0 gives 1, while 0 to a negative power reaches
  // the next test and gives 0.
  if (std::fabs(power) < 1e-15)
    return 1.0;
  if (base == 0.0)
    return 0.0;
  // The range check must precede the cast, since converting an out-of-range double to int is
  // undefined; a NaN power fails it too. Power -2.0 passes and becomes pow_int(base, -2).
  if (std::fabs(power) < 2147483647.0 && power == double(int(power))) {
    const int n = int(power);
    if (n == 3)
      return base * base * base;
    if (n == 4) {
      const double b2 = base * base;
      return b2 * b2;
    }
    return pow_int(base, n);
  }
  // A negative base with a fractional power has no real result; 0 is returned where std::pow would
  // give NaN.
  return base < 0.0 ? 0.0 : std::pow(base, power);
}

// ---------------------------------------------------------------- incomplete gamma functions

double gammln(double a) {
  // Works with the logarithm because the gamma function overflows a double a little above a = 171.
  // Needs a > 0, which keeps the loop's divisors, a to a + 5, positive.
  static const double c[6] = {76.18009173,  -86.50532033,  24.01409822,
                              -1.231739516, 0.00120858003, -0.00000536382};
  const double y = a - 1.0;
  double tmp = y + 5.5;
  tmp -= (y + 0.5) * std::log(tmp);
  double s = 1.0, yy = y;
  for (double cj : c) {
    yy += 1.0;
    s += cj / yy;
  }
  return -tmp + std::log(2.50662827465 * s);
}

double gamm(double x) {
  return std::exp(gammln(x));
}

namespace {
const int max_it = 100;
const double eps = 1e-7;

// P(a, x) by its series (x < a + 1). Not converged: the error is reported, the partial sum used.
double gser(double a, double x) {
  if (x <= 0.0) {
    if (x < 0.0)
      errorFP("Functions::gser", "x less than 0");
    return 0.0;
  }
  // Each term is the previous one times x / ap. For a = 1, x = 0.5 the sum runs 1, 1.25, 1.2917
  // and on, until a term falls below eps times the sum.
  double sum = 1.0 / a, del = sum, ap = a;
  bool converged = false;
  for (int n = 1; n <= max_it; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * eps) {
      converged = true;
      break;
    }
  }
  if (!converged)
    errorFP("Functions::gser", "a is too large, or max_it too small");
  return sum * std::exp(-x + a * std::log(x) - gammln(a));
}

// Q(a, x) by its continued fraction (x >= a + 1). Not converged: reported, last value used.
double gcf(double a, double x) {
  double a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0, g = 0.0, gold = 0.0;
  bool converged = false;
  for (int n = 1; n <= max_it; ++n) {
    const double an = double(n), ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    // fac rescales the next round to keep the recurrence in range; a zero a1 skips this and
    // retains the old factor. For a = 1, x = 2 the first round gives a1 = 6, b1 = 3, g = 0.5.
    if (a1 != 0.0) {
      fac = 1.0 / a1;
      g = b1 * fac;
      if (std::fabs((g - gold) / g) < eps) {
        converged = true;
        break;
      }
      gold = g;
    }
  }
  if (!converged)
    errorFP("Functions::gcf", "a is too large, or max_it too small");
  return std::exp(-x + a * std::log(x) - gammln(a)) * g;
}
} // namespace

double gammap(double a, double x) {
  if (x < 0.0 || a <= 0.0)
    errorFP("Functions::gammp", "Invalid arguments");
  // The series converges quickly below a + 1, the continued fraction above it, and P + Q = 1 links
  // them. For a = 1, x = 2 the result is 1 - 0.1353 = 0.8647.
  if (x < a + 1.0)
    return gser(a, x);
  return 1.0 - gcf(a, x);
}

double gammaq(double a, double x) {
  if (x < 0.0 || a <= 0.0)
    errorFP("Functions::gammq", "Invalid arguments");
  if (x < a + 1.0)
    return 1.0 - gser(a, x);
  return gcf(a, x);
}

// ---------------------------------------------------------------- texts

String convertToLower(const String& s) {
  // The loop writes through the pointer, so it runs on a pureCopy and not on s. The cast is needed
  // because tolower is undefined for negative values other than EOF.
  String r = s.pureCopy();
  for (char* p = r.c_str(); *p; ++p)
    *p = char(std::tolower(static_cast<unsigned char>(*p)));
  return r;
}

String convertToUpper(const String& s) {
  String r = s.pureCopy();
  for (char* p = r.c_str(); *p; ++p)
    *p = char(std::toupper(static_cast<unsigned char>(*p)));
  return r;
}

void stripString(char* buf) {
  if (!buf)
    return;
  const int n = int(std::strlen(buf));
  int i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(buf[i])))
    ++i;
  // Stopping at i makes kept 0 when only white space is present (i = n, last = n - 1). For " a b "
  // the values are i = 1, last = 3, kept = 3.
  int last = n - 1;
  while (last >= i && std::isspace(static_cast<unsigned char>(buf[last])))
    --last;
  const int kept = last - i + 1; // 0 for a buffer of white space only
  // Source and target can overlap, which memcpy does not allow.
  std::memmove(buf, buf + i, std::size_t(kept));
  buf[kept] = '\0';
}

bool okFilename(const String& name) {
  if (name.empty())
    return false;
  // Judges the characters only, without looking at the disk; spaces and slashes pass.
  return std::strpbrk(name.c_str(), "\n\t[]{}()") == nullptr;
}

void externalpackmsg(void*, ...) {
  fatalerrorFP("externalpackmsg", "%s",
               "You have called a function that is supposed to be in\nan external (Fortran) "
               "package. This package is either\nabsent or disabled. The call to this function is "
               "coded\nusing the FORTRANname macro.");
}

// The f2c run time needs this symbol to link.
extern "C" void MAIN__() {}
