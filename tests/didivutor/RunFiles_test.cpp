// The files of a Myovolt run as they are written: a text file replaced whole through a temporary
// of a fresh name beside it (a link standing at any name is never written through), and a write
// that fails (a file-size limit standing in for a full disk) stopping the run with one message
// naming the file that failed: the text file, or the dataset file the record could not reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../simres/SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "didivutor/RunFiles.h"
#include "gen/TimePrm.h"
#include "simres/SaveSimRes.h"

namespace {

// The text of a report that stopped the body (the fatal report), or "" when none did.
template <class Body> std::string stopOf(Body&& body) {
  ReportCapture capture;
  try {
    body();
  } catch (const QvException&) {
    return capture.last().location + ": " + capture.last().text;
  }
  return std::string();
}

// lines lines of text, 60 bytes each.
std::string text(int lines) {
  std::string t;
  for (int i = 0; i < lines; ++i)
    t += std::string(59, static_cast<char>('a' + i % 26)) + "\n";
  return t;
}

} // namespace

// Links at the old fixed temporary name and at the final name, both naming a file outside the
// folder: the link at the temporary name is left alone, the link at the final name is replaced
// by the file, and the files they name keep their bytes. No temporary is left.
TEST(RunFiles, ATextFileIsWrittenWholeAndNeverThroughALink) {
  qvtest::ScratchDir outside{"qvrunfilesoutside", false};
  const std::string victim = outside.file("victim.txt");
  qvtest::writeFile(victim, "someone else's file\n");
  qvtest::ScratchDir dir{"qvrunfiles"};
  std::filesystem::create_symlink(victim, ".lineplots.tmp");
  std::filesystem::create_symlink(victim, "errors");
  const std::string body = text(3);
  for (const char* name : {"lineplots", "errors"})
    runfiles::writeText(String(name), [&](Os& out) { out << body.c_str(); });
  EXPECT_EQ(qvtest::readFile(victim), "someone else's file\n");
  EXPECT_EQ(qvtest::readFile("lineplots"), body);
  EXPECT_EQ(qvtest::readFile("errors"), body);
  EXPECT_FALSE(std::filesystem::is_symlink("errors"));
  EXPECT_EQ(std::filesystem::read_symlink(".lineplots.tmp"), victim);
  EXPECT_EQ(qvtest::namesIn(dir.path),
            (std::vector<std::string>{".lineplots.tmp", "errors", "lineplots"}));
}

// A text file that cannot be written whole: the run stops with one message naming the file and
// the system's reason; the earlier file keeps its bytes and no temporary is left.
TEST(RunFiles, ATextFileThatCannotBeWrittenStopsTheRunAndKeepsTheEarlierFile) {
  qvtest::ScratchDir dir{"qvrunfilesfull"};
  qvtest::writeFile("lineplots", "the earlier run's\n");
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    simrestest::limitFileSize(1000);
    return stopOf([] {
      runfiles::writeText(String("lineplots"), [](Os& out) { out << text(100).c_str(); });
    });
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out,
            "Myovolt: could not write \"lineplots\" (File too large); the run is stopped");
  EXPECT_EQ(qvtest::readFile("lineplots"), "the earlier run's\n");
  EXPECT_EQ(qvtest::namesIn(dir.path), std::vector<std::string>{"lineplots"});
}

// A dataset record that cannot be written whole stops the run naming the dataset file that
// failed: the grid file when the limit cuts the grid record, the field file when it cuts a later
// field record.
TEST(RunFiles, AStoredFieldThatCannotBeWrittenNamesTheFileThatFailed) {
  Handle<GridFE> g = simrestest::boxGrid();
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 0.01);
  // Every store of the run, as Myovolt makes them (at most ten), and the message that stopped it.
  const auto run = [&] {
    TimePrm tp;
    tp.scan(Is("dt=0.1 t in [0,1]"));
    tp.initTimeLoop();
    Handle<SaveSimRes> results(new SaveSimRes());
    return stopOf([&] {
      for (int k = 0; k < 10; ++k, tp.increaseTime())
        runfiles::storeField(*results, *v, &tp, "v");
    });
  };
  std::uintmax_t gridBytes = 0, fieldBytes = 0;
  {
    qvtest::ScratchDir dir{"qvrunfilessizes"};
    ASSERT_EQ(run(), "");
    gridBytes = std::filesystem::file_size(".DIDIVUTION.grid");
    fieldBytes = std::filesystem::file_size(".DIDIVUTION.field");
  }
  // (the ten field records are larger than the one grid record)
  ASSERT_GT(fieldBytes, gridBytes + 1000);
  const struct {
    rlim_t limit;
    const char* file;
  } cases[] = {{static_cast<rlim_t>(gridBytes / 2), ".DIDIVUTION.grid"},
               {static_cast<rlim_t>(gridBytes + 500), ".DIDIVUTION.field"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    qvtest::ScratchDir dir{"qvrunfilesdataset"};
    const qvtest::ChildOutcome child = qvtest::inChild([&] {
      simrestest::limitFileSize(c.limit);
      return run();
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.out, std::string("Myovolt: could not write \"") + c.file +
                             "\" (File too large); the run is stopped");
  }
}
