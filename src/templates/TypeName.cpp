#include "templates/TypeName.h"
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <string>

namespace {
// A copy of the text that lives until the end of the run (the caller keeps the pointer).
const char* keptCopy(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
} // namespace

const char* qv_detail::demangledName(const std::type_info& t) {
  int status = 0;
  char* text = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  const char* name = keptCopy((status == 0 && text) ? text : t.name());
  std::free(text);
  return name;
}

const char* qv_detail::composedName(const char* prefix, const char* name, const char* suffix) {
  return keptCopy(std::string(prefix) + name + suffix);
}
