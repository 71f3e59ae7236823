// The converter on datasets a run left damaged (a field file cut short, a grid line lost, a write
// that failed within a record) and on time lists longer than the dataset: a field whose reading
// reported an error is never written, a damaged record is an error only when it is asked for,
// and each stored field is converted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "fem/FieldFE.h"
#include "simres/SimResFile.h"

using convtest::filesEnding;
using convtest::lastLine;
using convtest::run;
using qvtest::readFile;

namespace {

// The dataset "D": v (121 nodes of a 10 x 10 box) at the given times.
// The numbers of the records written (0 for a write that failed, after which none is made).
std::vector<int> writeBoxDataset(const std::vector<double>& times) {
  Handle<GridFE> g = simrestest::boxGrid();
  SimResFile s(String("D"), false);
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 0.01);
  std::vector<int> numbers;
  for (double t : times) {
    numbers.push_back(SimResFile::writeField(*v, s, "v", t, ""));
    if (numbers.back() == 0)
      break;
  }
  return numbers;
}

// Plotsmith on the dataset "D" of the working directory, scalar fields as text plots, with the
// selection; its exit status, standard output and standard error.
int convertD(const std::vector<std::string>& selection, std::string& out, std::string& error) {
  std::vector<std::string> words = {convtest::plotsmith(), "-f", "D", "-s", "-a"};
  words.insert(words.end(), selection.begin(), selection.end());
  return run(words, out, &error);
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

// A run whose write failed within a record (a file-size limit, as on a full disk) leaves the
// records before it listed: each of them converts by time and by number, and "-A" converts all.
TEST(PlotsmithDamaged, ADatasetWhoseWriteFailedWithinARecordConverts) {
  const std::vector<double> times = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  // The limit lets the grid record through and cuts a field record: the records that end
  // within it are those an unhindered writer ends there.
  std::uintmax_t limit = 0;
  std::size_t listed = 0;
  {
    qvtest::ScratchDir whole;
    writeBoxDataset(times);
    limit = std::filesystem::file_size(".D.grid") + 100;
    const std::vector<std::string> index = qvtest::lines(readFile(".D.field_ix"));
    for (std::size_t k = 1; k < index.size(); ++k)
      if (std::stoul(index[k].substr(index[k].find('\t'))) <= limit)
        listed = k;
  }
  ASSERT_GE(listed, 2u);
  ASSERT_LT(listed, 9u);
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  const qvtest::ChildOutcome child = qvtest::inChild([&] {
    ReportCapture capture; // the failed write's reports
    simrestest::limitFileSize(static_cast<rlim_t>(limit));
    std::string numbers;
    for (int n : writeBoxDataset(times))
      numbers += std::to_string(n) + " ";
    return numbers;
  });
  std::string numbers;
  for (std::size_t k = 1; k <= listed; ++k)
    numbers += std::to_string(k) + " ";
  ASSERT_EQ(child.out, numbers + "0 ");
  std::string out, error;
  EXPECT_EQ(convertD({"-n", "v", "-A"}, out, error), 0) << out << error;
  std::vector<std::string> plots;
  for (std::size_t k = 1; k <= listed; ++k)
    plots.push_back("D.v_f0000" + std::to_string(k) + ".mtv");
  EXPECT_EQ(filesEnding(".mtv"), plots);
  EXPECT_EQ(error, "");
  for (const std::string& p : plots)
    std::filesystem::remove(p);
  EXPECT_EQ(convertD({"-n", "v", "-t", "0.1"}, out, error), 0) << out << error;
  EXPECT_EQ(convertD({"-r", std::to_string(listed)}, out, error), 0) << out << error;
  EXPECT_EQ(filesEnding(".mtv"),
            (std::vector<std::string>{plots.back(), "D.v_t00000000.100000.mtv"}));
}

// The last record of a dataset cut short by hand (within its header, or within its values, as a
// run interrupted in the middle of it by an older writer left it) or damaged within (a character
// of a value, a label not the entry's number): the intact records convert by
// time and by number; asking for the cut record, by time, by number, "-A" or "-E", is an error
// whose last line names it and the intact records, and nothing is written.
TEST(PlotsmithDamaged, ACutRecordIsAnErrorOnlyWhenAskedFor) {
  std::string dataset[5];
  std::size_t last = 0; // where the last field record begins
  {
    qvtest::ScratchDir whole;
    writeBoxDataset({0, 0.1, 0.2, 0.3});
    for (int i = 0; i < 5; ++i)
      dataset[i] = readFile(std::string(".D") + simrestest::extensions[i]);
    last = dataset[0].find("\n>FIELDNUM  4\n");
    ASSERT_NE(last, std::string::npos);
  }
  const std::string byName =
      "nothing is written (the intact records of \"v\": t=0, t=0.1 and t=0.2)";
  const std::string byNumber = "nothing is written (the intact records: no. 1 (\"v\", t=0), no. 2 "
                               "(\"v\", t=0.1) and no. 3 (\"v\", t=0.2))";
  const std::string unreadable =
      "field no. 4, \"v\" at t=0.3, of the dataset files .D.field and .D.grid cannot be read";
  const struct {
    const char* what;
    std::size_t keep;  // the bytes of the field file kept
    const char* edit;  // a text in the last record that is changed (not null) ...
    char at;           // ... at the first character at after it (0: at its third) ...
    char to;           // ... into this character
    std::string cause; // what the last line says of the damaged record
  } damages[] = {
      {"within its header", last + 20, nullptr, 0, 0,
       "field no. 4 of simres dataset D cannot be read: its header at byte"},
      {"within its values", (last + dataset[0].size()) / 2, nullptr, 0, 0, unreadable},
      // the exponent's "e" of the 50th value, and the label of the 50th entry
      {"a value damaged", dataset[0].size(), " 50)=", 'e', 'x',
       unreadable +
           " (VecSimple::scan: entry 50 of 121 is damaged: its value is followed by \"x\""},
      {"a label damaged", dataset[0].size(), " 50)=", 0, '1',
       unreadable + " (VecSimple::scan: entry 50 of 121 is damaged: its label reads \"( 51)=\" "
                    "where \"(50)=\" is expected"}};
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    for (int i = 0; i < 5; ++i)
      qvtest::writeFile(std::string(".D") + simrestest::extensions[i], dataset[i]);
    std::string field = dataset[0].substr(0, d.keep);
    if (d.edit) {
      const std::size_t label = field.find(d.edit, last);
      ASSERT_NE(label, std::string::npos);
      field[d.at ? field.find(d.at, label) : label + 2] = d.to;
    }
    qvtest::writeFile(".D.field", field);
    std::string out, error;
    const struct {
      std::vector<std::string> selection;
      std::vector<std::string> plots;
    } intact[] = {
        {{"-n", "v", "-t", "0.1"}, {"D.v_t00000000.100000.mtv"}},
        {{"-r", "1 3"}, {"D.v_f00001.mtv", "D.v_f00003.mtv"}},
        {{"-n", "v", "-t", "0 0.2"}, {"D.v_t00000000.000000.mtv", "D.v_t00000000.200000.mtv"}}};
    for (const auto& c : intact) {
      const std::string label = c.selection[c.selection.size() - 2];
      EXPECT_EQ(convertD(c.selection, out, error), 0) << label << "\n" << out << error;
      EXPECT_EQ(error, "") << label;
      for (const std::string& plot : c.plots) {
        EXPECT_TRUE(std::filesystem::exists(plot)) << plot;
        std::filesystem::remove(plot);
      }
    }
    const auto before = snapshot();
    const struct {
      std::vector<std::string> selection;
      const std::string& intactRecords;
    } asked[] = {{{"-n", "v", "-t", "0.3"}, byName},
                 {{"-n", "v", "-t", "0.29"}, byName},
                 {{"-r", "2 4"}, byNumber},
                 {{"-n", "v", "-A"}, byName},
                 {{"-E"}, byNumber}};
    for (const auto& c : asked) {
      std::string label;
      for (const std::string& w : c.selection)
        label += w + " ";
      EXPECT_EQ(convertD(c.selection, out, error), 1) << label << "\n" << out << error;
      const std::string lastOne = lastLine(error);
      EXPECT_NE(lastOne.find("stopped by the error at"), std::string::npos) << label << lastOne;
      EXPECT_NE(lastOne.find(d.cause), std::string::npos) << label << ": " << lastOne;
      EXPECT_NE(lastOne.find(c.intactRecords), std::string::npos) << label << ": " << lastOne;
      EXPECT_EQ(out.find("found ->"), std::string::npos) << label << "\n" << out;
      EXPECT_TRUE(snapshot() == before) << label;
    }
  }
}
