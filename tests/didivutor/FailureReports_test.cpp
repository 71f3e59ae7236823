// The failure reports of the checks on a program run stay short however much the run wrote: a run
// shows by its status and the tails of its outputs, a folder's contents by the names, sizes and
// checksums of its entries, two files by their sizes and where they part. (A table of runs that
// all failed once made a report of many gigabytes over minutes.)
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "MyovoltProcess.h"
#include "TestSupport.h"

namespace {

// The messages of the failures the check adds (they do not fail this test), one after the other.
template <class Check> std::string failures(Check&& check) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  std::string all;
  for (int i = 0; i < results.size(); ++i)
    all += results.GetTestPartResult(i).message() + std::string("\n");
  return all;
}

// A text of n numbered lines.
std::string numberedLines(int n, const std::string& word) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += word + " " + std::to_string(i) + "\n";
  return text;
}

} // namespace

TEST(FailureReports, ShowARunByItsStatusAndTheTailsOfItsOutputs) {
  qvtest::ProcessRun run;
  run.exitCode = 0;
  run.out = numberedLines(20000, "step") + "the last line of standard output\n";
  run.err = numberedLines(20000, "warning") + "the last line of standard error\n";
  const std::string report = failures([&] {
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_EQ(run.out.find("step 1\n"), std::string::npos) << "the run went on: " << run.out;
    EXPECT_EQ(run.err, "Myovolt: stopped");
    EXPECT_EQ(run.err, std::string("Myovolt: stopped"));
  });
  // (a failed comparison shows the tail, and again in the line-by-line difference)
  EXPECT_LT(report.size(), 20000u) << qvtest::tail(report);
  EXPECT_EQ(qvtest::occurrences(report, "exit status 0\nstandard error: ["), 1)
      << qvtest::tail(report);
  EXPECT_EQ(qvtest::occurrences(report, "the last line of standard error"), 5)
      << qvtest::tail(report);
  EXPECT_EQ(qvtest::occurrences(report, "the last line of standard output"), 2)
      << qvtest::tail(report);
  EXPECT_EQ(
      qvtest::occurrences(report, "[" + std::to_string(run.err.size()) + " bytes, the last 2048:]"),
      5)
      << qvtest::tail(report);
  // (a text in quotes shows as text, not as its address)
  EXPECT_EQ(report.find("Which is: 0x"), std::string::npos) << qvtest::tail(report);
  // A short output shows whole; a run ended by the time limit says so, naming the limit.
  run = qvtest::ProcessRun{};
  run.signal = SIGALRM;
  run.seconds = 20;
  run.err = std::string("a short report\n");
  EXPECT_EQ(
      failures([&] { EXPECT_EQ(run.signal, 0) << run; }),
      "Expected equality of these values:\n  run.signal\n    Which is: 14\n  0\nended by "
      "signal 14 (the time limit of 20 s)\nstandard error: a short report\n\nstandard output: \n");
}

TEST(FailureReports, ShowAFolderByItsEntriesAndTwoFilesByWhereTheyPart) {
  // Files of many lines (GoogleTest's line-by-line comparison of two texts costs the product of
  // their line counts in time and memory: here about 50 MB, with 30 000 lines 10 GB).
  const std::string earlier = numberedLines(2000, "value"), later = "changed\n" + earlier;
  qvtest::FolderContents before, after;
  before["run1"] = after["run1"] = "<folder>";
  before["run1/points.track"] = after["run1/points.track"] = earlier;
  before["lineplots"] = earlier;
  after["lineplots"] = later;
  after["made.txt"] = "new";
  const std::string report = failures([&] {
    EXPECT_EQ(after, before);
    EXPECT_EQ(qvtest::folderChanges(before, after), "");
    EXPECT_TRUE(qvtest::sameBytes(after.at("lineplots"), before.at("lineplots")));
  });
  EXPECT_LT(report.size(), 4000u) << qvtest::tail(report);
  EXPECT_NE(report.find("3 entries {"), std::string::npos) << qvtest::tail(report);
  EXPECT_NE(report.find(" run1/, "), std::string::npos) << qvtest::tail(report);
  EXPECT_NE(report.find("2 entries differ: changed lineplots (" + std::to_string(earlier.size()) +
                        " bytes, sum "),
            std::string::npos)
      << qvtest::tail(report);
  EXPECT_NE(report.find("; made made.txt (3 bytes, sum "), std::string::npos)
      << qvtest::tail(report);
  EXPECT_NE(report.find(std::to_string(later.size()) + " bytes where " +
                        std::to_string(earlier.size()) +
                        " were expected; from byte 0 on: \"changed\\nvalue 1\\nvalue 2\\nvalue "),
            std::string::npos)
      << qvtest::tail(report);
  // The same bytes, the same contents: nothing to report.
  EXPECT_EQ(qvtest::folderChanges(before, before), "");
  EXPECT_TRUE(qvtest::sameBytes(earlier, earlier));
}
