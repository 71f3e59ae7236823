#include "gen/StoredValues.h"

#include <bit>
#include <cstdint>

#include "bt/Errors.h"
#include "bt/Is.h"

namespace {
// A quiet NaN with a payload of its own: an entry that still holds it was never read.
constexpr std::uint64_t unreadBits = 0x7ff8'5eed'0000'0001ULL;

// The count announced by a header "[N]" at the read position (-1 without a header); the read
// position is left where it was.
int announcedCount(Is& is) {
  const long start = is->getPosition();
  is->setFormat(ASCII);
  is->eat(" \n\r\t");
  char c = 0;
  int count = -1;
  if (is->get(c) && c == '[' && !is->get(count))
    count = -1;
  is->setPosition(start);
  return count;
}

void refuseCount(int found, int n, const char* where) {
  errorFP(where, "the stored data hold %d values, but the field has %d; nothing was loaded", found,
          n);
}
} // namespace

bool loadStoredValues(Is& is, VecSimple_double& target, const char* where) {
  const int n = target.size();
  // A header that announces another count is refused before anything is read or allocated.
  const int announced = announcedCount(is);
  if (announced >= 0 && announced != n) {
    refuseCount(announced, n, where);
    return false;
  }
  VecSimple_double read(n);
  if (n > 0)
    read(n) = std::bit_cast<double>(unreadBits);
  read.scan(is);
  if (read.size() != n) {
    refuseCount(read.size(), n, where);
    return false;
  }
  if (n > 0 && std::bit_cast<std::uint64_t>(read(n)) == unreadBits) {
    errorFP(where, "the stored data end before the last of %d values; nothing was loaded", n);
    return false;
  }
  for (int i = 1; i <= n; ++i)
    target(i) = read(i);
  return true;
}
