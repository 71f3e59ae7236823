// Reading the number in a solver name such as "GMRES(12)" or "Symmlq(0.5)": the text after the
// first '(' is read as a number by a string input stream, which reports a failed read.
#pragma once

#include "bt/Is.h"
#include "bt/String.h"
#include "bt/bt1/Is_String.h"

namespace qv::solvername {

template <class Number> Number readAfterParen(const String& name) {
  const int open = name.search(0, '(');
  Number value{};
  if (open < 0)
    return value; // the caller reports the missing number
  Is is(new Is_String(name.after(open)));
  is >> value;
  return value;
}

} // namespace qv::solvername
