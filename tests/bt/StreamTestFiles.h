// Helpers of the stream tests: file contents as hex text (the scratch directory and the byte
// readers come from TestSupport.h).
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

#include "TestSupport.h"

namespace qvtest {

// Upper-case hex, two digits a byte, no separators.
inline std::string hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// A hex fixture: the hex digits of the file, white space ignored.
inline std::string hexFixture(const std::string& path) {
  std::string out;
  for (char c : readFile(path))
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += c;
  return out;
}

} // namespace qvtest
