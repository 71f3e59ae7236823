// vformat, vformatAppend: the text of a printf format and an argument list as a std::string
// (the reporters compose their messages with them).
#pragma once
#include "bt/Format.h"
#include <cstdarg>
#include <string>

// The text of a format and an argument list, appended to out.
void vformatAppend(std::string& out, const char* format, va_list args) QV_PRINTF(2, 0);
std::string vformat(const char* format, va_list args) QV_PRINTF(1, 0);
