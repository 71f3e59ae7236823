// qvTypeName: the name of a type as the compiler spells it ("GridFE", "VecSimple<double>"), read
// from a function signature text; the handles' reports name their type with it.
#pragma once
#include <string_view>

namespace qv_detail {
// The type bound to T in a signature text ("... [with T = X; ...]" or "... [T = X]").
constexpr std::string_view typeInSignature(std::string_view signature) {
  const std::size_t b = signature.find("T = ") + 4;
  const std::size_t e = signature.find_first_of(";]", b);
  return signature.substr(b, e - b);
}
} // namespace qv_detail

template <class T> constexpr std::string_view qvTypeName() {
  return qv_detail::typeInSignature(__PRETTY_FUNCTION__);
}
