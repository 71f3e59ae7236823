// MenuNumber: the number a menu item's answer holds, read whole through the text primitive: one
// whole number for an integer item, one number for a real item, with blanks around it and
// nothing else ("300", " 300 ", "+1", "1e-4"; not "3OO", "1,5", "1.0e-3 5", nor "1.5" where a
// whole number belongs).
#pragma once
#include <string>

namespace menunumber {

// The answer of the item read whole as a number of the kind of value; false, value unchanged,
// after the report at where "<lead>the answer "3OO" of "max iterations" is refused: it must be
// a whole number, found "3OO"" (or found what follows the number, or nothing).
bool read(const std::string& item, const std::string& answer, int& value, const char* where,
          const std::string& lead = "");
bool read(const std::string& item, const std::string& answer, double& value, const char* where,
          const std::string& lead = "");

} // namespace menunumber
