/*
 * Forwards file descriptions to the library and collects a writer's whole text before one output
 * and flush.
 */
#include "menu/MenuSystem/MenuFiles.h"

#include <sstream>

#include "bt/Os.h"

void menuDescribeFile(const String& pattern, const String& description) {
  Os::describeFile(pattern, description);
}

void writeToOs(Os os, const std::function<void(std::ostream&)>& write) {
  std::ostringstream text;
  write(text);
  os << text.str().c_str();
  os->flush();
}
