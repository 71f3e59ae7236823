// QvException: the exception the reporters throw in the exception mode (bt/Errors.h) and that a
// captured fatal report ends with (bt/ReportCapture.h).
#pragma once
#include "bt/String.h"
#include <stdexcept>

// The exception thrown by errorFP and fatalerrorFP in the exception mode.
// what() gives the composed report (message).
class QvException : public std::runtime_error {
public:
  QvException(const String& location_, const String& message_, bool flag_ = false)
      : std::runtime_error(message_.c_str()), location(location_), message(message_), flag(flag_) {}
  String location; // the reporting class and function
  String message;  // the composed report, header included
  bool flag;
};
