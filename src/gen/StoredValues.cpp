#include "gen/StoredValues.h"

#include <bit>
#include <cstdint>

#include "bt/Errors.h"
#include "bt/Is.h"

namespace {
// A quiet NaN with a payload of its own: an entry that still holds it was never read.
constexpr std::uint64_t unreadBits = 0x7ff8'5eed'0000'0001ULL;
} // namespace

bool loadStoredValues(Is& is, VecSimple_double& target, const char* where) {
  const int n = target.size();
  VecSimple_double read(n);
  if (n > 0)
    read(n) = std::bit_cast<double>(unreadBits);
  read.scan(is);
  if (read.size() != n) {
    errorFP(where, "the stored data hold %d values, but the field has %d; nothing was loaded",
            read.size(), n);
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
