// The stand-ins' whole-file output: files that belong together (a mesh's .node and .ele) appear
// under their names only when every one of them was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolProcess.h"
#include "WholeFile.h"

TEST(WholeFile, FilesThatBelongTogetherAreReplacedOnlyAllTogether) {
  qvtest::ScratchDir dir("qvwhole", true);
  qvtest::writeFile("m.node", "earlier node\n");
  qvtest::writeFile("m.ele", "earlier ele\n");
  auto text = [](const char* t) { return [t](std::FILE* f) { return std::fputs(t, f) >= 0; }; };
  auto failing = [](std::FILE* f) { return std::fputs("half", f) < 0; };
  std::string why;
  // The second file cannot be written: neither name changes, no temporary is left.
  EXPECT_FALSE(qvmesh::writeWholeFiles({{"m.node", text("new node\n")}, {"m.ele", failing}}, why));
  EXPECT_EQ(why.rfind("cannot write m.ele", 0), 0u) << why;
  EXPECT_EQ(qvtest::readFile("m.node"), "earlier node\n");
  EXPECT_EQ(qvtest::readFile("m.ele"), "earlier ele\n");
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"m.ele", "m.node"}));
  // Both written: both replaced.
  EXPECT_TRUE(
      qvmesh::writeWholeFiles({{"m.node", text("new node\n")}, {"m.ele", text("new ele\n")}}, why))
      << why;
  EXPECT_EQ(qvtest::readFile("m.node"), "new node\n");
  EXPECT_EQ(qvtest::readFile("m.ele"), "new ele\n");
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"m.ele", "m.node"}));
}
