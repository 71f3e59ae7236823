// Reading the number in a solver name such as "GMRES(12)" or "Symmlq(0.5)": the text after the
// first '(' is read as a number by a string input stream, which reports a failed read.
#pragma once

#include "bt/Is.h"
#include "bt/String.h"
#include "bt/bt1/Is_String.h"

namespace qv::solvername {

template <class Number> Number readAfterParen(const String& name) {
  const int open = name.search(0, '(');
  Is is(new Is_String(open >= 0 ? name.after(open) : name));
  Number value{};
  is >> value;
  return value;
}

} // namespace qv::solvername
