// Why a run stopped: the first error shown is recorded (location and first line), and a program
// that ends with a non-zero status writes it, with where standard output went, as the last line
// on standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/RunMain.h"
#include "bt/StopReason.h"

TEST(StopReason, TheFirstReportShownIsNamedWithItsFirstLine) {
  stopreason::clear();
  qvtest::CommandLine cl({"/some/where/prog"});
  EXPECT_EQ(stopreason::line(nullptr).rfind("prog: ended with exit status 1 (full report on "
                                            "standard output",
                                            0),
            0u);
  stopreason::note("Solver::step", "\nthe step failed\nmore detail\n");
  stopreason::note("Later::one", "not this one");
  EXPECT_EQ(stopreason::location(), "Solver::step");
  EXPECT_EQ(stopreason::firstLine(), "the step failed");
  EXPECT_EQ(stopreason::line("prog").rfind("prog: stopped by the error at Solver::step: the step "
                                           "failed (full report on standard output",
                                           0),
            0u);
  // A run ended by the user says so in place of any error reported before.
  stopreason::noteEnd("ended by quit at the menu");
  EXPECT_EQ(stopreason::line("prog").rfind("prog: ended by quit at the menu (full report on "
                                           "standard output",
                                           0),
            0u);
  stopreason::clear();
  EXPECT_EQ(stopreason::line("prog").rfind("prog: ended with exit status 1 (", 0), 0u);
}

// The context under way when the first error is shown follows its first line: a part of the
// run, with what was added to it (an event that may explain the error) after "; ". A context set
// or added after the first error does not change the line; the next part replaces both.
TEST(StopReason, TheContextOfTheFirstErrorFollowsItsFirstLine) {
  stopreason::clear();
  stopreason::setContext("in realization no. 2 of 2");
  stopreason::addContext("after a solve without convergence");
  stopreason::note("Cells::step", "the state is not finite\nmore detail\n");
  stopreason::addContext("not this");
  EXPECT_EQ(stopreason::line("prog").rfind("prog: stopped by the error at Cells::step: the state "
                                           "is not finite (in realization no. 2 of 2; after a "
                                           "solve without convergence) (",
                                           0),
            0u)
      << stopreason::line("prog");
  stopreason::clear();
  stopreason::addContext("after a solve without convergence");
  stopreason::setContext("in realization no. 3 of 3");
  stopreason::note("Cells::step", "the state is not finite");
  EXPECT_EQ(stopreason::line("prog").rfind("prog: stopped by the error at Cells::step: the state "
                                           "is not finite (in realization no. 3 of 3) (",
                                           0),
            0u)
      << stopreason::line("prog");
  stopreason::clear();
  stopreason::addContext("after a solve without convergence");
  stopreason::note("Cells::step", "the state is not finite");
  EXPECT_EQ(stopreason::line("prog").rfind("prog: stopped by the error at Cells::step: the state "
                                           "is not finite (after a solve without convergence) (",
                                           0),
            0u)
      << stopreason::line("prog");
  // A first line that says the part itself is not told it again.
  stopreason::clear();
  stopreason::setContext("in the set-up of realization no. 2 of 2");
  stopreason::note("Myovolt::scan", "no room; the run is stopped before its work (in the set-up "
                                    "of realization no. 2 of 2); a coarser grid needs less");
  EXPECT_EQ(
      stopreason::line("prog").rfind("prog: stopped by the error at Myovolt::scan: no room; "
                                     "the run is stopped before its work (in the set-up of "
                                     "realization no. 2 of 2); a coarser grid needs less (full "
                                     "report on ",
                                     0),
      0u)
      << stopreason::line("prog");
  stopreason::setContext("");
  stopreason::clear();
}

// A first line that stops inside a list or a sentence of a longer report ends at its last whole
// clause in the closing line, which says how many lines the report has beyond it; a first line
// that ends whole stays as it is.
TEST(StopReason, AFirstLineCutInsideEndsAtItsLastWholeClause) {
  const struct {
    const char* text;
    const char* closing;
  } cases[] = {
      {"the option \"--a\" is refused; give it once;\nthe option \"--b\" is refused; the run "
       "is stopped",
       "the option \"--a\" is refused; give it once (the report goes on for 1 more line; "},
      {"-n and -t or -E are missing. -E plots\neverything (look at\n\n.s.simres). From this\n",
       "-n and -t or -E are missing. (the report goes on for 2 more lines; "},
      {"the value \"x\" is refused\nsecond line", "the value \"x\" is refused (full report on "},
      {"the option is refused. Give it once.\nsecond line",
       "the option is refused. Give it once. (full report on "},
      {"one line; with a semicolon;", "one line; with a semicolon; (full report on "},
      // "no. 2" is no sentence's end: a line without one stays whole
      {"in realization no. 2 of 2 of the multiple answers: the file is not there\nsecond line",
       "in realization no. 2 of 2 of the multiple answers: the file is not there (full report "},
      {"in realization no. 2 of 2: it stops. The rest goes\non", "in realization no. 2 of 2: "
                                                                 "it stops. (the report goes on "},
      // ". " inside a quoted name ends no sentence
      {"could not open file \"no. Such file\", maybe it does not exist\nsecond line",
       "could not open file \"no. Such file\", maybe it does not exist (full report on "},
      {"the file \"a. B\" is refused. Name another.\nsecond line",
       "the file \"a. B\" is refused. Name another. (full report on "},
      {"the file \"a. B\" is refused. Name another\nsecond line",
       "the file \"a. B\" is refused. (the report goes on for 1 more line; "},
      // a line that stops on a word no sentence ends with goes on to the end of its thought,
      // a displayed line after a blank one included
      {"The menu is disabled because the library is not\ncompiled with\n\n  Make GUIMENU=tcl\n\n"
       "This option can be set.",
       "The menu is disabled because the library is not compiled with Make GUIMENU=tcl (full "
       "report on "},
      // a first line that ends inside a quoted name ends before the quote
      {"could not open file \"two\nlines\", maybe it does not exist",
       "could not open file (the report goes on for 1 more line; "},
  };
  qvtest::CommandLine cl({"prog"});
  for (const auto& c : cases) {
    stopreason::clear();
    stopreason::note("Where", c.text);
    const std::string line = stopreason::line("prog");
    EXPECT_EQ(line.rfind(std::string("prog: stopped by the error at Where: ") + c.closing, 0), 0u)
        << line;
  }
  stopreason::clear();
}

namespace {
// In a child process: standard output and standard error into the files named, no input.
void intoFiles(const std::string& out, const std::string& err) {
  std::freopen(out.c_str(), "w", stdout);
  std::freopen(err.c_str(), "w", stderr);
  std::freopen("/dev/null", "r", stdin);
}
} // namespace

TEST(StopReason, AProgramThatEndsWithAnErrorSaysItLastOnStandardError) {
  // In a child process: standard output into a file, standard error into another; an error
  // report (answered from the empty input) and then finishRun(1).
  qvtest::ScratchDir dir{"qvstopreason"};
  const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    intoFiles(out, err);
    setErrorMessageOnStdout(); // the program's own reporters, not the test's
    qvtest::CommandLine cl({"./prog"});
    stopreason::clear();
    errorFP("Reader::scan", "the value \"x\" is refused\nsecond line");
    errorFP("Reader::scan", "a later error");
    std::fprintf(stderr, "a progress line\n");
    std::fflush(stderr);
    _exit(finishRun(1));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(qvtest::readFile(err),
            "a progress line\nprog: stopped by the error at Reader::scan: the value \"x\" is "
            "refused (full report on standard output, the file " +
                std::filesystem::canonical(out).string() + ")\n");
  EXPECT_NE(qvtest::readFile(out).find("the value \"x\" is refused\nsecond line"),
            std::string::npos);
  EXPECT_EQ(finishRun(0), 0); // a run that ends well says nothing
}

TEST(StopReason, MemoryThatRunsOutWhereNothingCatchesItEndsTheRunWithItsClosingLine) {
  // A program's start-up (its menus) out of memory: not an abort, but status 1, the report on
  // standard output and the closing line on standard error, which gives the reason after the
  // failed allocation's own report.
  qvtest::ScratchDir dir{"qvstopreason"};
  const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    intoFiles(out, err);
    setErrorMessageOnStdout();
    exceptions = 0;
    qvtest::CommandLine cl({"./prog"});
    stopreason::clear();
    _exit(runMain([]() -> int {
      errorFP("Array::allocate", "new had problems");
      throw std::bad_alloc();
    }));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string text = "there is not memory enough to start the program (its menus and "
                           "start-up objects); the run is stopped (the address space or memory "
                           "it may use is too small)";
  EXPECT_EQ(qvtest::readFile(err), "prog: stopped by the error at runMain: " + text +
                                       " (full report on standard output, the file " +
                                       std::filesystem::canonical(out).string() + ")\n");
  EXPECT_NE(qvtest::readFile(out).find(text), std::string::npos);
}

TEST(StopReason, AStandardOutputThatCannotBeWrittenIsNotWhereTheReportWent) {
  // In a child process with standard output on a device that refuses every write: the closing
  // line names the error and says the report is lost (it named "standard output" as where the
  // full report went).
  qvtest::ScratchDir dir{"qvstopreasonfull"};
  const std::string err = dir.file("err.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/full", "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    std::freopen("/dev/null", "r", stdin);
    setErrorMessageOnStdout();
    qvtest::CommandLine cl({"./prog"});
    stopreason::clear();
    errorFP("Writer::put", "could not write");
    _exit(finishRun(1));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(qvtest::readFile(err), "prog: stopped by the error at Writer::put: could not write "
                                   "(standard output could not be written: the full report is "
                                   "lost)\n");
}
