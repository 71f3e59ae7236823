// Test settings of the dataset and converter tests: an environment variable (QV_BINARY_FORMAT)
// for a scope, and the lines of a file.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace simrestest {

// The environment variable set to value (unset for null) while it lives; then as it was.
class EnvironmentForScope {
public:
  EnvironmentForScope(const char* variable, const char* value) : name(variable) {
    const char* old = std::getenv(variable);
    had = old != nullptr;
    if (had)
      saved = old;
    set(value);
  }
  ~EnvironmentForScope() { set(had ? saved.c_str() : nullptr); }
  EnvironmentForScope(const EnvironmentForScope&) = delete;
  EnvironmentForScope& operator=(const EnvironmentForScope&) = delete;

private:
  void set(const char* value) {
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  std::string name;
  bool had = false;
  std::string saved;
};

// QV_BINARY_FORMAT set to value (unset for null) while it lives.
class BinaryFormatForScope : public EnvironmentForScope {
public:
  explicit BinaryFormatForScope(const char* value)
      : EnvironmentForScope("QV_BINARY_FORMAT", value) {}
};

// The file's lines without their line ends.
inline std::vector<std::string> fileLines(const std::string& name) {
  return qvtest::lines(qvtest::readFile(name));
}

} // namespace simrestest
