// The Myovolt program given a multiple answer that would expand into more than an answer may
// (100000 alternatives of a 25 KB text: 2 GB): the answer is refused at once with one message
// saying how much it would take, and the run stops with status 1 before anything is written,
// well inside an address space of 1 GB, with that message as its only report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MyovoltProcess.h"
#include "TestSupport.h"

TEST(MyovoltMultipleAnswer, AnAnswerExpandingPastTheBoundStopsTheRunWithItsMessage) {
  // 100 x 1000 alternatives of 20000 letters and more: 2000679000 bytes in all.
  const std::string answer =
      qvtest::alternatives("a", 100) + qvtest::alternatives("b", 1000) + std::string(20000, 'x');
  qvtest::ScratchDir dir{"qvmyovoltmultiple"};
#if defined(__SANITIZE_ADDRESS__)
  const unsigned long long addressBytes = 0; // the sanitizer's shadow memory needs more
#else
  const unsigned long long addressBytes = 1ull << 30;
#endif
  const qvtest::ProcessRun run = qvtest::runProcess(
      std::string(QV_BINARY_DIR) + "/Myovolt",
      {"--iscl", "--time_parameters", "dt=0.1 t in [0,0.2]", "--gridfile", answer, "--nomenudump"},
      "/dev/null", dir.path.string(), dir.path.string(), 120, addressBytes);
  EXPECT_EQ(run.signal, 0) << run.out;
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string refusal =
      "the multiple answer \"" + answer.substr(0, 60) + "...\" (25282 characters) would expand " +
      "into 100000 alternatives of 2000679000 bytes in all, more than the 32000000 bytes an " +
      "answer may expand into; it is kept as one answer";
  EXPECT_EQ(qvtest::occurrences(run.out, refusal), 1) << run.out;
  // The refusal is an answer error: the run stops before its work, with no second report.
  EXPECT_EQ(qvtest::occurrences(run.out, "The menu answers had 1 error (reported above); the run "
                                         "is stopped before its work."),
            1)
      << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, "is illegal since it contains"), 0) << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 1) << run.out;
  for (const char* f :
       {".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.simres", "points.track", "lineplots"})
    EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
}
