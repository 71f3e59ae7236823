// Helpers of the menu-system tests: a temporary working directory, captured menu output
// and reports, a fake command line, and a menu fed from a text of commands.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

namespace menutest {

// Enters a fresh temporary directory for the lifetime of the object; resets the run
// settings the menu system changes.
class TempDir {
public:
  TempDir() : dir_(scratch_.path.string()) {
    casename = "DIDIVUTION";
    casename_orig = "DIDIVUTION";
    logfile_name = "DIDIVUTION.qv";
    noreport = 0;
    nomenudump = 0;
    nounix = 0;
  }
  const std::string& path() const { return dir_; }

private:
  qvtest::ScratchDir scratch_{"qvmenu"};
  std::string dir_;
};

// Collects what the menu writes to standard output.
class MenuOut {
public:
  MenuOut() { menutext::setOut(&os_); }
  ~MenuOut() { menutext::setOut(nullptr); }
  std::string text() const { return os_.str(); }
  void clear() { os_.str(""); }

private:
  std::ostringstream os_;
};

// A program command line stored as the run's arguments while the object lives.
class CommandLine {
public:
  explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
    for (auto& w : words_)
      ptrs_.push_back(w.data());
    ptrs_.push_back(nullptr);
    saved_argc_ = cl_argc;
    saved_argv_ = cl_argv;
    cl_argc = static_cast<int>(words_.size());
    cl_argv = ptrs_.data();
  }
  ~CommandLine() {
    cl_argc = saved_argc_;
    cl_argv = saved_argv_;
  }
  int argc() const { return static_cast<int>(words_.size()); }
  const char* const* argv() const { return ptrs_.data(); }

private:
  std::vector<std::string> words_;
  std::vector<char*> ptrs_;
  int saved_argc_;
  char** saved_argv_;
};

using qvtest::readFile;
using qvtest::writeFile;

// Runs the command language of the top level on a text (not interactive).
inline void feed(MenuSystem& menu, const std::string& commands) {
  std::istringstream is(commands);
  MenuStreamInput in(is, false);
  menu.promptStream(in);
}

inline bool hasReport(const ReportCapture& cap, ReportCapture::Kind kind,
                      const std::string& location, const std::string& part = "") {
  for (const auto& r : cap.reports())
    if (r.kind == kind && r.location == location && r.text.find(part) != std::string::npos)
      return true;
  return false;
}

} // namespace menutest
