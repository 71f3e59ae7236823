// What a refusal names the text of a preprocessor's answer: the file an answer "FILE=name"
// names, or the text itself.
#pragma once

#include <string>

#include "bt/String.h"

namespace prep_text {

// "the <kind> file "name"" for an answer naming a file with "FILE=", else text ("the geometry
// text").
std::string answerName(const String& answer, const char* text, const char* kind);

} // namespace prep_text
