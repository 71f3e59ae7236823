// The stand-ins' whole-file output: files that belong together (a mesh's .node and .ele) appear
// under their names only when every one of them was written and could be put there, and every
// file gets the mode of a newly made file under the umask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolProcess.h"
#include "bt/WholeFile.h"

TEST(WholeFile, FilesThatBelongTogetherAreReplacedOnlyAllTogether) {
  qvtest::ScratchDir dir("qvwhole", true);
  qvtest::writeFile("m.node", "earlier node\n");
  qvtest::writeFile("m.ele", "earlier ele\n");
  auto text = [](const char* t) { return [t](std::FILE* f) { return std::fputs(t, f) >= 0; }; };
  auto failing = [](std::FILE* f) { return std::fputs("half", f) < 0; };
  std::string why;
  // The second file cannot be written: neither name changes, no temporary is left.
  EXPECT_FALSE(
      wholefile::writeWholeFiles({{"m.node", text("new node\n")}, {"m.ele", failing}}, why));
  EXPECT_EQ(why.rfind("cannot write m.ele", 0), 0u) << why;
  EXPECT_EQ(qvtest::readFile("m.node"), "earlier node\n");
  EXPECT_EQ(qvtest::readFile("m.ele"), "earlier ele\n");
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"m.ele", "m.node"}));
  // Both written: both replaced.
  EXPECT_TRUE(wholefile::writeWholeFiles(
      {{"m.node", text("new node\n")}, {"m.ele", text("new ele\n")}}, why))
      << why;
  EXPECT_EQ(qvtest::readFile("m.node"), "new node\n");
  EXPECT_EQ(qvtest::readFile("m.ele"), "new ele\n");
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"m.ele", "m.node"}));
}

TEST(WholeFile, AFolderAtALaterNameLeavesTheEarlierFilesAsTheyWere) {
  qvtest::ScratchDir dir("qvwhole", true);
  qvtest::writeFile("m.node", "earlier node\n");
  std::filesystem::create_directory("m.ele");
  auto text = [](const char* t) { return [t](std::FILE* f) { return std::fputs(t, f) >= 0; }; };
  std::string why;
  EXPECT_FALSE(wholefile::writeWholeFiles(
      {{"m.node", text("new node\n")}, {"m.ele", text("new ele\n")}}, why));
  EXPECT_EQ(why, "cannot write m.ele: Is a directory");
  EXPECT_EQ(qvtest::readFile("m.node"), "earlier node\n");
  EXPECT_TRUE(std::filesystem::is_empty("m.ele"));
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"m.ele", "m.node"}));
}

TEST(WholeFile, AnEarlierFileIsPutBackWhenALaterNameCannotBeReplaced) {
  // The folder of the second name is moved away (and a file put at its name) while the files
  // are written: that name passes the check and cannot be replaced after the first one was.
  qvtest::ScratchDir dir("qvwhole", true);
  for (const char* folder : {"a", "b"})
    std::filesystem::create_directory(folder);
  qvtest::writeFile("a/m.node", "earlier node\n");
  qvtest::writeFile("a/m.ele", "earlier ele\n");
  auto text = [](const char* t) { return [t](std::FILE* f) { return std::fputs(t, f) >= 0; }; };
  auto moveFolder = [](std::FILE* f) {
    std::filesystem::rename("b", "moved");
    qvtest::writeFile("b", "");
    return std::fputs("new\n", f) >= 0;
  };
  std::string why;
  EXPECT_FALSE(wholefile::writeWholeFiles(
      {{"a/m.node", text("new node\n")}, {"a/m.ele", text("new ele\n")}, {"b/m.face", moveFolder}},
      why));
  EXPECT_EQ(why.rfind("cannot write b/m.face: ", 0), 0u) << why;
  EXPECT_EQ(qvtest::readFile("a/m.node"), "earlier node\n");
  EXPECT_EQ(qvtest::readFile("a/m.ele"), "earlier ele\n");
  EXPECT_EQ(qvtest::namesIn("a"), (std::vector<std::string>{"m.ele", "m.node"}));
  // A name that had no file before is removed again.
  std::filesystem::remove("a/m.ele");
  std::filesystem::remove("b");
  std::filesystem::remove_all("moved");
  std::filesystem::create_directory("b");
  EXPECT_FALSE(wholefile::writeWholeFiles(
      {{"a/m.node", text("new node\n")}, {"a/m.ele", text("new ele\n")}, {"b/m.face", moveFolder}},
      why));
  EXPECT_EQ(qvtest::readFile("a/m.node"), "earlier node\n");
  EXPECT_EQ(qvtest::namesIn("a"), (std::vector<std::string>{"m.node"}));
}

TEST(WholeFile, FilesGetTheModeOfANewFileUnderTheUmask) {
  const struct { mode_t umask, mode; } cases[] = {{0, 0666}, {002, 0664}, {022, 0644}, {077, 0600}};
  auto text = [](std::FILE* f) { return std::fputs("text\n", f) >= 0; };
  auto named = [](const std::string& name, std::string&) {
    qvtest::writeFile(name, "text\n");
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    qvtest::ScratchDir dir("qvwhole", true);
    const mode_t old = umask(c.umask);
    std::string why;
    EXPECT_TRUE(wholefile::writeWholeFile("one", std::string("text\n"), why)) << why;
    EXPECT_TRUE(wholefile::writeWholeFile("named", named, why)) << why;
    EXPECT_TRUE(wholefile::writeWholeFiles({{"m.node", text}, {"m.ele", text}}, why)) << why;
    umask(old);
    for (const char* name : {"one", "named", "m.node", "m.ele"}) {
      struct stat st {};
      ASSERT_EQ(stat(name, &st), 0) << name;
      EXPECT_EQ(st.st_mode & 07777, c.mode) << name;
    }
  }
}
