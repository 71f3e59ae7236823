/*
 * Words an answer for use in messages, taking the result ''' of string2file to mean no file was
 * named.
 */
#include "prep/AnswerName.h"

#include "bt/Format.h"
#include "bt/Is.h"

namespace prep_text {

std::string answerName(const String& answer, const char* text, const char* kind) {
  const String file = string2file(answer);
  if (file == "'''")
    return text;
  return aform("the %s file \"%s\"", kind, file.c_str()).c_str();
}

} // namespace prep_text
