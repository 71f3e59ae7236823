/*
 * Ends the run after a QV_ASSERT condition has failed. Both assertFailed overloads lead to one
 * function that never returns, the longer one after formatting its message. A single flag for the
 * whole process, off at the start, picks the ending: text on standard error and an abort, or a
 * report through fatalerrorFP.
 */
#include "bt/QvAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssertMode.h"
#include "bt/VFormat.h"

namespace qv_detail {
namespace {
bool aborts = false;

[[noreturn]] void fail(const char* condition, const char* file, int line, const std::string& why) {
  const std::string path(file);
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  const std::string name = path.substr(path.find_last_of('/') + 1); // without its directory
  if (aborts) {
    std::fprintf(stderr, "QV_ASSERT: %s:%d: %s fails%s%s\n", name.c_str(), line, condition,
                 why.empty() ? "" : ": ", why.c_str());
    std::fflush(stderr);
    std::abort();
  }
  fatalerrorFP("QV_ASSERT", "%s:%d: %s fails%s%s", name.c_str(), line, condition,
               why.empty() ? "" : ": ", why.c_str());
  std::abort(); // a reporter that returns cannot let the run go on
}
} // namespace

void setAssertAborts(bool on) {
  aborts = on;
}
bool assertAborts() {
  return aborts;
}

void assertFailed(const char* condition, const char* file, int line) {
  fail(condition, file, line, std::string());
}

void assertFailed(const char* condition, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string why = vformat(format, args);
  va_end(args);
  fail(condition, file, line, why);
}
} // namespace qv_detail
