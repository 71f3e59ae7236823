/*
 * Detects the UTF-8 mark and moves a stream past it.
 */
#include "bt/ByteOrderMark.h"

#include <istream>

namespace byte_order_mark {

namespace {
constexpr std::string_view mark = "\xEF\xBB\xBF";
}

std::size_t length(std::string_view text) {
  return text.starts_with(mark) ? mark.size() : 0;
}

void skip(std::istream& in) {
  // Without the cast a signed char 0xEF is -17, which peek never returns.
  if (in.peek() != static_cast<unsigned char>(mark[0]))
    return;
  const std::istream::pos_type at = in.tellg();
  char start[mark.size()] = {};
  in.read(start, static_cast<std::streamsize>(mark.size()));
  if (length(std::string_view(start, static_cast<std::size_t>(in.gcount()))) > 0)
    return;
  // A short read sets failbit, under which seekg would not move.
  in.clear();
  in.seekg(at);
}

} // namespace byte_order_mark
