// Fuzz target: the text forms of the sets (sets of numbers with ranges, sets of words) and of
// intervals.
#include <cstddef>
#include <cstdint>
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
