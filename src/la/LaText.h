// Text-form helpers shared by the dense vector and the matrices: the default real format of their
// prints and the opening and closing of Matlab scripts.
#pragma once

#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"

namespace qv::la {

// The report of an operation a storage does not provide.
inline constexpr const char* notProvided = "Sorry, this functionality is not implemented";

// Runs print() with the real format "%13e" when the stream's real format has no field width.
template <class F> void printWithDefaultRealFormat(Os& os, F&& print) {
  const bool set = os->getFormatWidth(0.0) == 0;
  if (set)
    os->setRealFormat("%13e");
  print();
  if (set)
    os->resetRealFormat();
}

// A new Matlab script in ASCII with reals as "%12.10g", its datatype line written.
inline Os openMatlabScript(const char* file) {
  Os os(aform("FILE=%s", file));
  os->setFormat(ASCII);
  os->setRealFormat("%12.10g");
  os << "datatype = 'real';\n\n";
  return os;
}

inline void closeMatlabScript(Os& os) {
  os->resetFormat();
  os->resetRealFormat();
  os->flush();
}

// A Matlab script opened for reading, past its datatype word; datatypeRead tells whether that
// word could be read (nothing is reported when it cannot).
inline Is openMatlabInput(const char* file, bool& datatypeRead) {
  Is is(aform("FILE=%s", file));
  String word;
  is->ignore('=');
  datatypeRead = is->get(word);
  return is;
}

} // namespace qv::la
