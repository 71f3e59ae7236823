// Helpers of the stream tests: a scratch directory that the test works in, and file contents
// as bytes or as hex text.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qvtest {

// Creates a fresh directory and makes it the working directory while it lives.
class ScratchDir
{
public:
  ScratchDir()
  {
    char pattern[] = "/tmp/qv4_streamsXXXXXX";
    path = mkdtemp(pattern);
    old = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~ScratchDir()
  {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path, old;
};

inline std::string readBytes(const std::string& name)
{
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void writeBytes(const std::string& name, const std::string& bytes)
{
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}

// Upper-case hex, two digits a byte, no separators.
inline std::string hex(const std::string& bytes)
{
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// A hex fixture: the hex digits of the file, white space ignored.
inline std::string hexFixture(const std::string& path)
{
  std::string out;
  for (char c : readBytes(path))
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

}  // namespace qvtest
