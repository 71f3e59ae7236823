// QV_ASSERT: checks of conditions the code relies on (array indices in range) that are compiled
// into the checking build (QV_CHECKS defined; the sanitizer build defines it) and out of the
// plain one, where they cost nothing. A failed check is a fatal error at its file and line.
//
//   QV_ASSERT(i >= 1 && i <= n);
//   QV_ASSERT(i >= 1 && i <= n, "index %d outside [1,%d]", i, n);
#pragma once

#ifndef QV_PRINTF
#define QV_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#endif

namespace qv_detail {
// fatalerrorFP at "QV_ASSERT": "<file>:<line>: <condition> fails" and the optional message;
// the run is aborted when the reporter returns.
[[noreturn, gnu::cold]] void assertFailed(const char* condition, const char* file, int line);
[[noreturn, gnu::cold]] void assertFailed(const char* condition, const char* file, int line,
                                          const char* format, ...) QV_PRINTF(4, 5);
} // namespace qv_detail

#ifdef QV_CHECKS
#define QV_ASSERT(condition, ...)                                                                  \
  do {                                                                                             \
    if (!(condition)) [[unlikely]]                                                                 \
      qv_detail::assertFailed(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__);          \
  } while (0)
#else
#define QV_ASSERT(condition, ...)                                                                  \
  do {                                                                                             \
  } while (0)
#endif
