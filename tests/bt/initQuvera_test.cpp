#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/RealizationName.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FullDevice.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string fixtures = QV_TEST_DATA_DIR "/bt/data/initQuvera/";
const std::string program = QV_TEST_PROGS_DIR "/qvstartup";

using qvtest::lines;
using qvtest::readFile;
using qvtest::writeFile;
std::string startFixture(const char* name) {
  return readFile(fixtures + name);
}
std::string hostName() {
  char buf[256] = {};
  gethostname(buf, sizeof buf - 1);
  return buf;
}

// A scratch tree: root/run is where the program runs, root/users/home serves as its home
// directory.
struct Sandbox {
  qvtest::ScratchDir dir{"qvstartup", false};
  fs::path root = dir.path, run = root / "run", home = root / "users" / "home";
  Sandbox() {
    fs::create_directories(run);
    fs::create_directories(home);
  }
};

struct Result {
  int status = -1;
  std::string out;                             // standard output of the run
  std::map<std::string, std::string> settings; // the "  key = value" lines it prints
};

// Runs qvstartup with the words in dir, with standard input empty (a reported error prompts
// and goes on) and HOME pointing into the sandbox.
// With user given (not 0, the test runs as root), the program runs as that user, its copy prog.
Result runStartup(const Sandbox& box, const std::vector<std::string>& words, bool temporary = false,
                  bool deferred = false, unsigned user = 0, const std::string& prog = program) {
  const fs::path outFile = box.root / "stdout.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(box.run.c_str()) != 0)
      _exit(120);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
      _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("HOME", box.home.c_str(), 1);
    unsetenv("MACHINE_TYPE");
    unsetenv("QVR");
    if (temporary)
      setenv("QVSTARTUP_TEMPORARY", "1", 1);
    else
      unsetenv("QVSTARTUP_TEMPORARY");
    if (deferred)
      setenv("QVSTARTUP_DEFERRED", "1", 1);
    else
      unsetenv("QVSTARTUP_DEFERRED");
    std::vector<char*> argv{const_cast<char*>(prog.c_str())};
    for (const std::string& w : words)
      argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
      _exit(123);
    execv(prog.c_str(), argv.data());
    _exit(122);
  }
  Result r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(outFile);
  for (const std::string& l : lines(r.out)) {
    const auto eqPos = l.find(" = ");
    if (l.rfind("  ", 0) == 0 && eqPos != std::string::npos)
      r.settings[l.substr(2, eqPos - 2)] = l.substr(eqPos + 3);
  }
  return r;
}

// How often text occurs in s.
int count(const std::string& s, const std::string& text) {
  int n = 0;
  for (std::size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + text.size()))
    ++n;
  return n;
}

// The run stopped with status 1, the last line of its output naming the error (its place first).
void expectStoppedBy(const Result& r, const std::string& error) {
  EXPECT_EQ(r.status, 1) << r.out;
  const std::vector<std::string> all = lines(r.out);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().rfind("qvstartup: stopped by the error at " + error, 0), 0u) << all.back();
}

bool executableByAll(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && (st.st_mode & 0111) == 0111;
}

} // namespace

// Start-up as a table of command lines: the files a run leaves and the texts it writes.
TEST(InitQuvera, CommandLinesAgainstTheFilesAndTexts) {
  struct Case {
    std::vector<std::string> words;
    std::string dir;                 // where the case files appear (relative to run)
    std::string casename;            // stem of the case files
    std::string filesFixture;        // expected file list
    std::string makegraphicsFixture; // expected ".makegraphics" ("" = no scripts)
    std::map<std::string, std::string> settings;
    std::string printed; // a text that standard output must hold
  } cases[] = {
      {{}, ".", "DIDIVUTION", "default.files", "", {{"casedir", "."}, {"nounix", "0"}}, ""},
      {{"--casename", "heat"}, ".", "heat", "heat.files", "", {{"logfile_name", "heat.qv"}}, ""},
      {{"--nounix", "--nodump"},
       ".",
       "DIDIVUTION",
       "nounix_nodump.files",
       "nounix_nodump.makegraphics",
       {{"nounix", "1"}, {"nodump", "1"}, {"nographics", "1"}},
       "--nodump implies --nographics as well. --nounix is also recommended."},
      {{"+nographics", "+verbose", "2", "--exceptions", "user", "--tolerance", "0.25"},
       ".",
       "DIDIVUTION",
       "nographics.files",
       "nographics.makegraphics",
       {{"verbose", "2"}, {"exceptions", "0"}, {"comparison_tolerance", "0.25"}},
       ""},
      {{"--exceptions", "USER", "--allocreport", "12.5", "--advice", "+nowarnings", "--nodump"},
       ".",
       "DIDIVUTION",
       "nographics.files",
       "nographics.makegraphics",
       {{"exceptions", "1"}, {"allocreport", "12.5"}, {"advice", "1"}, {"warnings", "0"}},
       ""},
      {{"--nomenudump", "+noreport", "-5"},
       ".",
       "DIDIVUTION",
       "default.files",
       "",
       {{"nomenudump", "1"}, {"noreport", "1"}},
       ""},
  };
  const std::string host = hostName();
  for (const Case& c : cases) {
    Sandbox box;
    const Result r = runStartup(box, c.words);
    std::string shown;
    for (const std::string& w : c.words)
      shown += w + " ";
    SCOPED_TRACE(shown);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind(startFixture("banner.txt"), 0), 0u) << r.out;
    const fs::path dir = box.run / c.dir;
    EXPECT_EQ(readFile(dir / (c.casename + ".files")), startFixture(c.filesFixture.c_str()));
    const fs::path unixScript = dir / (c.casename + ".unix");
    const fs::path graphics = dir / (c.casename + ".makegraphics");
    const bool unixExpected = c.settings.count("nounix") && c.settings.at("nounix") == "1";
    EXPECT_EQ(fs::exists(unixScript), unixExpected);
    if (unixExpected) {
      EXPECT_EQ(readFile(unixScript), startFixture("DIDIVUTION.unix"));
      EXPECT_TRUE(executableByAll(unixScript));
    }
    EXPECT_EQ(fs::exists(graphics), !c.makegraphicsFixture.empty());
    if (!c.makegraphicsFixture.empty()) {
      EXPECT_EQ(readFile(graphics), startFixture(c.makegraphicsFixture.c_str()));
      EXPECT_TRUE(executableByAll(graphics));
    }
    const std::vector<std::string> log = lines(readFile(dir / (c.casename + ".qv")));
    ASSERT_GE(log.size(), 5u);
    EXPECT_FALSE(log[0].empty()); // the date
    EXPECT_EQ(log[1], "Case " + c.casename + " at " + host +
                          " (MACHINE_TYPE=Undefined), Quvera 3.7.0 opt version (QVR=Undefined)");
    EXPECT_EQ(log[2].rfind("Execution command: " + program + " ", 0), 0u);
    EXPECT_EQ(log.back().rfind("Total CPU time (user time + system time) = ", 0), 0u);
    for (const auto& [key, value] : c.settings)
      EXPECT_EQ(r.settings.at(key), value) << key;
    if (!c.printed.empty()) {
      EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    }
  }
}

// Options that cannot be used stop the run at start-up, one report each and a line counting
// them, before it writes anything: the folder keeps what it held.
TEST(InitQuvera, OptionsThatCannotBeUsedStopTheRunBeforeItWritesAnything) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> reports; // the texts of the reports, in order
    // where the first stopped the run: a refused case directory names its option
    const char* place = "init_arr1 (called from initQuvera)";
  } cases[] = {
      {{"--nomenudump", "+noreport", "--casename"},
       {"--casename is given, but no string for the casename"}},
      // A case name is written into scripts: a line break in it would start a command there.
      {{"--nographics", "--casename", "x\ntouch injected"},
       {"the casename given with --casename holds control characters; it is not used"}},
      {{"--casename", ""},
       {"the casename given with --casename is empty; the run's files would have no name"}},
      // an option word is never the value of the option before it
      {{"--casename", "--cmt", "Beeler", "--casedir", "--nographics"},
       {"--casename is given, but no string for the casename (the next word, \"--cmt\", is an "
        "option)",
        "--casedir is given, but no string for the directory (the next word, \"--nographics\", "
        "is an option)"}},
      {{"--tolerance", "abc", "--allocreport", "nan", "--verbose", "1.5", "+tolerance", "-1"},
       {"the value \"abc\" of --tolerance is refused: it must be a finite number >= 0",
        "the value \"nan\" of --allocreport is refused: it must be a finite number >= 0 "
        "(megabytes)",
        "the value \"1.5\" of --verbose is refused: it must be an integer (0=off)",
        "the value \"-1\" of +tolerance is refused: it must be a finite number >= 0"}},
      {{"--casedir", ".", "--allocreport", "1e999"},
       {"the case directory \".\" is refused: it is the present directory or one of its "
        "ancestors, and start-up empties the case directory; the run is stopped",
        "the value \"1e999\" of --allocreport is refused: it must be a finite number >= 0 "
        "(megabytes)"},
       "--casedir"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    fs::create_directories(box.run / "--nographics");
    writeFile(box.run / "--nographics" / "keep", "k");
    writeFile(box.run / "DIDIVUTION.qv", "earlier log");
    std::string shown;
    for (const std::string& w : c.words)
      shown += w + " ";
    SCOPED_TRACE(shown);
    const Result r = runStartup(box, c.words);
    EXPECT_EQ(r.status, 1) << r.out;
    std::size_t at = 0;
    for (const std::string& report : c.reports) {
      at = r.out.find("reports:\n" + report + "\n", at);
      EXPECT_NE(at, std::string::npos) << report << "\n" << r.out;
    }
    EXPECT_EQ(count(r.out, ">>>>>"), int(c.reports.size())) << r.out;
    const std::size_t n = c.reports.size();
    EXPECT_NE(r.out.find("The command-line options had " + std::to_string(n) +
                         (n == 1 ? " error" : " errors") +
                         " (reported above); the run is stopped before its work.\n"),
              std::string::npos)
        << r.out;
    const std::vector<std::string> all = lines(r.out);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().rfind(std::string("qvstartup: stopped by the error at ") + c.place + ": " +
                                   lines(c.reports.front()).front(),
                               0),
              0u)
        << all.back();
    const std::vector<std::string> left = qvtest::pathsUnder(box.run);
    EXPECT_EQ(left,
              (std::vector<std::string>{"--nographics", "--nographics/keep", "DIDIVUTION.qv"}));
    EXPECT_EQ(readFile(box.run / "DIDIVUTION.qv"), "earlier log");
  }
}

// A program that puts off its case files (until its own input has passed its checks) writes
// nothing and leaves the case directory as it was until it opens them.
TEST(InitQuvera, DeferredCaseFilesAreWrittenWhenOpened) {
  Sandbox box;
  fs::create_directories(box.run / "out");
  writeFile(box.run / "out" / ".menutree", "an earlier run's");
  writeFile(box.run / "out" / "earlier.txt", "old");
  const Result r = runStartup(box, {"--casedir", "out", "--casename", "d"}, false, true);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.settings.at("pending casedir"), ".");
  // (and the lock's file of the run, which holds the folder from start-up on)
  EXPECT_EQ(r.settings.at("pending files"), "out/.menutree out/.runlock out/earlier.txt");
  EXPECT_EQ(r.settings.at("casedir"), "out");
  EXPECT_FALSE(fs::exists(box.run / "out" / ".menutree"));
  EXPECT_EQ(readFile(box.run / "out" / "earlier.txt"), "old"); // (no run's file)
  EXPECT_TRUE(fs::exists(box.run / "out" / "d.files"));
  EXPECT_TRUE(fs::exists(box.run / "out" / "d.qv"));
  EXPECT_FALSE(fs::exists(box.run / "d.qv"));
}

TEST(InitQuvera, CaseDirectoryIsEmptiedAndEntered) {
  // The files of an earlier run go (its log and file list); a folder and a file of the user's
  // stay.
  Sandbox box;
  fs::create_directories(box.run / "out" / "old");
  writeFile(box.run / "out" / "old" / "stale.qv", "old");
  writeFile(box.run / "out" / "notes.txt", "mine");
  writeFile(box.run / "out" / "stale.qv", "old");
  writeFile(box.run / "out" / "stale.files", "\nFiles generated by the didivution stale:\n\n");
  const Result r = runStartup(box, {"--casedir", "out"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.settings.at("casedir"), "out");
  EXPECT_EQ(fs::canonical(r.settings.at("working directory")), fs::canonical(box.run / "out"));
  EXPECT_TRUE(fs::exists(box.run / "out" / "old" / "stale.qv"));
  EXPECT_EQ(readFile(box.run / "out" / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(box.run / "out" / "stale.qv"));
  EXPECT_FALSE(fs::exists(box.run / "out" / "stale.files"));
  EXPECT_FALSE(fs::exists(box.run / "out" / ".runlock")); // (removed at the run's end)
  EXPECT_EQ(readFile(box.run / "out" / "DIDIVUTION.files"), startFixture("default.files"));
  EXPECT_TRUE(fs::exists(box.run / "out" / "DIDIVUTION.qv"));
  EXPECT_FALSE(fs::exists(box.run / "DIDIVUTION.qv"));
}

// Directories whose emptying would destroy the run's own surroundings are refused; the run
// goes on in the present directory. Every refused directory here lies inside the sandbox.
TEST(InitQuvera, DangerousCaseDirectoriesAreRefused) {
  struct Case {
    std::function<std::string(const Sandbox&)> dir;
    const char* reason;
  } cases[] = {
      {[](const Sandbox&) { return std::string("."); },
       "it is the present directory or one of its ancestors"},
      {[](const Sandbox&) { return std::string("./"); },
       "it is the present directory or one of its ancestors"},
      {[](const Sandbox&) { return std::string(".."); },
       "it is the present directory or one of its ancestors"},
      {[](const Sandbox& b) { return b.root.string() + "/./run/.."; },
       "it is the present directory or one of its ancestors"},
      {[](const Sandbox& b) { return b.home.string(); },
       "it is the home directory or one of its ancestors"},
      {[](const Sandbox& b) { return b.home.string() + "/"; },
       "it is the home directory or one of its ancestors"},
      {[](const Sandbox& b) { return (b.root / "users").string(); },
       "it is the home directory or one of its ancestors"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    writeFile(box.root / "keep", "k");
    writeFile(box.run / "keep", "k");
    writeFile(box.home / "keep", "k");
    const std::string dir = c.dir(box);
    SCOPED_TRACE(dir);
    const Result r = runStartup(box, {"--casedir", dir});
    // The run stops at once: nothing of it is written, in no folder.
    ASSERT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(fs::exists(box.root / "keep"));
    EXPECT_TRUE(fs::exists(box.run / "keep"));
    EXPECT_TRUE(fs::exists(box.home / "keep"));
    const std::string message = "the case directory \"" + dir + "\" is refused: " + c.reason +
                                ", and start-up empties the case directory; the run is stopped";
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
    // Standard error (here the same file) ends with the error that stopped the run.
    const std::vector<std::string> all = lines(r.out);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().rfind("qvstartup: stopped by the error at --casedir: " + message +
                                   " (full report on standard output, the file ",
                               0),
              0u)
        << all.back();
    EXPECT_FALSE(fs::exists(box.run / "DIDIVUTION.qv"));
    EXPECT_FALSE(fs::exists(box.run / "DIDIVUTION.files"));
  }
}

// A case directory that cannot be made or entered is found at start-up: the run stops with the
// system's reason, before it writes anything, in every mode of start-up.
TEST(InitQuvera, ACaseDirectoryThatCannotBeMadeStopsTheRunWithTheSystemsReason) {
  struct Case {
    const char* dir;
    const char* reason;
    bool asRoot = true; // the case shows as root too (root may enter and write any folder)
  } cases[] = {
      {"plainfile", "Not a directory"},
      {"plainfile/run", "Not a directory"},
      {"plainfile/", "Not a directory"},
      {"plainfile/a/b", "Not a directory"},
      {"locked/run", "Permission denied", false},
      {"locked/inside", "Permission denied", false},
      {"locked/new/run", "Permission denied", false},
  };
  for (const Case& c : cases) {
    if (!c.asRoot && getuid() == 0)
      continue;
    for (const bool deferred : {false, true}) {
      SCOPED_TRACE(std::string(c.dir) + (deferred ? ", put off" : ""));
      Sandbox box;
      writeFile(box.run / "plainfile", "x");
      fs::create_directories(box.run / "locked" / "inside");
      fs::permissions(box.run / "locked", fs::perms::owner_read);
      const Result r = runStartup(box, {"--casename", "c", "--casedir", c.dir}, false, deferred);
      fs::permissions(box.run / "locked", fs::perms::owner_all);
      EXPECT_EQ(r.status, 1) << r.out;
      const std::string message = std::string("could not create or enter the case directory \"") +
                                  c.dir + "\" (" + c.reason + "); the run is stopped";
      EXPECT_EQ(count(r.out, "reports:\n" + message + "\n"), 1) << r.out; // one report
      const std::vector<std::string> all = lines(r.out);
      ASSERT_FALSE(all.empty());
      EXPECT_EQ(all.back().rfind("qvstartup: stopped by the error at --casedir: " + message, 0), 0u)
          << all.back();
      // nothing of the run, in no folder
      const std::vector<std::string> left = qvtest::pathsUnder(box.run);
      EXPECT_EQ(left, (std::vector<std::string>{"locked", "locked/inside", "plainfile"}));
    }
  }
}

// A case directory whose folders on the way are not there either is made with them, and only
// they are made; the run writes into it as into any new case directory.
TEST(InitQuvera, ANestedNewCaseDirectoryIsMadeWithTheFoldersOnTheWay) {
  for (const char* dir : {"runs/r1", "runs/deeper/r1/", "runs/../r2", "kept/new/r1"}) {
    for (const bool deferred : {false, true}) {
      SCOPED_TRACE(std::string(dir) + (deferred ? ", put off" : ""));
      Sandbox box;
      fs::create_directories(box.run / "kept");
      writeFile(box.run / "kept" / "notes.txt", "mine");
      const Result r = runStartup(box, {"--casename", "c", "--casedir", dir}, false, deferred);
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(fs::canonical(r.settings.at("working directory")), fs::canonical(box.run / dir));
      EXPECT_TRUE(fs::exists(box.run / dir / "c.files"));
      EXPECT_TRUE(fs::exists(box.run / dir / "c.qv"));
      EXPECT_EQ(readFile(box.run / "kept" / "notes.txt"), "mine");
      EXPECT_FALSE(fs::exists(box.run / "c.qv"));
    }
  }
}

// A case directory is the folder its name will be once the folders on the way that are not there
// are made, a ".." after such a folder taking it back ("x/.." is the present folder): a name that
// leads back to the present folder, one above it or the home folder is refused as that folder
// named directly is, and nothing is made or removed in any folder it could reach, each holding an
// earlier run. Another such name is the folder it leads to, made with the folders on the way.
TEST(InitQuvera, ACaseDirectoryNamedThroughFoldersNotThereIsTheFolderItWillBe) {
  const std::string present = "it is the present directory or one of its ancestors";
  const std::string home = "it is the home directory or one of its ancestors";
  // An earlier run in every folder of the sandbox (root/run is the present folder, root/users/home
  // the home folder), links to the folder above and to home.
  const auto earlierRuns = [](const Sandbox& box) {
    for (const fs::path& f : {box.root, box.run, box.run / "sub", box.root / "users", box.home}) {
      fs::create_directories(f);
      writeFile(f / "e.files", "\nFiles generated by the didivution e:\n\n");
      writeFile(f / "e.qv", "an earlier log");
      writeFile(f / ".e.simres", "an earlier dataset");
    }
    fs::create_directory_symlink("..", box.run / "up");
    fs::create_directory_symlink(box.home, box.run / "toHome");
    writeFile(box.root / "stdout.txt", "");
  };
  const struct {
    std::function<std::string(const Sandbox&)> dir;
    const std::string& reason;
    const char* from = nullptr; // the subfolder of run the program starts in
  } refused[] = {
      {[](const Sandbox&) { return std::string("x/.."); }, present},
      {[](const Sandbox&) { return std::string("x/y/../.."); }, present},
      {[](const Sandbox&) { return std::string("./x/../."); }, present},
      {[](const Sandbox&) { return std::string("x/../"); }, present},
      {[](const Sandbox&) { return std::string("x/../.."); }, present},
      {[](const Sandbox&) { return std::string("x/../../run/y/.."); }, present},
      {[](const Sandbox&) { return std::string("sub/x/../.."); }, present},
      {[](const Sandbox&) { return std::string("x/.."); }, present, "sub"},
      {[](const Sandbox&) { return std::string("x/../.."); }, present, "sub"},
      {[](const Sandbox&) { return std::string("up/x/.."); }, present},
      {[](const Sandbox&) { return std::string("up/run/x/y/../.."); }, present},
      {[](const Sandbox&) { return std::string("toHome/nx/.."); }, home},
      {[](const Sandbox& b) { return b.home.string() + "/nx/.."; }, home},
      {[](const Sandbox& b) { return b.home.string() + "/nx/../.."; }, home},
      {[](const Sandbox& b) { return b.run.string() + "/x/.."; }, present},
  };
  for (const auto& c : refused)
    for (const bool deferred : {false, true}) {
      Sandbox box;
      earlierRuns(box);
      const std::string dir = c.dir(box);
      SCOPED_TRACE(dir + (c.from ? std::string(" from ") + c.from : "") +
                   (deferred ? ", put off" : ""));
      const std::vector<std::string> before = qvtest::pathsUnder(box.root);
      if (c.from)
        box.run /= c.from;
      const Result r = runStartup(box, {"--casename", "t", "--casedir", dir}, false, deferred);
      expectStoppedBy(r, "--casedir: the case directory \"" + dir + "\" is refused: " + c.reason +
                             ", and start-up empties the case directory; the run is stopped");
      EXPECT_EQ(qvtest::pathsUnder(box.root), before);
    }
  const struct {
    const char* dir;
    const char* entered;           // the folder the run works in (under run)
    std::vector<std::string> made; // the folders made (under run)
  } taken[] = {
      {"sub/x/..", "sub", {"sub/x"}},
      {"new/x/..", "new", {"new", "new/x"}},
      {"new/x/../y", "new/y", {"new", "new/x", "new/y"}},
      {"up/run/sub/x/..", "sub", {"sub/x"}},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.dir);
    Sandbox box;
    earlierRuns(box);
    const std::vector<std::string> before = qvtest::pathsUnder(box.root);
    const Result r = runStartup(box, {"--casename", "t", "--casedir", c.dir, "--nomenudump"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fs::canonical(r.settings.at("working directory")),
              fs::canonical(box.run / c.entered));
    // The earlier run in the folder entered is gone, every other stays.
    std::vector<std::string> expected;
    const std::string entered = "run/" + std::string(c.entered) + "/";
    for (const std::string& p : before)
      if (p.rfind(entered, 0) != 0 || p.find('/', entered.size()) != std::string::npos)
        expected.push_back(p);
    for (const std::string& m : c.made)
      expected.push_back("run/" + m);
    for (const char* f : {"t.files", "t.qv"})
      expected.push_back(entered + f);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(qvtest::pathsUnder(box.root), expected);
  }
}

// A rerun in a case directory under another case name says on standard output whose files the
// emptying removes: every earlier case's but this run's own, a realization's with its case (the
// names its file list records as the loop gave them); a rerun of the same case says nothing.
// A case named like a realization of another, run on its own, is a case of its own.
TEST(InitQuvera, AnEmptyingOfAnotherCasesFilesIsSaid) {
  const auto notice = [](const char* cases, const char* now) {
    return std::string("The case directory \"out\" holds the files of the case") +
           (std::strchr(cases, ',') ? "s " : " ") + cases +
           " of an earlier run: emptying it for the case \"" + now + "\" removes them.\n";
  };
  const struct {
    std::vector<std::string> earlier; // the earlier runs in "out": "NAME", or "NAME/K" of K
                                      // realizations
    const char* now;
    std::string said; // "" nothing
  } cases[] = {
      {{"m"}, "other", notice("\"m\"", "other")},
      {{"m"}, "m", ""},
      {{"m/2"}, "other", notice("\"m\"", "other")},
      {{"m/2"}, "m", ""},
      {{"m/12"}, "m", ""},
      // a file list longer than 64 KiB (a run of 1100 realizations): each is counted with m
      {{"m/1100"}, "m", ""},
      {{"m/1100"}, "other", notice("\"m\"", "other")},
      {{"a", "b"}, "a", notice("\"b\"", "a")},
      {{"s_m5"}, "s", notice("\"s_m5\"", "s")},
      {{"a", "a_m7"}, "b", notice("\"a\", \"a_m7\"", "b")},
      {{"m_m01", "m_m02"}, "m", notice("\"m_m01\", \"m_m02\"", "m")},
      {{"m/2", "m_m03"}, "other", notice("\"m\", \"m_m03\"", "other")},
      {{"m/2", "m_m03"}, "m", notice("\"m_m03\"", "m")},
      // the case's files go to the folder above: the case s in out is another's
      {{"s"}, "../s", notice("\"s\"", "../s")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlier.front() + (c.earlier.size() > 1 ? ", ... " : " ") + "then " + c.now);
    Sandbox box;
    const fs::path out = box.run / "out";
    fs::create_directories(out);
    std::vector<std::string> written;
    for (const std::string& e : c.earlier) {
      const std::size_t slash = e.find('/');
      const std::string name = e.substr(0, slash);
      std::string list = "\nFiles generated by the didivution " + name + ":\n\n";
      std::vector<std::string> datasets = {"." + name + ".simres"};
      if (slash != std::string::npos) {
        datasets.clear();
        const int count = std::stoi(e.substr(slash + 1));
        for (int k = 1; k <= count; ++k) {
          const std::string r = realizationName(name, k, count);
          list += "*" + r + "* - files generated in run no. " + std::to_string(k) +
                  " in a multiple loop\n\n";
          datasets.push_back("." + r + ".simres");
        }
      }
      writeFile(out / (name + ".files"), list);
      written.push_back(name + ".files");
      for (const std::string& d : datasets) {
        writeFile(out / d, "an earlier dataset");
        written.push_back(d);
      }
    }
    writeFile(out / "notes.txt", "mine");
    const Result r = runStartup(box, {"--casename", c.now, "--casedir", "out"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count(r.out, "The case directory \"out\" holds"), c.said.empty() ? 0 : 1) << r.out;
    if (!c.said.empty()) {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    for (const std::string& w : written)
      EXPECT_EQ(fs::exists(out / w), w == std::string(c.now) + ".files") << w;
    EXPECT_EQ(readFile(out / "notes.txt"), "mine");
  }
}

// A case directory that start-up accepted but that cannot be entered when the case files are
// opened (its place taken by a file meanwhile): the run stops with the system's reason and
// writes nothing.
TEST(InitQuvera, ACaseDirectoryLostBeforeTheCaseFilesStopsTheRunWithoutWriting) {
  Sandbox box;
  setenv("QVSTARTUP_BEFORE_OPEN", "out", 1);
  const Result r = runStartup(box, {"--casename", "c", "--casedir", "out"}, false, true);
  unsetenv("QVSTARTUP_BEFORE_OPEN");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string message = "--casedir: could not create or enter the case directory "
                              "\"out\" (Not a directory); the run is stopped";
  const std::vector<std::string> all = lines(r.out);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().rfind("qvstartup: stopped by the error at " + message, 0), 0u) << all.back();
  const std::vector<std::string> left = qvtest::pathsUnder(box.run);
  EXPECT_EQ(left, std::vector<std::string>{"out"});
  EXPECT_EQ(readFile(box.run / "out"), "in the way");
}

// A case name that leads out of a case directory still to be made, or there, names the file
// where the system puts it once the directory is made: the run writes it there. One that leads
// to a folder that is not there stops the run with the system's reason, writing nothing.
TEST(InitQuvera, ACaseNameThatLeadsOutOfANewCaseDirectoryIsWrittenWhereTheSystemPutsIt) {
  const struct {
    std::vector<std::string> words;
    const char* made;      // a folder there before the run (in run)
    const char* caseFiles; // the folder the case files go to
    const char* dir;       // the case directory
  } cases[] = {
      {{"--casedir", "run1", "--casename", "../s"}, nullptr, ".", "run1"},
      {{"--casedir", "run1", "--casename", "../s"}, "run1", ".", "run1"},
      {{"--casedir", "runs/r1", "--casename", "../s"}, "runs", "runs", "runs/r1"},
      {{"--casedir", "runs/r1/", "--casename", "../../s"}, "runs", ".", "runs/r1"},
  };
  for (const bool deferred : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.words[1] + " " + c.words[3] + (c.made ? " (there)" : "") +
                   (deferred ? ", put off" : ""));
      Sandbox box;
      if (c.made)
        fs::create_directories(box.run / c.made);
      const Result r = runStartup(box, c.words, false, deferred);
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(fs::exists(box.run / c.caseFiles / "s.files"));
      EXPECT_TRUE(fs::exists(box.run / c.caseFiles / "s.qv"));
      EXPECT_EQ(fs::canonical(r.settings.at("working directory")), fs::canonical(box.run / c.dir));
    }
  Sandbox box;
  const Result r = runStartup(box, {"--casedir", "run1", "--casename", "../nodir/s"});
  EXPECT_EQ(r.status, 1) << r.out;
  const std::vector<std::string> all = lines(r.out);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().rfind("qvstartup: stopped by the error at init_arr1 (called from "
                             "initQuvera): could not write \"../nodir/s.files\" in the folder run1 "
                             "(the folder " +
                                 fs::canonical(box.run).string() +
                                 "/nodir takes no new files: No such file or directory); the run "
                                 "is stopped",
                             0),
            0u)
      << all.back();
  EXPECT_TRUE(qvtest::pathsUnder(box.run).empty());
}

// The case directory named through a link into it ("latest/.." with latest -> results/run42,
// which the system resolves to results): the folder looked at, emptied and entered is the one
// the name stood for when the run opened it, although the emptying takes the link's target.
TEST(InitQuvera, TheCaseDirectoryEmptiedIsTheOneEntered) {
  Sandbox box;
  fs::create_directories(box.run / "results" / "run42");
  writeFile(box.run / "results" / ".menutree", "an earlier run's");
  writeFile(box.run / "results" / "run42" / "s.qv", "an earlier run's");
  fs::create_directory_symlink("results/run42", box.run / "latest");
  const Result r = runStartup(box, {"--casedir", "latest/..", "--casename", "s"}, false, true);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(fs::canonical(r.settings.at("working directory")), fs::canonical(box.run / "results"));
  // (the menu tree of the earlier run goes; the folder that holds the link's target stays)
  EXPECT_EQ(qvtest::pathsUnder(box.run / "results"),
            (std::vector<std::string>{"run42", "run42/s.qv", "s.files", "s.qv"}));
  EXPECT_TRUE(fs::is_symlink(box.run / "latest"));
}

// A case directory with entries that no run made: the run empties it of nothing and writes into
// it, and every entry stays, at start-up or when the case files are opened (an entry put into an
// empty one meanwhile). One named as a run's file that is a folder stops the run naming it,
// before anything.
TEST(InitQuvera, ACaseDirectoryKeepsEveryEntryNoRunMade) {
  const struct {
    bool deferred;
    const char* before;  // a file written before the case files are opened (null: none)
    const char* planted; // the file in thesis before the run (null: none)
  } cases[] = {
      {false, nullptr, "chapter1.tex"},
      {true, nullptr, "chapter1.tex"},
      {true, "thesis/chapter1.tex", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.planted ? "planted" : "put in before the files are opened") +
                 (c.deferred ? ", put off" : ""));
    Sandbox box;
    fs::create_directories(box.run / "thesis");
    std::vector<std::string> left = {"thesis", "thesis/DIDIVUTION.files", "thesis/DIDIVUTION.qv",
                                     "thesis/chapter1.tex"};
    if (c.planted) {
      fs::create_directory(box.run / "thesis" / "figs");
      writeFile(box.run / "thesis" / c.planted, "mine");
      left.push_back("thesis/figs");
    }
    if (c.before)
      setenv("QVSTARTUP_BEFORE_OPEN", c.before, 1);
    const Result r = runStartup(box, {"--casedir", "thesis", "--nomenudump"}, false, c.deferred);
    unsetenv("QVSTARTUP_BEFORE_OPEN");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(qvtest::pathsUnder(box.run), left);
    EXPECT_EQ(readFile(box.run / "thesis" / "chapter1.tex"), c.planted ? "mine" : "in the way");
  }
  Sandbox box;
  fs::create_directories(box.run / "run1" / ".menutree");
  writeFile(box.run / "run1" / "DIDIVUTION.qv", "an earlier log");
  expectStoppedBy(runStartup(box, {"--casedir", "run1"}),
                  "init_arr1 (called from initQuvera): could not write \".menutree\" in the folder "
                  "run1 (Is a directory); the run is stopped");
  EXPECT_EQ(qvtest::pathsUnder(box.run),
            (std::vector<std::string>{"run1", "run1/.menutree", "run1/DIDIVUTION.qv"}));
}

TEST(InitQuvera, RefusalOfCaseDirectories) {
  const char* home = std::getenv("HOME");
  struct Case {
    std::string dir;
    bool refused;
  } cases[] = {
      {"/", true},
      {"/.", true},
      {"//", true},
      {".", true},
      {"..", true},
      {"", true},
      {fs::current_path().string(), true},
      {"/tmp/../", true},
      {home ? home : "/", true},
      {"a-new-directory-that-is-not-there", false},
      {"../a-sibling-that-is-not-there", false},
      {"new/", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(caseDirRefusal(c.dir.c_str()) != nullptr, c.refused) << c.dir;
  // Through links as "cd" goes: a link to the present folder, to one above it, to the root or
  // to the home folder is refused; a link to another folder is that folder.
  qvtest::ScratchDir dir;
  fs::create_directory("elsewhere");
  const struct {
    const char* link;
    std::string target;
    const char* why;
  } links[] = {
      {"here", fs::current_path().string(), "it is the present directory or one of its ancestors"},
      {"up", "..", "it is the present directory or one of its ancestors"},
      {"root", "/", "it is the root directory"},
      {"home", home ? home : "/",
       home ? "it is the home directory or one of its ancestors" : "it is the root directory"},
      {"other", "elsewhere", nullptr},
  };
  for (const auto& l : links) {
    fs::create_directory_symlink(l.target, l.link);
    for (const std::string& spelling : {std::string(l.link), std::string(l.link) + "/"}) {
      const char* why = caseDirRefusal(spelling.c_str());
      EXPECT_EQ(why ? std::string(why) : std::string("taken"), l.why ? l.why : "taken") << spelling;
    }
  }
}

TEST(InitQuvera, AFileListThatCannotBeReadBackStopsTheRunNamingIt) {
  // As a plain user (the test as root runs the program as nobody): the run's file list, made
  // unreadable (mode 0200) after start-up wrote it, cannot be read back when a line is added:
  // the run stops naming it, and the list is not replaced by the new line alone.
  Sandbox box;
  const unsigned user = getuid() == 0 ? 65534 : 0;
  std::string prog = program;
  if (user != 0) {
    fs::permissions(box.root, fs::perms::others_exec, fs::perm_options::add);
    ASSERT_EQ(chown(box.run.c_str(), user, user), 0);
    prog = (box.root / "qvstartup").string();
    fs::copy_file(program, prog);
    fs::permissions(prog, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  setenv("QVSTARTUP_LIST_MODE", "1", 1);
  const Result r = runStartup(box, {"--casename", "c"}, false, false, user, prog);
  unsetenv("QVSTARTUP_LIST_MODE");
  expectStoppedBy(r, "init_arr1 (called from initQuvera): could not write \"c.files\" "
                     "(Permission denied); the run is stopped");
  fs::permissions(box.run / "c.files", fs::perms::owner_read, fs::perm_options::add);
  const std::string list = readFile(box.run / "c.files");
  EXPECT_NE(list.find("c.files - this file"), std::string::npos) << list;
  EXPECT_EQ(list.find("added - a line after start-up"), std::string::npos) << list;
}

TEST(InitQuvera, TemporaryRunHasNoBannerAndNoTotalLine) {
  Sandbox box;
  const Result r = runStartup(box, {"--casename", "x"}, true);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Quvera Version"), std::string::npos);
  EXPECT_EQ(r.settings.at("casename"), "x");
  const std::string log = readFile(box.run / "x.qv");
  EXPECT_NE(log.find("Execution command: "), std::string::npos);
  EXPECT_EQ(log.find("Total CPU time"), std::string::npos);
  EXPECT_TRUE(fs::exists(box.run / "x.files"));

  Sandbox plain;
  const Result t = runStartup(plain, {}, true);
  EXPECT_EQ(t.settings.at("logfile_name"), ".tmp.qv");
  EXPECT_TRUE(fs::exists(plain.run / ".tmp.files"));
  EXPECT_TRUE(fs::exists(plain.run / ".tmp.qv"));
}

// A link in the place of the log (one's own, to a file outside the run's files) is replaced by
// the log, never written through: the file it names stays as it was, and a link that names no
// file makes none.
TEST(InitQuvera, ALinkInThePlaceOfTheLogIsReplacedNotWrittenThrough) {
  const struct Case {
    const char* what;
    bool temporary;
    std::vector<std::string> words;
    const char* log;
    bool target; // whether the file the link names is there
  } cases[] = {
      {"a run's log", false, {"--casename", "s"}, "s.qv", true},
      {"a temporary run's log", true, {}, ".tmp.qv", true},
      {"a link that names no file", false, {"--casename", "d"}, "d.qv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    const fs::path target = box.root / "victim.txt";
    if (c.target)
      writeFile(target, "victim text\n");
    fs::create_symlink("../victim.txt", box.run / c.log);
    const Result r = runStartup(box, c.words, c.temporary);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.settings.at("logfile_name"), c.log);
    EXPECT_FALSE(fs::is_symlink(box.run / c.log));
    EXPECT_NE(readFile(box.run / c.log).find("Execution command: "), std::string::npos);
    if (c.target)
      EXPECT_EQ(readFile(target), "victim text\n");
    else
      EXPECT_FALSE(fs::exists(target));
  }
}

// A temporary run (the converter) in a folder where its own files cannot be written for any
// reason, here a full device, goes on without them (they hold no result) and says so in one
// line: an earlier pair stays as it was, and a list written before the log failed goes. Any
// other run stops, naming the file.
TEST(InitQuvera, ATemporaryRunOnAFullDeviceGoesOnWithoutItsOwnFiles) {
  const std::string goesOn = "This run goes on without its own files .tmp.files and .tmp.qv, "
                             "which hold no result: ";
  const struct Case {
    const char* what;
    bool temporary;
    bool earlier;      // an earlier pair .tmp.files and .tmp.qv in the folder
    std::size_t pages; // the room left, in pages of 4 KiB
    int status;
    std::string said; // the line that says what became of the files
  } cases[] = {
      {"a full device", true, true, 0, 0,
       goesOn + "\".tmp.files\" cannot be written in the present folder (No space left on "
                "device)."},
      {"room for the list alone", true, false, 1, 0,
       goesOn + "\".tmp.qv\" cannot be written in the present folder (No space left on "
                "device)."},
      {"a run that is not temporary", false, true, 0, 1,
       "qvstartup: stopped by the error at init_arr1 (called from initQuvera): could not write "
       "\"DIDIVUTION.files\" in the folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    const qvtest::ChildOutcome outcome =
        qvtest::onTmpfs(box.run.string(), 64 * 4096, [&]() -> std::string {
          if (c.earlier) {
            writeFile(box.run / ".tmp.files", "earlier list\n");
            writeFile(box.run / ".tmp.qv", "earlier log\n");
          }
          const fs::path filler = box.run / "filler";
          if (!qvtest::fillDevice(filler.string()))
            return "the device could not be filled";
          fs::resize_file(filler, fs::file_size(filler) - c.pages * 4096);
          const Result r = runStartup(box, {}, c.temporary);
          std::string seen = std::to_string(r.status);
          for (const std::string& p : qvtest::pathsUnder(box.run))
            seen += " " + p + (p == "filler" ? "" : ":" + readFile(box.run / p));
          fs::copy_file(box.root / "stdout.txt", box.root / "seen.txt");
          return seen;
        });
    if (qvtest::tmpfsRefused(outcome))
      GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
    ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
    const std::string out = readFile(box.root / "seen.txt");
    const std::string earlier = c.earlier ? " .tmp.files:earlier list\n .tmp.qv:earlier log\n" : "";
    EXPECT_EQ(outcome.out, std::to_string(c.status) + earlier + " filler") << out;
    EXPECT_EQ(count(out, c.said), 1) << out;
    EXPECT_EQ(count(out, "goes on without"), c.temporary ? 1 : 0) << out;
    if (c.temporary)
      EXPECT_NE(out.find("\n  logfile_name = .tmp.qv\n"), std::string::npos) << out;
    else
      EXPECT_EQ(lines(out).back().rfind(c.said, 0), 0u) << out;
  }
}

TEST(InitQuvera, HelpTextLetterForLetter) {
  Sandbox box;
  const Result r = runStartup(box, {"--help"});
  EXPECT_NE(r.out.find(startFixture("banner.txt") + startFixture("help.txt")), std::string::npos)
      << r.out;
}

// In-process parts: the command-line line, the banner lines and the version texts.
using qvtest::CaptureStdout;

TEST(InitQuvera, CommandLineIsLoggedWithOptionValuesQuotedOnlyWhenTheyHoldABlank) {
  qvtest::SetForScope<int> argc(cl_argc, cl_argc);
  qvtest::SetForScope<char**> argv(cl_argv, cl_argv);
  {
    ReportCapture cap;
    cl_argc = 0;
    cl_argv = nullptr;
    EXPECT_THROW(qvtest::written(printCommandLineArguments), QvException);
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(cap.last().location, "printCommandLineArguments");
    EXPECT_EQ(cap.last().text, "initQuvera must be called at the start of main!");
  }
  struct Case {
    std::vector<const char*> words;
    const char* expected;
  } cases[] = {
      {{"prog", "--casename", "a", "run.in"}, "Execution command: prog --casename a \"run.in\" \n"},
      {{"prog"}, "Execution command: prog \n"},
      {{"prog", "x y", "+verbose", "2", "--nounix"},
       "Execution command: prog \"x y\" +verbose 2 --nounix \n"},
      {{"prog", "--casename", "my run", "--cmt", "Beeler"},
       "Execution command: prog --casename \"my run\" --cmt Beeler \n"},
  };
  for (Case& c : cases) {
    cl_argc = int(c.words.size());
    cl_argv = const_cast<char**>(c.words.data());
    EXPECT_EQ(qvtest::written(printCommandLineArguments), c.expected);
  }
}

TEST(InitQuvera, BannerLinesAndVersion) {
  EXPECT_STREQ(getVersion().c_str(), "3.7.00");
  EXPECT_STREQ(getVersionInfo().c_str(), "Version 3.7.00");
  {
    CaptureStdout out;
    printIntroLine('-');
    printIntroLine(String("***"), String("Quvera ") + getVersionInfo());
    printIntroLine('-');
    printIntroLine(String("**"), String(std::string(90, 'x').c_str()));
    EXPECT_EQ(out.text(), startFixture("banner.txt") + "**" + std::string(1, ' ') +
                              std::string(90, 'x') + " " + "**\n");
  }
  qvtest::LaterRevisionForScope later(true);
  EXPECT_STREQ(getVersion().c_str(), "4.0.00");
}
