// A grid from a menu answer: the preprocessor form with its delimiters, the file form, and the
// preprocessor factory.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"
#include "prep/Prepro_prm.h"
#include "prep/readOrMakeGrid.h"

namespace {

// Makes the grid of a 2 x 3 box of boxes into made and writes it to "box.grid".
void writeBoxGrid(GridFE& made) {
  readOrMakeGrid(made, "P=PreproBox | d=2 [0,2]x[0,1] | d=2 e=ElmB4n2D div=[2,3]", '|');
  Os os(String("box.grid"), NEWFILE);
  made.print(os);
  os->close();
}

} // namespace

TEST(readOrMakeGrid, BoxOfTriangles) {
  for (const char* answer : {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4]",
                             "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] "
                             "grading=[1,1]",
                             "P=PreproBox || d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4]"}) {
    GridFE g;
    readOrMakeGrid(g, answer, '|');
    EXPECT_EQ(g.getNoNodes(), 25) << answer;
    EXPECT_EQ(g.getNoElms(), 32);
    EXPECT_EQ(g.getElmType(32), String("ElmT3n2D"));
    ASSERT_EQ(g.getNoBoInds(), 4);
    const char* names[4] = {"x1=1", "x2=1", "x1=0", "x2=0"};
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(g.getBoIndName(i), String(names[i - 1]));
  }
}

TEST(readOrMakeGrid, SlashAsDelimiter) {
  ReportCapture cap;
  GridFE g;
  readOrMakeGrid(g, "P=PreproBox / d=2 [0,1]x[0,1] / d=2 e=ElmT3n2D div=[4,4]", '|');
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text.rfind("The default delimiter is now '|', but\n", 0), 0u);
  EXPECT_EQ(g.getNoNodes(), 25);
  cap.clear();
  EXPECT_THROW(readOrMakeGrid(g, "P=PreproBox ; d=2 [0,1]x[0,1]", '|'), QvException);
  EXPECT_EQ(cap.last().text.rfind("Wrong syntax of the input line\n\"P=PreproBox ; d=2 "
                                  "[0,1]x[0,1]\"\nno '|' delimiter was found!",
                                  0),
            0u);
}

TEST(readOrMakeGrid, MissingPartsStop) {
  ReportCapture cap;
  GridFE g;
  readOrMakeGrid(g, "P=PreproBox | d=2 [0,1]x[0,1]", '|');
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "readOrMakeGrid");
  EXPECT_EQ(cap.last().text, "Expected 3 strings, separated by '|'.\nOnly 2 strings were "
                             "recognized. The command was:\n\"P=PreproBox | d=2 [0,1]x[0,1]\"");
  EXPECT_EQ(g.getNoNodes(), 0);
  EXPECT_THROW(readOrMakeGrid(g, "PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4]", '|'),
               QvException);
  EXPECT_EQ(cap.last().location, "Prepro_prm::create");
  EXPECT_THROW(readOrMakeGrid(g, "P=PreproBax | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4]", '|'),
               QvException);
  EXPECT_EQ(cap.last().text,
            "Classname \"PreproBax\" is not in Prepro hierarchy.\nLegal names "
            "are:\nS/PreproBox/PreproSupElSet/PreproGeomPack/PreproStdGeom/PreproLaplace/"
            "PreproTriangle/PreproGrummp2D/");
}

TEST(readOrMakeGrid, FileForm) {
  qvtest::ScratchDir dir("grid");
  GridFE made;
  writeBoxGrid(made);
  GridFE g;
  readOrMakeGrid(g, "box.grid", '|');
  EXPECT_EQ(g.getNoNodes(), 12);
  EXPECT_FALSE(g.notEqual(made, 3, true));
  ReportCapture cap;
  EXPECT_THROW(readOrMakeGrid(g, "box (1).grid", '|'), QvException);
  EXPECT_EQ(cap.last().text, "filename=\"box (1).grid\" is not valid");
  // The file holds one grid: rows past its header's counts are refused.
  std::ofstream(std::filesystem::path("box.grid"), std::ios::app) << " 99  ElmT3n2D  1  1 2 3\n";
  cap.clear();
  readOrMakeGrid(g, "box.grid", '|');
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the grid file \"box.grid\": \"99  ElmT3n2D  1  1 2 3\" follows the "
                             "grid's last element, where the text ends; the grid is not used");
}

// A grid file name that is there but is no regular file (a folder, a pipe that may never end, a
// device such as /dev/zero) is refused before it is opened; a link to a regular grid file is
// read as the file.
TEST(readOrMakeGrid, GridFileThatIsNoRegularFileIsRefused) {
  qvtest::ScratchDir dir("gridkind");
  GridFE made;
  writeBoxGrid(made);
  std::filesystem::create_symlink("box.grid", "link.grid");
  std::filesystem::create_directory("folder.grid");
  ASSERT_EQ(mkfifo("fifo.grid", 0600), 0);
  GridFE linked;
  readOrMakeGrid(linked, "link.grid", '|');
  EXPECT_FALSE(linked.notEqual(made, 3, true));
  EXPECT_EQ(gridFileRefusal("box.grid"), nullptr);
  EXPECT_EQ(gridFileRefusal("missing.grid"), nullptr); // opening it reports that
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"folder.grid", "it is a folder"},
               {"fifo.grid", "it is a pipe (FIFO)"},
               {"/dev/zero", "it is a device"}};
  for (const auto& c : cases) {
    ReportCapture cap;
    GridFE g;
    EXPECT_THROW(readOrMakeGrid(g, c.name, '|'), QvException) << c.name;
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "readOrMakeGrid");
    EXPECT_EQ(cap.last().text, std::string("the grid file \"") + c.name + "\" is refused: " +
                                   c.why + "; a grid is read from a regular file");
    EXPECT_EQ(g.getNoNodes(), 0);
  }
}

TEST(readOrMakeGrid, TheBoxOfACommand) {
  // The box of a box command, as the preprocessor reads it; any other answer has none, and a
  // box the geometry refuses is reported and gives none.
  ReportCapture cap;
  GeometryBox box;
  ASSERT_TRUE(
      boxOfCommand(" P = PreproBox | d=3 [0,1]x[-2,3]x[4,5] | d=3 e=ElmB8n3D div=[1,1,1]", box));
  ASSERT_EQ(box.getNoSpaceDim(), 3);
  EXPECT_EQ(box.getMin(2), -2.0);
  EXPECT_EQ(box.getMax(3), 5.0);
  EXPECT_TRUE(boxOfCommand("P=PreproBox/d=1 [0,40]/d=1 e=ElmB2n1D div=[4]", box, '/'));
  EXPECT_EQ(box.getNoSpaceDim(), 1);
  for (const char* other : {"box.grid",
                            "P=PreproStdGeom | BOX_TRI d=2 [0,1]x[0,1] | d=2 "
                            "e=ElmT3n2D div=[2,2]",
                            "P=PreproBox | d=2 [0,1]x[0,1]"})
    EXPECT_FALSE(boxOfCommand(other, box)) << other;
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(boxOfCommand("P=PreproBox | d=2 [0,40]x[20,0] | d=2 e=ElmB4n2D div=[2,2]", box));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GeometryBox::scan");
  EXPECT_EQ(box.getNoSpaceDim(), 1); // as it was
}

TEST(Prepro_prm, Factory) {
  Handle_Prepro_prm a(Prepro_prm::construct()), b(Prepro_prm::construct());
  EXPECT_NE(a.getPtr(), b.getPtr());
  EXPECT_EQ(a->classname, String("PreproBox"));
  a->classname = "PreproSupElSet";
  EXPECT_EQ(Handle_Prepro_prm(Prepro_prm::construct())->classname, String("PreproBox"));
  b->classname = "PreproBox";
  Handle_Prepro p(b->create());
  ASSERT_TRUE(p.ok());
  EXPECT_NE(p->cast2PreproBox(), nullptr);
  EXPECT_EQ(Prepro_prm::hierStatic().size(), a->hier().size());
  // A name is compared without its leading and trailing blanks (an alternative of a multiple
  // answer keeps them); case and inner blanks count.
  b->classname = " PreproBox\t";
  Handle_Prepro blanks(b->create());
  ASSERT_TRUE(blanks.ok());
  EXPECT_NE(blanks->cast2PreproBox(), nullptr);
  ReportCapture cap;
  for (const char* wrong : {"preprobox", "Prepro Box", " "}) {
    b->classname = wrong;
    EXPECT_THROW(b->create(), QvException);
    EXPECT_EQ(cap.last().location, "Prepro_prm::create");
  }
}

namespace {
class MyPrepro_prm : public Prepro_prm {
public:
  MyPrepro_prm* clone() const override { return new MyPrepro_prm(); }
};
} // namespace

TEST(Prepro_prm, RegisteredSubclass) {
  Handle<MyPrepro_prm> mine(new MyPrepro_prm());
  Prepro_prm::registerPrmSubclass(*mine);
  Handle_Prepro_prm made(Prepro_prm::construct());
  EXPECT_NE(dynamic_cast<MyPrepro_prm*>(made.getPtr()), nullptr);
  Prepro_prm::unregisterPrmSubclass();
  Handle_Prepro_prm plain(Prepro_prm::construct());
  EXPECT_EQ(dynamic_cast<MyPrepro_prm*>(plain.getPtr()), nullptr);
}
