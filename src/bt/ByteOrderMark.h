// ByteOrderMark: the UTF-8 byte-order mark that some editors put at the start of a text file. It
// is no text: the readers of the files a user gives (a case file, a file a "FILE=" text names, a
// mesher's input) pass over it where the file begins.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace byte_order_mark {

// The number of bytes of the mark that text begins with: 3, or 0 when it begins with none.
std::size_t length(std::string_view text);
// Takes the mark when the input at the stream's position begins with it; any other input stays
// where it was (the stream goes back, as a file's does).
void skip(std::istream& in);

} // namespace byte_order_mark
