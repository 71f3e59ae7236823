/*
 * Checks the wording of error, warning and fatal reports and what happens to the program after
 * each. Reports that let the process go on are made here and read back through a ReportText or a
 * ReportCapture, with the global switches exceptions and later_revision set through SetForScope.
 * Those that end the process run in a separate program, which is given the name of a case; its
 * exit code or signal and its output are then compared.
 */
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include <gtest/gtest.h>
#include <string>

namespace {
using ReportText = qvtest::StandardReporters;
using qvtest::SetForScope;

// Follows the message of a printed errorFP report, ahead of its prompt, and closes the output when
// the warning limit ends the run.
const char* const advice_text =
    "\nTo find the source of this error, you can re-run your code with "
    "--verbose 1.\nThis error will then try to trig a core dump.\nUsing "
    "the core file, a debugger can display the call stack.\n";
} // namespace

TEST(Errors, ErrorReportText) {
  // The "y" appears in the expected text right after the prompt; with an empty string, as in the
  // later revision's test, only the line end follows.
  ReportText io("y");
  errorFP("A::f", "bad value %d", 3);
  EXPECT_EQ(io.text(),
            std::string("\n\n>>>>> Handling an exception:  A::f reports:\nbad value 3\n\n") +
                advice_text + "\nHit <CR> to continue execution: y\n");
}

TEST(Errors, ExceptionModeThrowsWithoutOutput) {
  ReportText io;
  SetForScope<int> mode(exceptions, 1);
  try {
    errorFP("A::f", "bad value %d", 3);
    // Reached only if errorFP returns instead of throwing.
    ADD_FAILURE() << "no exception";
  } catch (const QvException& e) {
    EXPECT_STREQ(e.location.c_str(), "A::f");
    EXPECT_STREQ(e.message.c_str(),
                 "\n\n>>>>> Handling an exception:  A::f reports:\nbad value 3\n\n");
    EXPECT_FALSE(e.flag);
  }
  try {
    fatalerrorFP("B::g", "%s", "gone");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) { // callers that know only the standard exceptions
    EXPECT_STREQ(e.what(), "\n\n>>>>> Handling a fatal exception:  B::g reports:\ngone\n\n");
  }
  EXPECT_EQ(io.text(), "");
}

TEST(Errors, WarningAndErrorFPretTexts) {
  ReportText io("");
  // The warning number runs on through the whole process, so the expected numbers are counted from
  // its present value. The warning made while warnings are off takes no number: "again" is n + 2,
  // not n + 3.
  const int n = warningCount();
  warningFP("C::h", "look at %s", "this");
  turnWarnings(false);
  warningFP("C::h", "silent");
  turnWarnings(true);
  warningFP("C::h", "again");
  // Unlike errorFP, this report carries no advice and has a shorter prompt.
  errorFPret("D::k", "went %s", "wrong");
  EXPECT_EQ(io.text(), aform("\n\n>>>>> WARNING:  C::h reports: (warning no. %d)\nlook at this\n\n"
                             "\n\n>>>>> WARNING:  C::h reports: (warning no. %d)\nagain\n\n",
                             n + 1, n + 2)
                               .c_str() +
                           std::string("\n\n>>>>> ERROR:  D::k reports:\nwent wrong\n\n"
                                       "Hit <CR> to continue: \n"));
}

TEST(Errors, LongTextsAreNeverCut) {
  // With two such words the second message passes 6000 characters, so a reporter that formats into
  // a smaller fixed buffer would fail here.
  const std::string word(3000, 'w');
  ReportCapture cap;
  errorFP("L", "<%s>", word.c_str());
  EXPECT_EQ(cap.last().text, "<" + word + ">");
  SetForScope<int> mode(exceptions, 1);
  try {
    errorFP("L", "%s|%s", word.c_str(), word.c_str());
  } catch (const QvException& e) {
    EXPECT_NE(std::string(e.message.c_str()).find(word + "|" + word + "\n\n"), std::string::npos);
  }
}

TEST(Errors, LaterRevisionHeadersAlwaysPrint) {
  ReportText io("");
  SetForScope<bool> later(later_revision, true);
  SetForScope<int> mode(exceptions, 1); // no effect in the later revision
  errorFP("A::f", "bad value %d", 3);
  // The heading is "ERROR:" instead of "Handling an exception:", and the report is printed
  // although exceptions is 1.
  EXPECT_EQ(io.text(), std::string("\n\n>>>>> ERROR:  A::f reports:\nbad value 3\n\n") +
                           advice_text + "\nHit <CR> to continue execution: \n");
}

TEST(Errors, WindowSetIsSilent) {
  ReportText io;
  setErrorMessageInWindows();
  errorFP("A", "x");
  warningFP("A", "x");
  // In this mode even a fatal report returns, so the test goes on to the next line, which puts the
  // reports back on standard output for the tests that follow.
  fatalerrorFP("A", "x");
  setErrorMessageOnStdout();
  EXPECT_EQ(io.text(), "");
}

TEST(Errors, CaptureRecordsAndRestores) {
  // The reporters are global function pointers; they are kept here to check that the end of cap's
  // scope puts the same ones back.
  const ReporterFn error_before = errorFPcf, warning_before = warningFPcf;
  {
    ReportCapture cap;
    // Nothing recorded yet: the newest report is one that says so (a test comparing it fails on
    // its comparison, it does not read past an empty list).
    EXPECT_EQ(cap.last().location, "");
    EXPECT_EQ(cap.last().text, "(no report was recorded)");
    errorFP("L1", "e %d", 1);
    EXPECT_EQ(cap.last().text, "e 1");
    warningFP("L2", "w");
    // Under a capture a fatal report throws instead of ending the process, and it is still
    // recorded, as the third entry.
    EXPECT_THROW(fatalerrorFP("L3", "f"), QvException);
    ASSERT_EQ(cap.reports().size(), 3u);
    EXPECT_EQ(cap.reports()[0].kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.reports()[0].text, "e 1");
    EXPECT_EQ(cap.reports()[2].location, "L3");
  }
  EXPECT_EQ(errorFPcf, error_before);
  EXPECT_EQ(warningFPcf, warning_before);
}

// ---------------------------------------------------------------- behaviour that ends the run

#include "qv3_run.h"
#include <csignal>

TEST(ErrorsEndingTheRun, FatalErrorExitsWithStatusOne) {
  const ProgramRun r = runProgram({reportsProgram(), "fatal"});
  EXPECT_EQ(r.exit_code, 1);
  // No report from the still-bound static object after a fatal error.
  EXPECT_EQ(r.out, fixture("Errors_fatal.out"));
}

TEST(ErrorsEndingTheRun, WarningLimit) {
  const ProgramRun r = runProgram({reportsProgram(), "warnings"});
  EXPECT_EQ(r.exit_code, 1);
  std::size_t count = 0;
  // Each search starts one character after the previous hit, so every warning heading is counted
  // once.
  for (std::size_t p = 0; (p = r.out.find("(warning no. ", p)) != std::string::npos; ++p)
    ++count;
  // The warning that passes the limit of 1000 is itself still printed, and the fatal report comes
  // after it.
  EXPECT_EQ(count, 1001u);
  const std::string tail =
      "\n\n>>>>> WARNING:  Loop::run reports: (warning no. 1001)\nwarning 1001\n\n"
      "\n\n>>>>> Handling a fatal exception:  warningFP reports:\n"
      "More than 1000 calls to the warning functions.\n\n-> TERMINATION due to fatal error.\n" +
      std::string(advice_text);
  // Has to stop the test on a short output: the unsigned difference in the next line would wrap
  // round and substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST(ErrorsEndingTheRun, UsageText) {
  const ProgramRun r = runProgram({reportsProgram(), "usage"});
  EXPECT_EQ(r.exit_code, 1);
  // The heading names the program by the path it was started with.
  EXPECT_EQ(r.out, "\nUsage description of " + reportsProgram() + ":\n\nprog [options]\n\n");
}

TEST(ErrorsEndingTheRun, VerboseErrorForcesCoreDump) {
  const ProgramRun r = runProgram({reportsProgram(), "verbose-error"});
  // The core dump ends the program by a signal, so the signal is checked here and not an exit
  // code.
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_EQ(r.out, fixture("Errors_verbose_error.out"));
}

TEST(ErrorsEndingTheRun, VerboseTenMakesTheFirstWarningForceCoreDump) {
  const ProgramRun r = runProgram({reportsProgram(), "verbose-warning"});
  EXPECT_EQ(r.signal, SIGABRT);
  // The notice of the core dump is itself a warning and takes the next number, 2.
  const std::string head = "\n\n>>>>> WARNING:  A::g reports: (warning no. 1)\nfirst\n\n"
                           "\n\n>>>>> WARNING:  trigCoreDump reports: (warning no. 2)\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  const std::string verbose_out = fixture("Errors_verbose_error.out");
  // Both cases end in the same text about the core dump, so it is cut from the other case's
  // fixture, from "The program will now" on; a change of those words there makes substr throw.
  const std::string dump_text = verbose_out.substr(verbose_out.find("The program will now"));
  EXPECT_EQ(r.out.substr(head.size()), dump_text);
}

TEST(ErrorsEndingTheRun, UncaughtExceptionEndsInBtquit) {
  const ProgramRun r = runProgram({reportsProgram(), "uncaught"});
  // An exception nobody catches ends the program by SIGABRT too, not by exit code 1 as a fatal
  // error does.
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_EQ(r.out, fixture("Errors_uncaught.out"));
}
