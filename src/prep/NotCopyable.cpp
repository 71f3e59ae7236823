/*
 * Builds the report's location from the class name given, so "Mesh" yields "Mesh::operator=", and
 * passes it on to fatalerrorFP.
 */
#include "prep/NotCopyable.h"

#include "bt/Errors.h"
#include "bt/Format.h"

namespace prep_reports {

void copyConstructor(const char* cls) {
  fatalerrorFP(aform("%s::copy-constructor", cls).c_str(),
               "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some "
               "function?");
}

void assignment(const char* cls) {
  fatalerrorFP(aform("%s::operator=", cls).c_str(), "Not impl.");
}

} // namespace prep_reports
