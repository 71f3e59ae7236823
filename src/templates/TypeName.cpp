#include "templates/TypeName.h"
#include <cstdlib>
#include <cxxabi.h>

std::string qv_detail::demangledName(const std::type_info& t) {
  int status = 0;
  char* text = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && text) ? text : t.name();
  std::free(text);
  return name;
}
