// CastCounter: the call counter of a block-access routine that hands out a block as its concrete
// class. From the 5001st call on every call warns that the caller should keep a reference.
#pragma once

#include "bt/Errors.h"
#include "bt/initQuvera.h"

namespace qv::ds {

inline constexpr int cast_call_limit = 5000;

// Counts one call of the routine named by location; the later revision keeps no count.
inline void countCastCall(long long& calls, const char* location) {
  if (laterRevision())
    return;
  if (++calls > cast_call_limit)
    warningFP(location,
              "This cast-routine is called more than %d times, use a local reference\n, "
              "initialize it with this function - that is more efficient!",
              cast_call_limit);
}

} // namespace qv::ds
