// Lists of distributions: read from a file of distribution texts, printed in the
// vector forms and read back, and an unreadable file that leaves the list as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "stochastic/ProbDistr_prm.h"

using qvtest::ScratchDir;
using qvtest::writeFile;

namespace {

struct Entry {
  std::string name;
  std::vector<double> values;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const VecSimple_ProbDistr_prm& v) {
  std::vector<Entry> out;
  for (int i = 1; i <= v.size(); ++i) {
    Entry s{v(i).classname.c_str(), {}};
    for (int k = 1; k <= v(i).getNoParameters(); ++k)
      s.values.push_back(v(i)(k));
    out.push_back(s);
  }
  return out;
}

const std::vector<Entry> threeEntries = {
    {"NormalDistr", {0, 1}}, {"UniformDistr", {-1, 2.5}}, {"DetermDistr", {3}}};

} // namespace

TEST(ProbDistrList, ScanFromFileReadsEveryDistribution) {
  ScratchDir dir;
  const std::string file = dir.file("distributions");
  // Three distributions on two lines, with blanks, tabs and carriage returns between them.
  writeFile(file, "  Normal(0,1)\tUniform (-1, 2.5)\r\n\t DetermDistr(3)  \r\n\n");
  for (int before : {0, 1, 3, 5}) {
    VecSimple_ProbDistr_prm v(before);
    v.scanFromFile(file.c_str());
    EXPECT_EQ(entries(v), threeEntries) << before;
  }
  writeFile(file, " \n\t\r\n");
  VecSimple_ProbDistr_prm v(2);
  v.scanFromFile(file.c_str());
  EXPECT_EQ(v.size(), 0);
}

TEST(ProbDistrList, ReportsOfEntriesAndRefusedFiles) {
  ScratchDir dir;
  const std::string file = dir.file("distributions");
  {
    // A count error is reported and the entry keeps what was read, as for one distribution.
    writeFile(file, "Normal(1) Determ(2)");
    ReportCapture capture;
    VecSimple_ProbDistr_prm v;
    v.scanFromFile(file.c_str());
    ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(capture.last().text, "NormalDistr expects 2 parameters");
    EXPECT_EQ(entries(v), (std::vector<Entry>{{"NormalDistr", {1}}, {"DetermDistr", {2}}}));
  }
  {
    // A distribution without parameters stops the read; the list stays as it was.
    writeFile(file, "Normal(0,1) Uniform()");
    ReportCapture capture;
    VecSimple_ProbDistr_prm v;
    writeFile(dir.file("good"), "Determ(7)");
    v.scanFromFile(dir.file("good").c_str());
    EXPECT_THROW(v.scanFromFile(file.c_str()), QvException);
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::scan");
    EXPECT_EQ(entries(v), (std::vector<Entry>{{"DetermDistr", {7}}}));
  }
}

TEST(ProbDistrList, PrintedFormsReadBack) {
  ScratchDir dir;
  const std::string file = dir.file("distributions");
  writeFile(file, "Normal(0,1) Uniform(-1,2.5) Determ(3)");
  VecSimple_ProbDistr_prm v;
  v.scanFromFile(file.c_str());

  EXPECT_EQ(qvtest::written([&](Os& os) { v.printAsIndex(os); }),
            "(NormalDistr(0,1) ,UniformDistr(-1,2.5) ,DetermDistr(3) )");

  for (const char* name : {"dists", static_cast<const char*>(nullptr)}) {
    const std::string text = qvtest::printed(v, name, 2);
    VecSimple_ProbDistr_prm w(name ? 0 : 3); // without a header the present length is read
    w.scan(Is(new Is_String(text.c_str())));
    EXPECT_EQ(entries(w), threeEntries) << text;
  }

  // In a binary vector the entries stay in their text form, so the vector reads back.
  std::ostringstream bytes;
  {
    Os os(static_cast<std::ostream&>(bytes));
    os->setFormat(BINARY);
    v.print(os, "dists");
  }
  std::istringstream in(bytes.str());
  Is is(static_cast<std::istream&>(in));
  VecSimple_ProbDistr_prm w;
  w.scan(is);
  EXPECT_EQ(entries(w), threeEntries);
}
