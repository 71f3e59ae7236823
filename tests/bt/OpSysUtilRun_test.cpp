// Outside programs run from an argument vector: the words reach the program unchanged (no
// shell), standard streams are redirected to files, the exit status comes back; and the check
// of file names that come from input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"

TEST(OpSysUtilRun, WordsReachTheProgramUnchanged) {
  qvtest::ScratchDir dir("qvrun");
  // The recorder learns from this variable where to write, since its argument vector is itself
  // under test.
  setenv("QV_ARGRECORD", dir.file("record").c_str(), 1);
  const std::string recorder = std::string(QV_TEST_PROGS_DIR) + "/argrecorder";
  EXPECT_EQ(OpSysUtil::runProgram({String(recorder.c_str()), "a b", "x;touch P", "$(touch Q)"}), 0);
  unsetenv("QV_ARGRECORD");
  // Tabs part the words, so the blank inside "a b" shows that it arrived as one word.
  EXPECT_EQ(qvtest::readFile("record"), "argrecorder\ta b\tx;touch P\t$(touch Q)\n");
  // Had a shell read the words, the ';' would have made P and the substitution Q.
  EXPECT_FALSE(std::filesystem::exists("P"));
  EXPECT_FALSE(std::filesystem::exists("Q"));
}

TEST(OpSysUtilRun, RedirectionAndExitStatus) {
  qvtest::ScratchDir dir("qvrun");
  qvtest::writeFile("in", "one\ntwo\n");
  EXPECT_EQ(OpSysUtil::runProgram({"cat"}, "in", "out"), 0);
  EXPECT_EQ(qvtest::readFile("out"), "one\ntwo\n");
  EXPECT_EQ(OpSysUtil::runProgram({"false"}), 1);
  ReportCapture capture;
  // A program that cannot be started gives -1, which is no exit status. The report quotes every
  // word and has no '<' part, because the input name is empty.
  EXPECT_EQ(OpSysUtil::runProgram({"no-such-program-qv", "x y"}, "", "o"), -1);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().text, "Last Unix command execution:\n   'no-such-program-qv' 'x y' > "
                                 "'o'\nfailed (?)");
}

// "x;touch P" is accepted, as no shell reads the name; what counts is where the name leads and
// whether it could pass for an option.
TEST(OpSysUtilRun, CaseFileNames) {
  const struct {
    const char* name;
    const char* why; // empty: accepted
  } cases[] = {
      {"GPTest.geom", ""},
      {"sub/dir/x.part", ""},
      {"x;touch P", ""},
      {"-rf", "it begins with '-'"},
      {"/etc/passwd", "it is an absolute path"},
      {"../up", "it leads out of the case folder (\"..\")"},
      {"a/../../b", "it leads out of the case folder (\"..\")"},
      {"a\nb", "it holds a control character"},
      {"", "it is empty"},
  };
  for (const auto& c : cases) {
    ReportCapture capture;
    // The expected result follows from the reason: an empty one means true, and then no report may
    // appear either.
    EXPECT_EQ(OpSysUtil::caseFileName(c.name, "test", "the name"), *c.why == '\0') << c.name;
    if (*c.why)
      EXPECT_EQ(capture.last().text,
                std::string("the name \"") + c.name + "\" is refused: " + c.why);
    else
      EXPECT_TRUE(capture.empty());
  }
}
