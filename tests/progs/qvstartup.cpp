// qvstartup: starts the library the way a program does (initQuvera with its own command line),
// then shows the run settings that start-up chose and writes a small vector in the library's
// vector format. Tests run it in a scratch directory; `make demo` runs it while the main
// program does not exist. With QVSTARTUP_TEMPORARY=1 in the environment the run is temporary;
// with QVSTARTUP_DEFERRED=1 the case files are put off, the folder's files are shown, a file
// named by QVSTARTUP_BEFORE_OPEN (if set) is written, and then the case files are opened.
#include <dirent.h>
#include <sys/stat.h>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "templates/VecSimple.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The regular files below folder, named from it (prefix, then the path below it).
static void listFiles(const std::string& folder, const std::string& prefix,
                      std::vector<std::string>& out) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr)
    return;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st;
    if (lstat((folder + "/" + name).c_str(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode))
      listFiles(folder + "/" + name, prefix + name + "/", out);
    else if (S_ISREG(st.st_mode))
      out.push_back(prefix + name);
  }
  closedir(d);
}

int main(int argc, char** argv) {
  const char* temporary = std::getenv("QVSTARTUP_TEMPORARY");
  const char* deferred = std::getenv("QVSTARTUP_DEFERRED");
  const bool defer = deferred != nullptr && std::strcmp(deferred, "1") == 0;
  deferCaseFiles(defer);
  initQuvera(argc, argv, temporary != nullptr && std::strcmp(temporary, "1") == 0);
  if (defer) {
    // what the folder holds before the case files are opened
    std::vector<std::string> files;
    listFiles(".", "", files);
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& f : files)
      list += (list.empty() ? "" : " ") + f;
    s_o << "\nBefore the case files are opened:\n";
    s_o << "  pending casedir = " << casedir << "\n";
    s_o << "  pending files = " << list.c_str() << "\n";
    // A file put in the way of the case directory before it is entered.
    if (const char* inTheWay = std::getenv("QVSTARTUP_BEFORE_OPEN")) {
      Os file(inTheWay, NEWFILE);
      file << "in the way";
    }
    openCaseFiles();
  }

  // The file list made unreadable after start-up wrote it, then a line added to it.
  if (std::getenv("QVSTARTUP_LIST_MODE")) {
    chmod((casename_orig + ".files").c_str(), 0200);
    appendToFileList("added - a line after start-up\n\n");
  }

  s_o << "\nRun settings after start-up:\n";
  s_o << "  casename = " << casename << "\n";
  s_o << "  casename_orig = " << casename_orig << "\n";
  s_o << "  casedir = " << casedir << "\n";
  s_o << "  logfile_name = " << logfile_name << "\n";
  s_o << "  verbose = " << verbose << "\n";
  s_o << "  exceptions = " << exceptions << "\n";
  s_o << "  comparison_tolerance = " << oform("%g", comparison_tolerance) << "\n";
  s_o << "  allocreport = " << oform("%g", VecSimplest_int::report_ifgt) << "\n";
  s_o << "  warnings = " << (warning_state ? 1 : 0) << "\n";
  s_o << "  advice = " << advice << "\n";
  s_o << "  nographics = " << nographics << "\n";
  s_o << "  nounix = " << nounix << "\n";
  s_o << "  nomenudump = " << nomenudump << "\n";
  s_o << "  noreport = " << noreport << "\n";
  s_o << "  nodump = " << nodump << "\n";
  s_o << "  working directory = " << OpSysUtil::getCurrWorkDir() << "\n";

  VecSimple_double x(3);
  x(1) = 1.5;
  x(2) = 2;
  x(3) = -3;
  s_o << "\nA vector in the library's vector format:";
  x.print(s_o, "x", 2);
  s_o << "\nThe run's files are listed in " << casename_orig << ".files; its log is "
      << logfile_name << ".\n";
  s_o->flush();
  return 0;
}
