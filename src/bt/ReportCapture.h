// ReportCapture: records every report instead of printing it while it lives. Errors and
// warnings then return at once, without the "Hit <CR>" prompt; fatal errors and usage texts are
// recorded and thrown as QvException (the run could not go on after them); errorFPret is
// recorded as well and returns without waiting.
#pragma once
#include "bt/Errors.h"
#include "bt/QvException.h"
#include <cstddef>
#include <string>
#include <vector>

class ReportCapture {
public:
  enum Kind { ERROR, FATAL, WARNING, USAGE, ERROR_RET };
  struct Report {
    Kind kind;
    std::string location;
    std::string text; // the formatted text, without header
  };
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;
  const std::vector<Report>& reports() const { return reports_; }
  std::size_t count(Kind k) const;
  bool empty() const { return reports_.empty(); }
  // The newest report; with none recorded, a report that names no location and says so, so that
  // a test comparing it fails on its comparison instead of reading past an empty list.
  const Report& last() const { return reports_.empty() ? none_ : reports_.back(); }
  void clear() { reports_.clear(); }

private:
  static void onError(const char*, const char*, ...);
  static void onFatal(const char*, const char*, ...);
  static void onWarning(const char*, const char*, ...);
  static void onUsage(const char*, const char*, ...);
  friend void errorFPret(const char*, const char*, ...);
  friend void endRun(int);
  void add(Kind k, const char* location, const char* text);
  static ReportCapture* active_;
  static inline const Report none_{ERROR, "", "(no report was recorded)"};
  std::vector<Report> reports_;
  ReporterFn saved_[4];
  ReportCapture* outer_;
};
