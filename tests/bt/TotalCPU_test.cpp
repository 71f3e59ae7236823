/*
 * Checks the line with the total CPU time that a program leaves at the end of its log. Two tests
 * run a helper program to its end and then read its log; the third builds the object in a block of
 * its own and reads the log once the block has ended.
 */
#include "bt/TotalCPU.h"
#include "qv3_run.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
std::string tempLog(const char* tag) {
  const std::string name =
      std::string("qv3_totalcpu_") + tag + "_" + std::to_string(getpid()) + ".qv";
  std::remove(name.c_str());
  return name;
}
} // namespace

TEST(TotalCPU, TotalLineAppendedAtExit) {
  const std::string log = tempLog("exit");
  {
    // The log gets a text without a line end, so the two line ends expected after it must come
    // with the total line, and the text still standing shows that the log is appended to.
    std::FILE* f = std::fopen(log.c_str(), "w");
    std::fputs("start of log", f);
    std::fclose(f);
  }
  const ProgramRun r = runProgram({reportsProgram(), "totalcpu", log});
  EXPECT_EQ(r.exit_code, 0);
  const std::string text = readFile(log);
  const std::string head = "start of log\n\nTotal CPU time (user time + system time) = ";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string seconds = text.substr(head.size());
  ASSERT_FALSE(seconds.empty());
  EXPECT_EQ(seconds.back(), '\n');
  EXPECT_EQ(seconds.find_first_not_of("0123456789.e+-\n"), std::string::npos) << seconds;
  EXPECT_GE(std::stod(seconds), 0.0);
  std::remove(log.c_str());
}

TEST(TotalCPU, TemporaryRunWritesNoLine) {
  const std::string log = tempLog("temporary");
  const ProgramRun r = runProgram({reportsProgram(), "totalcpu-temporary", log});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(readFile(log), "");
}

TEST(TotalCPU, MeasuresFromInit) {
  const std::string log = tempLog("direct");
  {
    TotalCPU t;
    t.init(log.c_str());
    EXPECT_TRUE(t.clock().fixedStart());
    EXPECT_STREQ(t.logName().c_str(), log.c_str());
  }
  // A backward search from position 0 can match only at the very start, so this tests a prefix: "
  // = 0" and " = 0.01" both pass.
  EXPECT_EQ(readFile(log).rfind("\n\nTotal CPU time (user time + system time) = 0", 0), 0u);
  std::remove(log.c_str());
}
