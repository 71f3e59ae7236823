// Fuzz target: the text forms of the sets (sets of numbers with ranges, sets of words) and of
// intervals; a number set read again under a bound at its members, and one below.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "bt/Sets.h"
#include "templates/Interval.h"
#include "templates/SetOfNo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run([&] {
    Is is = qvfuzz::textStream(text);
    Os os(String(""));
    switch (data[0] % 5) {
    case 0: {
      SetOfNo_double s;
      is >> s;
      os << s;
      // Read again with the bound at its members the text gives the same members; with the
      // bound one lower it is stopped at the bound, holding fewer.
      const int n = s.getNoMembers();
      if (n > SetOfNo_double::maxScanMembers)
        std::abort();
      if (n < SetOfNo_double::maxScanMembers) {
        SetOfNo_double t(1);
        if (!t.scanAtMost(qvfuzz::textStream(text), '\0', ' ', ';', n) || t.getNoMembers() != n)
          std::abort();
        for (int i = 1; i <= n; ++i)
          if (!(t(i) == s(i) || (t(i) != t(i) && s(i) != s(i))))
            std::abort();
      }
      // The text read whole: what it reads is what scan reads, unless a fault stopped both.
      SetOfNo_double w(1);
      if (w.scanText(text.c_str()) && w.getNoMembers() != n)
        std::abort();
      os << w;
      if (n > 0) {
        SetOfNo_double u(1);
        if (u.scanAtMost(qvfuzz::textStream(text), '\0', ' ', ';', n - 1) || u.getNoMembers() >= n)
          std::abort();
      }
      break;
    }
    case 1: {
      SetOfNo_int s;
      s.scan(is, '[', ',', ']');
      os << s;
      break;
    }
    case 2: {
      SetSimplest_String s(16);
      s.scan(is, '{', ',', '}');
      break;
    }
    case 3: {
      Interval_double i;
      is >> i;
      os << i;
      break;
    }
    default: {
      SetDistinct_int s;
      s.scan(is, '(', ' ', ')');
      break;
    }
    }
  });
}
