// The result filter driver: options, field selection, output names, the revision check and the
// flip options of the later revision, through a filter that records what it is handed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "SimResTestEnv.h"
#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "simres/SimResFile.h"
#include "simres/SimResFilter.h"

using qvtest::CommandLine;
using qvtest::ScratchDir;

namespace {

class RecordingFilter : public SimResFilter {
public:
  RecordingFilter() : SimResFilter(".gnu", "recorder", false) {}
  void simresHeader(PlotSpecifications&) override { log.push_back("header"); }
  void simresFooter(PlotSpecifications&) override { log.push_back("footer"); }
  void processFormatSpecificOptions(VecSimple_String& args, PlotSpecifications&) override {
    for (int i = 1; i <= args.size(); ++i)
      rest.push_back(args(i).c_str());
  }
  void exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications&) override {
    log.push_back("scalar " + std::string(f.getInfo()) + " " + fi.outputFilename.c_str());
    if (Grid* g = f.getGridBase(); g && g->cast2GridFE())
      firstX.push_back(g->cast2GridFE()->getCoor(2, 1));
  }
  void exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications&) override {
    log.push_back("vector " + std::to_string(f.getNoFields()) + " " + fi.outputFilename.c_str());
  }
  int run(std::vector<std::string> words) {
    words.insert(words.begin(), "filter");
    CommandLine cl(words);
    return driver(cl.argc(), const_cast<const char**>(cl.argv()));
  }
  std::vector<std::string> log, rest;
  std::vector<double> firstX;
};

// The dataset DIDIVUTION: v stationary and at 0.1, 0.2; record 4 is a three-component vector
// field q at 0.1 (records 4 to 6); u at 0.3 is record 7.
void writeDidivution(const char* name = "DIDIVUTION") {
  Handle<GridFE> g = simrestest::squareGrid();
  SimResFile s(String(name), false);
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 1);
  for (double t : {-99999.0, 0.1, 0.2})
    SimResFile::writeField(*v, s, "v", t, "");
  Handle<FieldsFE> q = simrestest::vector(*g, 3, "q");
  SimResFile::writeFields(*q, s, "q", 0.1, "");
  SimResFile::writeField(*v, s, "u", 0.3, "");
}

std::vector<std::string> texts(const ReportCapture& cap) {
  std::vector<std::string> out;
  for (const auto& r : cap.reports())
    out.push_back(r.text);
  return out;
}

// The reports of a selection that another one would override, of a mirror plane and of a
// grid-picture text that are refused.
std::string ignored(const std::string& selection, const char* overridden) {
  return selection + ": " + overridden + ", given with it, would be ignored; give one of them";
}
std::string flipRefused(const char* value, const char* option) {
  return std::string("the value \"") + value + "\" of " + option +
         " is refused: it must be a finite number, at most 1e+307 in magnitude";
}
std::string gridPictureRefused(const char* value) {
  return std::string("the value \"") + value +
         "\" of -G is refused: it must be 0 (the whole grid) or boundary indicator numbers, such "
         "as '1 4 5'";
}

// A verscout on PATH that answers with the line and records its arguments in "verscout.args".
class FakeVerscout {
public:
  explicit FakeVerscout(const char* answer) : path("PATH", folderOnPath(answer).c_str()) {}

private:
  // Writes the script into "fakebin"; that folder's path before PATH.
  static std::string folderOnPath(const char* answer) {
    std::filesystem::create_directory("fakebin");
    const std::string script = "fakebin/verscout";
    qvtest::writeFile(script, std::string("#!/bin/sh\necho \"$@\" >> verscout.args\necho ") +
                                  answer + "\n");
    ::chmod(script.c_str(), 0755);
    const char* old = std::getenv("PATH");
    return std::filesystem::absolute("fakebin").string() + ":" + (old ? old : "");
  }
  simrestest::EnvironmentForScope path;
};

} // namespace

TEST(SimResFilter, TimesByNameWithWarningsAboutMissingOptions) {
  ScratchDir dir;
  writeDidivution();
  RecordingFilter f;
  qvtest::CaptureStdout out;
  ReportCapture cap;
  EXPECT_EQ(f.run({"-n", "v", "-t", "0.1 0.2"}), 0);
  EXPECT_EQ(f.log, (std::vector<std::string>{
                       "header", "scalar FieldFE DIDIVUTION.v_t00000000.100000.gnu",
                       "scalar FieldFE DIDIVUTION.v_t00000000.200000.gnu", "footer"}));
  EXPECT_EQ(texts(cap), (std::vector<std::string>{
                            "no dataset name (-f) was given, \"DIDIVUTION\" is used",
                            "-s (scalar field) is assumed", "-a (ASCII output) is assumed"}));
  EXPECT_EQ(out.text(), "scalar \"v\" at t=0.1 in dataset \"DIDIVUTION\" found -> "
                        "DIDIVUTION.v_t00000000.100000.gnu\nscalar \"v\" at t=0.2 in dataset "
                        "\"DIDIVUTION\" found -> DIDIVUTION.v_t00000000.200000.gnu\n");
}

TEST(SimResFilter, SelectionsAndTheirOutputNames) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> exports;
    std::vector<std::string> rest;
  } cases[] = {
      {{"-n", "v", "-q"}, {"scalar FieldFE DIDIVUTION.v.gnu"}, {}},
      {{"-r", "3 5;", "-q"},
       {"scalar FieldFE DIDIVUTION.v_f00003.gnu", "scalar FieldFE DIDIVUTION.q_f00005.gnu"},
       {}},
      {{"-E", "-q"},
       {"scalar FieldFE DIDIVUTION.v_f00001.gnu", "scalar FieldFE DIDIVUTION.v_f00002.gnu",
        "scalar FieldFE DIDIVUTION.v_f00003.gnu", "vector 3 DIDIVUTION.q_f00004.gnu",
        "scalar FieldFE DIDIVUTION.u_f00007.gnu"},
       {}},
      {{"-n", "v", "-A", "-q"},
       {"scalar FieldFE DIDIVUTION.v_f00001.gnu", "scalar FieldFE DIDIVUTION.v_f00002.gnu",
        "scalar FieldFE DIDIVUTION.v_f00003.gnu"},
       {}},
      {{"-n", "q", "-v", "-t", "0.1", "-out", "my result", "-q"},
       {"vector 3 my_result_t00000000.100000.gnu"},
       {}},
      // A folder keeps its blank; the file's own name has _ for it.
      {{"-n", "q", "-v", "-t", "0.1", "-out", "my place/my result", "-q"},
       {"vector 3 my place/my_result_t00000000.100000.gnu"},
       {}},
      {{"-z", "-n", "v", "-s", "x", "-q"}, {"scalar FieldFE DIDIVUTION.v.gnu"}, {"-z", "x"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    writeDidivution();
    RecordingFilter f;
    qvtest::CaptureStdout out;
    ReportCapture cap;
    f.run(c.args);
    std::vector<std::string> want = c.exports;
    want.insert(want.begin(), "header");
    want.push_back("footer");
    EXPECT_EQ(f.log, want) << c.args[0];
    EXPECT_EQ(f.rest, c.rest) << c.args[0];
    // Quiet runs warn only about the missing "-f" and print no " -> " lines.
    EXPECT_EQ(texts(cap),
              std::vector<std::string>{"no dataset name (-f) was given, \"DIDIVUTION\" is used"});
    EXPECT_EQ(out.text(), "");
  }
}

TEST(SimResFilter, StoredNamesNeverLeadIntoAnotherFolder) {
  RecordingFilter f;
  PlotSpecifications ps;
  ps.dataset = "runs/DS";
  ps.times.add(0.5);
  FieldInformation fi;
  fi.fieldname = "../up\\a b";
  fi.time = 0.5;
  f.makeOutputFilename(fi, ps);
  EXPECT_STREQ(fi.outputFilename.c_str(), "runs/DS..._up_a_b_t00000000.500000.gnu");
}

TEST(SimResFilter, CommandLineErrorsEndTheRun) {
  struct Case {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"-s"},
       "-n and -t, -n and -A, -r or -E are missing. -E plots\neverything (look at "
       ".datasetname.simres to see the\ncontents of the simres file). From this "
       "information it\nis easier to specify fieldnames, time levels,\nfield numbers and "
       "other options to this program."},
      {{"-E", "-A"}, "fieldname must be specified when the -A parameter is given"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    RecordingFilter f;
    ReportCapture cap;
    EXPECT_THROW(f.run(c.args), QvException);
    ASSERT_FALSE(cap.empty());
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_TRUE(f.log.empty());
  }
}

// A command line is refused whole, before anything is read: an option without its value, a value
// that cannot be used, an option given twice and a selection that another one would override
// are each one error report naming the words; the status is 1 and nothing is exported.
TEST(SimResFilter, CommandLinesWithWordsThatWouldBeDroppedAreRefused) {
  const std::string everyField = "-E converts every field of the dataset";
  const std::string everyTime = "-A converts every stored time of the field -n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> errors;
  } cases[] = {
      {{"-n"}, {"wrong options after argv[1]=-n: -n is given without its value (a field name)"}},
      {{"-n", "-t", "0.1"},
       {"wrong options after argv[1]=-n: -n is given without its value (a field name); the next "
        "word, \"-t\", is an option"}},
      {{"-n", "v", "-f", "--casedir", "x"},
       {"wrong options after argv[3]=-f: -f is given without its value (the dataset's name); the "
        "next word, \"--casedir\", is an option"}},
      {{"-n", "v", "-t", "0.1", "-t", "0.2"},
       {"the option -t is given twice (\"0.1\" and \"0.2\"): the second would replace the first; "
        "give it once"}},
      {{"-n", "v", "-n", "u", "-t", "0.1"},
       {"the option -n is given twice (\"v\" and \"u\"): the second would replace the first; give "
        "it once"}},
      {{"-r", "1", "-t", "0.1"}, {ignored("-r chooses the fields by their number", "-t")}},
      {{"-n", "v", "-A", "-r", "1"}, {ignored(everyTime, "-r")}},
      {{"-n", "v", "-t", "0.1", "-A"}, {ignored(everyTime, "-t")}},
      {{"-E", "-n", "v", "-t", "0.1", "-r", "2", "-A"},
       {ignored(everyField, "-n"), ignored(everyField, "-t"), ignored(everyField, "-r"),
        ignored(everyField, "-A")}},
      {{"-n", "v", "-s", "-v"},
       {"-s and -v are both given: a field is converted as a scalar (-s) or as a vector field "
        "(-v); give one of them"}},
      {{"-n", "v", "-b", "-a"},
       {"-b and -a are both given: a plot file is written as text (-a) or binary (-b); give one "
        "of them"}},
      {{"-n", "v", "-flip_x", "abc", "-flip_y", "nan", "-flip_z", "1e999"},
       {flipRefused("abc", "-flip_x"), flipRefused("nan", "-flip_y"),
        flipRefused("1e999", "-flip_z")}},
      {{"-n", "v", "-flip_x", "-1.0001e307"}, {flipRefused("-1.0001e307", "-flip_x")}},
      {{"-n", "v", "-G", "abc", "-q"}, {gridPictureRefused("abc")}},
      {{"-n", "v", "-G", "1 -4"}, {gridPictureRefused("1 -4")}},
      {{"-n", "v", "-G", " "}, {gridPictureRefused(" ")}},
  };
  qvtest::LaterRevisionForScope later(true);
  for (const Case& c : cases) {
    ScratchDir dir;
    writeDidivution();
    RecordingFilter f;
    qvtest::CaptureStdout out;
    ReportCapture cap;
    EXPECT_EQ(f.run(c.args), 1) << c.args[1];
    EXPECT_EQ(texts(cap), c.errors) << c.args[1];
    EXPECT_EQ(cap.count(ReportCapture::ERROR), c.errors.size()) << c.args[1];
    EXPECT_TRUE(f.log.empty()) << c.args[1];
    EXPECT_EQ(out.text(), "") << c.args[1];
  }
}

// The values next to those refused still serve: a mirror plane 1e307 from the origin, negative
// numbers as values, grid-picture texts of indicators.
TEST(SimResFilter, ValuesAtTheirBoundsAreTaken) {
  ScratchDir dir;
  writeDidivution();
  qvtest::LaterRevisionForScope later(true);
  RecordingFilter f;
  qvtest::CaptureStdout out;
  ReportCapture cap;
  ASSERT_EQ(
      f.run({"-n", "v", "-t", "0.1", "-q", "-flip_x", "1e307", "-flip_y", "-1", "-G", " 1 4  5 "}),
      0);
  EXPECT_EQ(f.log[1], "scalar FieldFE DIDIVUTION.v_t00000000.100000_flip_x=1e+307_flip_y=-1.gnu");
  ASSERT_EQ(f.firstX.size(), 1u);
  EXPECT_EQ(f.firstX[0], 2e307 - 1); // node 2 at x = 1 mirrored about x = 1e307
  EXPECT_EQ(texts(cap),
            std::vector<std::string>{"no dataset name (-f) was given, \"DIDIVUTION\" is used"});
}

// A refusal of a damaged record lists the intact ones: up to ten in full, of more the first
// eight, the last and their count.
TEST(SimResFilter, TheIntactRecordsOfARefusalAreListedShortWhenMany) {
  const struct {
    int intact;
    const char* list;
  } cases[] = {
      {10, "nothing is written (the intact records of \"v\": t=0, t=0.1, t=0.2, t=0.3, t=0.4, "
           "t=0.5, t=0.6, t=0.7, t=0.8 and t=0.9)"},
      {11, "nothing is written (the intact records of \"v\": t=0, t=0.1, t=0.2, t=0.3, t=0.4, "
           "t=0.5, t=0.6, t=0.7, ... and t=1 (11 records))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intact);
    ScratchDir dir;
    {
      Handle<GridFE> g = simrestest::squareGrid();
      SimResFile s(String("DIDIVUTION"), false);
      Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 1);
      for (int k = 0; k <= c.intact; ++k)
        SimResFile::writeField(*v, s, "v", 0.1 * k, "");
    }
    // The last record cut within its header.
    const std::string field = qvtest::readFile(".DIDIVUTION.field");
    const std::size_t last = field.find("\n>FIELDNUM  " + std::to_string(c.intact + 1) + "\n");
    ASSERT_NE(last, std::string::npos);
    qvtest::writeFile(".DIDIVUTION.field", field.substr(0, last + 20));
    RecordingFilter f;
    qvtest::CaptureStdout out;
    ReportCapture cap;
    EXPECT_EQ(f.run({"-n", "v", "-t", aform("%g", 0.1 * c.intact).c_str(), "-q"}), 1);
    const std::vector<std::string> reports = texts(cap);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "no dataset name (-f) was given, \"DIDIVUTION\" is used");
    const std::string record = "field no. " + std::to_string(c.intact + 1) +
                               " of simres dataset DIDIVUTION cannot be read: its header at byte ";
    EXPECT_EQ(reports[1].rfind(record, 0), 0u) << reports[1];
    EXPECT_EQ(reports[1].size() - reports[1].rfind(c.list), std::strlen(c.list)) << reports[1];
    EXPECT_EQ(f.log, (std::vector<std::string>{"header", "footer"}));
  }
}

TEST(SimResFilter, OlderRevisionEndsTheRunWithAdvice) {
  ScratchDir dir;
  writeDidivution("old;rm -f x");
  FakeVerscout tool("3.4");
  RecordingFilter f;
  ReportCapture cap;
  EXPECT_THROW(f.run({"-f", "old;rm -f x", "-n", "v"}), QvException);
  EXPECT_EQ(cap.last().location, "recorder");
  EXPECT_NE(cap.last().text.find("   recodex -f old;rm -f x -a\n\n"), std::string::npos);
  EXPECT_EQ(qvtest::readFile("verscout.args"), "old;rm -f x\n");
  EXPECT_TRUE(f.log.empty());
}

TEST(SimResFilter, HelpComesAfterTheRevisionCheck) {
  ScratchDir dir;
  writeDidivution("D");
  FakeVerscout tool("format 3.5");
  RecordingFilter f;
  qvtest::CaptureStdout out;
  EXPECT_EQ(f.run({"-f", "D", "-h", "-n", "v"}), 0);
  EXPECT_EQ(qvtest::readFile("verscout.args"), "D\n");
  EXPECT_EQ(out.text().rfind("recorder\nusage:\n    filter -f <simres-file>", 0), 0u) << out.text();
  EXPECT_TRUE(f.log.empty());
}

// Help asked for on a command line with a refused word: the usage, and the status of the error.
TEST(SimResFilter, HelpWithARefusedWordEndsWithStatusOne) {
  ScratchDir dir;
  qvtest::LaterRevisionForScope later(true);
  RecordingFilter f;
  qvtest::CaptureStdout out;
  ReportCapture cap;
  EXPECT_EQ(f.run({"-h", "-flip_x", "abc"}), 1);
  EXPECT_EQ(texts(cap), std::vector<std::string>{flipRefused("abc", "-flip_x")});
  EXPECT_EQ(out.text().rfind("recorder\nusage:\n", 0), 0u) << out.text();
  EXPECT_TRUE(f.log.empty());
}

TEST(SimResFilter, FlipsOfTheLaterRevisionMirrorTheGridAndNameTheOutput) {
  ScratchDir dir;
  writeDidivution();
  qvtest::LaterRevisionForScope later(true);
  RecordingFilter f;
  qvtest::CaptureStdout out;
  ReportCapture cap;
  f.run({"-n", "v", "-t", "0.1", "-q", "-flip_x", "0", "-flip_y", "0.5"});
  EXPECT_EQ(f.log[1], "scalar FieldFE DIDIVUTION.v_t00000000.100000_flip_x=0_flip_y=0.5.gnu");
  EXPECT_EQ(f.rest, (std::vector<std::string>{"-flip_x", "0", "-flip_y", "0.5"}));
  ASSERT_EQ(f.firstX.size(), 1u);
  EXPECT_EQ(f.firstX[0], -1.0); // node 2 at x = 1 mirrored about x = 0
  EXPECT_EQ(out.text(), "The grid is flipped (mirrored) about x=0\n"
                        "The grid is flipped (mirrored) about y=0.5\n");
  EXPECT_TRUE(SimResFilter::flipped_grid);
}

// The exit status tells whether every selected field was exported: a field that is not there
// (by name, or a number past either end of the dataset), a scalar record asked for as a vector
// field (refused before any export) and a record whose component line is refused all give 1 and
// an error report; a run without arguments prints the usage and gives 1.
TEST(SimResFilter, RunsThatDidNotExportEverythingEndWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> exports;
    std::vector<std::string> errors;
    int status;
  } cases[] = {
      {{"-n", "v", "-t", "0.1", "-q"}, {"scalar FieldFE DIDIVUTION.v_t00000000.100000.gnu"}, {}, 0},
      {{"-n", "slab", "-s", "-t", "15", "-q"}, {}, {"Could not find \"slab\" at t=15"}, 1},
      {{"-r", "9", "-q"},
       {},
       {"the dataset \"DIDIVUTION\" holds 7 fields; -r asks for field no. 9, which it does not "
        "hold; nothing is written"},
       1},
      {{"-r", "2 0", "-q"},
       {},
       {"the dataset \"DIDIVUTION\" holds 7 fields; -r asks for field no. 0, which it does not "
        "hold; nothing is written"},
       1},
      {{"-n", "v", "-v", "-q"},
       {},
       {"field no. 1 (\"v\") of dataset \"DIDIVUTION\" is a scalar field, and -v asks for a "
        "vector field; nothing is written for it (-s writes it)"},
       1},
      {{"-r", "7", "-v", "-q"},
       {},
       {"field no. 7 (\"u\") of dataset \"DIDIVUTION\" is a scalar field, and -v asks for a "
        "vector field; nothing is written for it (-s writes it)"},
       1},
      {{"-r", "4", "-v", "-q"}, {"vector 3 DIDIVUTION.q_f00004.gnu"}, {}, 0},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    writeDidivution();
    RecordingFilter f;
    qvtest::CaptureStdout out;
    ReportCapture cap;
    EXPECT_EQ(f.run(c.args), c.status) << c.args[1];
    std::vector<std::string> want = c.exports;
    want.insert(want.begin(), "header");
    want.push_back("footer");
    EXPECT_EQ(f.log, want) << c.args[1];
    std::vector<std::string> errors;
    for (const auto& r : cap.reports())
      if (r.kind == ReportCapture::ERROR)
        errors.push_back(r.text);
    EXPECT_EQ(errors, c.errors) << c.args[1];
    EXPECT_FALSE(f.printedUsageOnly());
  }
  RecordingFilter f;
  qvtest::CaptureStdout out;
  EXPECT_EQ(f.run({}), 1);
  EXPECT_TRUE(f.printedUsageOnly());
  EXPECT_EQ(out.text().rfind("recorder\nusage:\n", 0), 0u);
}

// "-E" over a dataset whose vector field claims more components than it has, or none: the
// loop visits each record once and ends; the refused record makes the status 1.
TEST(SimResFilter, EverythingEndsOnDamagedComponentLines) {
  for (const char* line : {"1 OF 0", "1 OF -3", "1 OF 2147483647", "-2 OF 2147483647"}) {
    ScratchDir dir;
    writeDidivution();
    std::string field = qvtest::readFile(".DIDIVUTION.field");
    const std::size_t at = field.find(">COMPONENT  1 OF 3");
    ASSERT_NE(at, std::string::npos);
    field.replace(at + 12, 6, line);
    qvtest::writeFile(".DIDIVUTION.field", field);
    RecordingFilter f;
    qvtest::CaptureStdout out;
    ReportCapture cap;
    EXPECT_EQ(f.run({"-E", "-q"}), 1) << line;
    EXPECT_GE(cap.count(ReportCapture::ERROR), 1u) << line;
    ASSERT_GE(f.log.size(), 2u);
    EXPECT_LE(f.log.size(), 9u) << line; // header, at most seven records, footer
    EXPECT_EQ(f.log.back(), "footer");
  }
}

// The revision check says when the dataset is not there, and when its helper cannot be
// started, instead of blaming an older format.
TEST(SimResFilter, MissingDatasetsAndHelpersAreNamed) {
  ScratchDir dir;
  {
    RecordingFilter f;
    ReportCapture cap;
    EXPECT_THROW(f.run({"-f", "NONE", "-n", "v"}), QvException);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text,
              "the simres dataset NONE was not found: there is no file .NONE.field");
    EXPECT_TRUE(f.log.empty());
  }
  writeDidivution("D");
  std::filesystem::create_directory("emptybin");
  const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", std::filesystem::absolute("emptybin").c_str(), 1);
  RecordingFilter f;
  ReportCapture cap;
  EXPECT_THROW(f.run({"-f", "D", "-n", "v"}), QvException);
  setenv("PATH", old.c_str(), 1);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().text, "the helper program verscout, which checks the format of the dataset "
                             "D, cannot be started: it is neither in the tools folder beside this "
                             "program nor on PATH");
  EXPECT_TRUE(f.log.empty());
}
