// Where a run looks for a relative input name in every realization (the folder it started in
// first, once it has entered its case directory), the parent-folder fallback of a run that
// never left its start folder, and the links on the way to an input.
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/RunInputs.h"
#include "bt/RunSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace fs = std::filesystem;

TEST(RunInputs, WhereARelativeInputIsLookedFor) {
  // The run starts in start and enters start/case (as with --casedir case). Before it leaves
  // its start folder every name is its own; after, a name is the start folder's unless it is
  // only in the entered folder, the same in every realization.
  qvtest::ScratchDir dir;
  const std::string start = fs::current_path().string();
  fs::create_directory("case");
  qvtest::writeFile("onlyInStart.txt", "s");
  qvtest::writeFile("case/onlyInCase.txt", "c");
  qvtest::writeFile("both.txt", "s");
  qvtest::writeFile("case/both.txt", "c");
  const struct {
    const char* name;
    std::string before, after; // where it is looked for, before and after the run leaves
  } names[] = {
      {"onlyInStart.txt", "onlyInStart.txt", start + "/onlyInStart.txt"},
      {"case/onlyInCase.txt", "case/onlyInCase.txt", start + "/case/onlyInCase.txt"},
      {"onlyInCase.txt", "onlyInCase.txt", "onlyInCase.txt"},
      {"both.txt", "both.txt", start + "/both.txt"},
      {"inNeither.txt", "inNeither.txt", start + "/inNeither.txt"},
      {"/abs/olute.txt", "/abs/olute.txt", "/abs/olute.txt"},
  };
  runinputs::clear();
  for (const auto& n : names)
    EXPECT_EQ(runinputs::place(n.name), n.before) << n.name;
  runinputs::leaveStartFolder();
  fs::current_path("case");
  for (int realization = 1; realization <= 2; ++realization)
    for (const auto& n : names)
      EXPECT_EQ(runinputs::place(n.name), n.after) << n.name << " in realization " << realization;
  runinputs::clear();
}

TEST(RunInputs, TheParentFolderIsTriedOnlyWhileTheRunNeverLeftItsStartFolder) {
  // A file not found where the run works is looked for in the folder above, with a warning,
  // only by a run that never left its start folder; one that entered its case directory looks
  // in its start folder only, so the folder above the case directory is never read.
  const struct {
    bool left;
    bool found;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left ? "left its start folder" : "never left it");
    qvtest::ScratchDir dir;
    fs::create_directories("start/case");
    qvtest::writeFile("start/up.txt", "5");
    fs::current_path("start/case");
    runinputs::clear();
    if (c.left) {
      // (the run started in the folder above start)
      fs::current_path(dir.path);
      runinputs::leaveStartFolder();
      fs::current_path("start/case");
    }
    qvtest::SetForScope<String> inCase(casedir, String("case"));
    ReportCapture capture;
    if (c.found) {
      Is is("FILE=up.txt");
      int v = 0;
      is >> v;
      EXPECT_EQ(v, 5);
      ASSERT_EQ(capture.reports().size(), 1u);
      EXPECT_EQ(capture.last().kind, ReportCapture::WARNING);
    } else {
      EXPECT_THROW(Is("FILE=up.txt"), QvException);
      ASSERT_EQ(capture.reports().size(), 1u);
      EXPECT_EQ(capture.last().text, "could not open file \"up.txt\", maybe it does not exist\nin "
                                     "the current directory?\n");
    }
    runinputs::clear();
  }
}

TEST(RunInputs, AnInputIsKnownByTheFileItOpensAndTheLinksOnItsWay) {
  qvtest::ScratchDir dir;
  fs::create_directories("inputs");
  fs::create_directories("run1/deep");
  qvtest::writeFile("inputs/stim.txt", "0");
  fs::create_directory_symlink("../inputs", "run1/in");
  fs::create_symlink("../../inputs/stim.txt", "run1/deep/l2");
  fs::create_symlink("run1/deep/l2", "l1");
  fs::create_directory_symlink("run1/deep", "l0");
  struct stat file {};
  ASSERT_EQ(stat("inputs/stim.txt", &file), 0);
  const struct {
    const char* name;
    std::vector<const char*> links; // the links on its way
    std::vector<const char*> not_;  // links not on its way
  } cases[] = {
      {"inputs/stim.txt", {}, {"run1/in", "run1/deep/l2", "l1", "l0"}},
      {"run1/in/stim.txt", {"run1/in"}, {"run1/deep/l2", "l1", "l0"}},
      {"l1", {"l1", "run1/deep/l2"}, {"run1/in", "l0"}},
      // (the rest of the path after a link to a folder is gone through too)
      {"l0/l2", {"l0", "run1/deep/l2"}, {"run1/in", "l1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runinputs::clear();
    runinputs::note(c.name, "the stimulus file");
    const runinputs::Input* in = runinputs::find(file.st_dev, file.st_ino);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->name, c.name);
    for (const char* link : c.links) {
      struct stat st {};
      ASSERT_EQ(lstat(link, &st), 0);
      EXPECT_EQ(runinputs::findLink(st.st_dev, st.st_ino), in) << link;
    }
    for (const char* link : c.not_) {
      struct stat st {};
      ASSERT_EQ(lstat(link, &st), 0);
      EXPECT_EQ(runinputs::findLink(st.st_dev, st.st_ino), nullptr) << link;
    }
  }
  runinputs::clear();
}
