// Plot files appear under their final name only when complete: written beside it under a
// temporary name, renamed by commit, removed when not committed or when the run is interrupted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "converter/PlotFile.h"

namespace {

// The names of the entries of the working directory.
std::vector<std::string> entries() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator("."))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

TEST(PlotFile, OnlyACommittedFileAppearsUnderItsName) {
  qvtest::ScratchDir dir;
  {
    mtv::PlotFile out(String("a.mtv"));
    ASSERT_TRUE(out.ok());
    out.os() << "$ DATA=CURVE2D\n";
    EXPECT_FALSE(std::filesystem::exists("a.mtv"));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].rfind(".a.mtv.", 0), 0u); // the temporary file beside it
    EXPECT_TRUE(out.commit());
  }
  EXPECT_EQ(qvtest::readFile("a.mtv"), "$ DATA=CURVE2D\n");
  {
    mtv::PlotFile out(String("a.mtv"));
    out.os() << "half";
  } // not committed: the complete file stays, the temporary one goes
  EXPECT_EQ(qvtest::readFile("a.mtv"), "$ DATA=CURVE2D\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.mtv"});
  qvtest::writeFile("picture", "grid\n");
  EXPECT_TRUE(mtv::PlotFile::append(String("a.mtv"), String("picture")));
  EXPECT_EQ(qvtest::readFile("a.mtv"), "$ DATA=CURVE2D\ngrid\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.mtv", "picture"}));
}

TEST(PlotFile, AFolderThatCannotTakeItIsReported) {
  qvtest::ScratchDir dir;
  ReportCapture cap;
  mtv::PlotFile out(String("missing/a.mtv"));
  EXPECT_FALSE(out.ok());
  EXPECT_FALSE(out.commit());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "the plot file missing/a.mtv cannot be written: No such file or "
                             "directory (-out gives the plots another name, in a folder this user "
                             "may write: -out /my/place/v)");
  EXPECT_TRUE(entries().empty());
}

// An interrupt while a plot file is written leaves neither it nor its temporary file.
TEST(PlotFile, AnInterruptLeavesNoPartialFile) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("a.mtv", "complete\n");
  const pid_t child = ::fork();
  if (child == 0) {
    mtv::PlotFile out(String("a.mtv"));
    out.os() << "$ DATA=CONTOUR\n1 2 3\n";
    out.os()->flush();
    ::raise(SIGINT);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.mtv"});
  EXPECT_EQ(qvtest::readFile("a.mtv"), "complete\n");
}

// A committed plot file, and one a picture was appended to, have the mode of a newly made file:
// what the umask leaves of 0666, under every usual umask (the temporary file is private).
TEST(PlotFile, CommittedFilesHaveTheModeOfANewFile) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("picture", "grid\n");
  for (const mode_t mask : {mode_t(0), mode_t(002), mode_t(022), mode_t(077)}) {
    const mode_t old = ::umask(mask);
    bool written = false, appended = false;
    {
      mtv::PlotFile out(String("a.mtv"));
      out.os() << "$ DATA=CURVE2D\n";
      written = out.commit();
    }
    const auto plain = std::filesystem::status("a.mtv").permissions();
    appended = mtv::PlotFile::append(String("a.mtv"), String("picture"));
    ::umask(old);
    ASSERT_TRUE(written);
    ASSERT_TRUE(appended);
    const auto joined = std::filesystem::status("a.mtv").permissions();
    EXPECT_EQ(static_cast<unsigned>(plain) & 0777u, 0666u & ~static_cast<unsigned>(mask))
        << "umask " << std::oct << mask;
    EXPECT_EQ(static_cast<unsigned>(joined) & 0777u, 0666u & ~static_cast<unsigned>(mask))
        << "appended, umask " << std::oct << mask;
    std::filesystem::remove("a.mtv");
  }
}
