// ErrorTally: the counting error reporter.
#include "simres/ErrorTally.h"

#include <cstdarg>
#include <string>

#include "bt/VFormat.h"

ErrorTally* ErrorTally::active = nullptr;

ErrorTally::ErrorTally() : previous(errorFPcf), outer(active) {
  active = this;
  errorFPcf = &tally;
}

ErrorTally::~ErrorTally() {
  errorFPcf = previous;
  active = outer;
}

void ErrorTally::tally(const char* location, const char* format, ...) {
  std::va_list ap;
  va_start(ap, format);
  const std::string text = vformat(format, ap);
  va_end(ap);
  ErrorTally* self = active;
  ++self->count;
  // The reporter it replaced is the outer tally's when that was the active one; a report that
  // throws (the exception mode) leaves this tally active again.
  struct Restore {
    ErrorTally* self;
    ~Restore() { active = self; }
  } restore{self};
  active = self->outer;
  self->previous(location, "%s", text.c_str());
}
