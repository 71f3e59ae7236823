// Test settings of the dataset tests: QV_BINARY_FORMAT for a scope, and the lines of a file.
#pragma once

#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace simrestest {

// QV_BINARY_FORMAT set to value (unset for null) while it lives.
class BinaryFormatForScope {
public:
  explicit BinaryFormatForScope(const char* value) {
    const char* old = std::getenv("QV_BINARY_FORMAT");
    had = old != nullptr;
    if (had)
      saved = old;
    if (value)
      setenv("QV_BINARY_FORMAT", value, 1);
    else
      unsetenv("QV_BINARY_FORMAT");
  }
  ~BinaryFormatForScope() {
    if (had)
      setenv("QV_BINARY_FORMAT", saved.c_str(), 1);
    else
      unsetenv("QV_BINARY_FORMAT");
  }
  BinaryFormatForScope(const BinaryFormatForScope&) = delete;
  BinaryFormatForScope& operator=(const BinaryFormatForScope&) = delete;

private:
  bool had = false;
  std::string saved;
};

// The file's lines without their line ends.
inline std::vector<std::string> fileLines(const std::string& name) {
  return qvtest::lines(qvtest::readFile(name));
}

} // namespace simrestest
