// The converter on datasets a run left damaged (a field file cut short, a grid line lost) and on
// time lists longer than the dataset: a field whose reading reported an error is never written,
// and each stored field is converted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "prep/readOrMakeGrid.h"
#include "simres/SimResFile.h"

using convtest::filesEnding;
using convtest::run;
using qvtest::readFile;

namespace {

// The dataset "D": v (121 nodes of a 10 x 10 box) at the given times.
void writeBoxDataset(const std::vector<double>& times) {
  Handle<GridFE> g(new GridFE());
  readOrMakeGrid(*g, String("P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[10,10] "
                            "grading=[1,1]"));
  SimResFile s(String("D"), false);
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 0.01);
  for (double t : times)
    SimResFile::writeField(*v, s, "v", t, "");
}

// The last line of a text.
std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n')
    t.pop_back();
  return t.substr(t.rfind('\n') + 1);
}

// The regular files of the working directory with their contents, but for the log of the
// converter's own run.
std::vector<std::pair<std::string, std::string>> snapshot() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.is_regular_file() && e.path().filename().string().rfind(".tmp.", 0) != 0)
      out.emplace_back(e.path().filename().string(), readFile(e.path()));
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

// The field file cut at 10 %, 50 % and 95 % of its length, and the grid file without one of
// its element lines: "-t" and "-A" end with status 1, the last line on standard error names the
// dataset file, the field and its time, and the good plots of an earlier run stay as they were;
// no file is added.
TEST(PlotsmithDamaged, AFieldWhoseReadingReportedAnErrorIsNeverWritten) {
  struct Damage {
    const char* what;
    const char* file;
    double cutAt; // the part of the file kept; 0: a line of the grid's elements lost
  } damages[] = {{"cut at 10 %", ".D.field", 0.10},
                 {"cut at 50 %", ".D.field", 0.50},
                 {"cut at 95 %", ".D.field", 0.95},
                 {"a grid line lost", ".D.grid", 0}};
  // The dataset and the good plots of an earlier run, made once and copied for each damage.
  qvtest::ScratchDir good;
  convtest::ToolsOnPath tools;
  writeBoxDataset({1});
  std::string out, error;
  const std::vector<std::vector<std::string>> selections = {{"-t", "1"}, {"-A"}};
  for (const auto& sel : selections) {
    std::vector<std::string> words = {convtest::plotsmith(), "-f", "D", "-n", "v", "-s", "-a"};
    words.insert(words.end(), sel.begin(), sel.end());
    ASSERT_EQ(run(words, out), 0) << out;
  }
  ASSERT_EQ(filesEnding(".mtv"),
            (std::vector<std::string>{"D.v_f00001.mtv", "D.v_t00000001.000000.mtv"}));
  const auto earlier = snapshot();
  for (const Damage& d : damages) {
    qvtest::ScratchDir dir;
    for (const auto& [name, bytes] : earlier)
      qvtest::writeFile(name, bytes);
    std::string bytes = readFile(d.file);
    if (d.cutAt > 0) {
      bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * d.cutAt));
    } else {
      // The line of the 50th element (its number, type and nodes) goes.
      const std::size_t at = bytes.find("\n   50 ");
      ASSERT_NE(at, std::string::npos) << bytes.substr(0, 2000);
      bytes.erase(at, bytes.find('\n', at + 1) - at);
    }
    qvtest::writeFile(d.file, bytes);
    const auto before = snapshot();
    for (const auto& sel : selections) {
      std::vector<std::string> words = {convtest::plotsmith(), "-f", "D", "-n", "v", "-s", "-a"};
      words.insert(words.end(), sel.begin(), sel.end());
      EXPECT_EQ(run(words, out, &error), 1) << d.what << " " << sel[0] << "\n" << out << error;
      const std::string last = lastLine(error);
      EXPECT_NE(last.find("stopped by the error at"), std::string::npos) << d.what << ": " << last;
      EXPECT_NE(last.find("field no. 1, \"v\" at t=1, of the dataset files .D.field and .D.grid "
                          "cannot be read"),
                std::string::npos)
          << d.what << " " << sel[0] << ": " << last;
      EXPECT_EQ(out.find("found ->"), std::string::npos) << d.what << "\n" << out;
      EXPECT_TRUE(snapshot() == before) << d.what << " " << sel[0];
    }
  }
}

// A time the index lists whose record is cut away is an error, not a reason to take the
// nearest time that can be read.
TEST(PlotsmithDamaged, ARecordCutAwayIsNotReplacedByAnotherTime) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  writeBoxDataset({0.5, 1});
  std::string bytes = readFile(".D.field");
  const std::size_t second = bytes.find(">FIELDNUM  2");
  ASSERT_NE(second, std::string::npos);
  qvtest::writeFile(".D.field", bytes.substr(0, second - 10));
  std::string out, error;
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "D", "-n", "v", "-s", "-a", "-t", "1"}, out, &error),
            1)
      << out << error;
  EXPECT_NE(lastLine(error).find("field no. 2 of simres dataset D cannot be read: its index places "
                                 "it at byte"),
            std::string::npos)
      << error;
  EXPECT_NE(lastLine(error).find("of .D.field, where its header does not begin (the file is cut "
                                 "short or damaged); the map .D.simres lists it as \"v\" at t=1"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find("nearest stored time"), std::string::npos) << error;
  EXPECT_TRUE(filesEnding(".mtv").empty());
}

// A time list longer than the dataset converts each stored field once: a thousand times after
// the last stored one give one plot file, one line on standard output and one note of the time
// taken; the times of every stored field, each asked twice, give one file per field.
TEST(PlotsmithDamaged, EachStoredFieldIsConvertedOnce) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  writeBoxDataset({0, 0.5, 1});
  std::string out, error;
  ASSERT_EQ(run({convtest::plotsmith(), "-f", "D", "-n", "v", "-s", "-a", "-t", "[2:1001,1]"}, out,
                &error),
            0)
      << out << error;
  EXPECT_EQ(filesEnding(".mtv"), std::vector<std::string>{"D.v_t00000001.000000.mtv"});
  EXPECT_EQ(out, "scalar \"v\" at t=1 in dataset \"D\" found -> D.v_t00000001.000000.mtv\n");
  EXPECT_EQ(error, "plotsmith: \"v\" is not stored at t=2 (nor at 999 more times asked) in "
                   "dataset \"D\"; the nearest stored time, t=1, is taken\n");
  std::filesystem::remove("D.v_t00000001.000000.mtv");
  ASSERT_EQ(run({convtest::plotsmith(), "-f", "D", "-n", "v", "-s", "-a", "-t", "1 0 0.5 0.49 1.1"},
                out, &error),
            0)
      << out << error;
  EXPECT_EQ(filesEnding(".mtv"),
            (std::vector<std::string>{"D.v_t00000000.000000.mtv", "D.v_t00000000.500000.mtv",
                                      "D.v_t00000001.000000.mtv"}));
  std::size_t lines = 0;
  for (char c : out)
    lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 3u) << out;
}
