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
#include "bt/ReportCapture.h"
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

using qvtest::CommandLine;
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
