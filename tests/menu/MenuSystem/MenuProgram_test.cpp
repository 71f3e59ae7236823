// A whole program on the global menu, run as a subprocess: the end of the program writes the
// menu dump and the saved answers; "quit" ends it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MenuTestUtil.h"
#include "bt/AddressChecked.h"

using menutest::readFile;
using menutest::TempDir;
using menutest::writeFile;

namespace {

struct Result {
  int status;
  std::string out;
};

// Runs the test program in the current directory with the given arguments (plain words)
// and standard input.
Result run(const std::string& args, const std::string& input) {
  writeFile("stdin.txt", input);
  const std::string cmd = "PATH='" + std::string(QV_TOOLS_DIR) + "':\"$PATH\" '" +
                          std::string(QV_TEST_PROGS_DIR) + "/qv8_menuprog' " + args +
                          " < stdin.txt > stdout.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile("stdout.txt")};
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(MenuProgram, CommandLineAnswersMultipleRunsAndSavedInput) {
  TempDir tmp;
  const Result r = run("--iscl -l '{1 & 2}' --steps 4 --saveinput saved.i", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "run DIDIVUTION_m01 lambda=1 u=0.316406\n")) << r.out;
  EXPECT_TRUE(has(r.out, "run DIDIVUTION_m02 lambda=2 u=0.062500\n")) << r.out;
  EXPECT_TRUE(
      has(readFile(".menutree"), "\n item:@1@lambda@.@--lambda@-l@decay rate@R1@{1 & 2}@0"));
  EXPECT_EQ(readFile("saved.i"), "! menu answers written by AnswerScribe from .menutree\n"
                                 "set lambda = {1 & 2}\nset steps = 4\nok\n");
  EXPECT_TRUE(has(readFile("DIDIVUTION_m02.ml"), "lambda                          : 2\n"));
}

TEST(MenuProgram, ConsoleDialogueEndsAtEndOfInputOrQuit) {
  TempDir tmp;
  Result r = run("--nomenudump", "set lambda = 5\nset steps = 1\n"); // no "ok": ends anyway
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "run DIDIVUTION lambda=5 u=-4.000000\n")) << r.out;
  EXPECT_TRUE(has(r.out, "\nqv8 > ")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(".menutree"));

  // From a file or a pipe, "quit" is an answer error: the run stops before its work.
  r = run("", "quit\nn\nset lambda = 0.5\nok\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(has(r.out, "MenuLists::quit")) << r.out;
  EXPECT_FALSE(has(r.out, "really want to exit")) << r.out;
  EXPECT_FALSE(has(r.out, "run DIDIVUTION")) << r.out;
}

// The answer log of the "log" command is written once the answers passed: a run stopped by an
// answer error (or a quit) after the log was started leaves no log file.
TEST(MenuProgram, AnswerLogOnlyOfARunThatGoesAhead) {
  TempDir tmp;
  const struct {
    const char* label;
    const char* input;
    int status;
    const char* report;
  } refused[] = {
      {"an item no menu has", "log\nset lambda = 3\nset lamda = 2\nok\n", 1, "lamda"},
      {"quit", "log answers.log\nset lambda = 3\nquit\ny\n", 1, "MenuLists::quit"},
      // the log's folder is checked when the log is started, though it is written later
      {"a log in no folder", "log nofolder/answers.log\nset lambda = 3\nok\n", 1,
       "could not open the log file \"nofolder/answers.log\" (No such file or directory)"},
      {"a log ended by a second log before an item no menu has",
       "log answers.log\nset lambda = 3\nlog\nset lamda = 2\nok\n", 1, "lamda"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    const Result r = run("--nomenudump", c.input);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_TRUE(has(r.out, c.report)) << r.out;
    EXPECT_FALSE(has(r.out, "run DIDIVUTION")) << r.out;
    EXPECT_FALSE(std::filesystem::exists("logfile.txt"));
    EXPECT_FALSE(std::filesystem::exists("answers.log"));
    EXPECT_FALSE(std::filesystem::exists("DIDIVUTION.qv"));
  }
  // A run that goes ahead writes it: in the folder it was started in (its case directory is
  // entered later), closed by the end of the program when the case does not close it.
  const Result r = run("--nomenudump --casedir run1", "log\nset lambda = 3\nok\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "run DIDIVUTION lambda=3")) << r.out;
  EXPECT_EQ(readFile("logfile.txt"), "\nset lambda = 3\nok \nok");
  EXPECT_TRUE(std::filesystem::exists("run1/DIDIVUTION.qv"));
  EXPECT_FALSE(std::filesystem::exists("run1/logfile.txt"));
  // A log ended by a second "log" (the documented end) before the answers passed is written once
  // they pass.
  const Result ended = run("--nomenudump", "log a.i\nset lambda = 3\nlog\nok\n");
  EXPECT_EQ(ended.status, 0) << ended.out;
  EXPECT_TRUE(has(ended.out, "logfile closed.")) << ended.out;
  EXPECT_EQ(readFile("a.i"), "\nset lambda = 3\nok\n");
}

// A run stopped for want of memory ends with the status of its error, not an abort: the menu
// tree that the end of the program writes, which cannot then be had, is left undone (no
// ".menutree" is written) and the run's closing line stays its last.
TEST(MenuProgram, ARunStoppedWithoutMemoryEndsWithItsStatus) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  TempDir tmp;
  setenv("QV8_STOP_WITHOUT_MEMORY", "1", 1);
  const Result r = run("--casename s", "ok\n");
  unsetenv("QV8_STOP_WITHOUT_MEMORY");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(has(r.out, "An exception has been thrown, but not caught")) << r.out;
  EXPECT_TRUE(has(r.out, "there is not memory enough for the run; it is stopped")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(".menutree"));
#endif
}
