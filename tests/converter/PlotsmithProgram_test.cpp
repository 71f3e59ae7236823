// The converter program on datasets the tests write: its plot files, what plotmtv makes of
// them, and its answers to bad command lines, missing datasets and hostile names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../didivutor/MyovoltProcess.h"
#include "../simres/SimResTestEnv.h"
#include "ConverterTestUtil.h"
#include "FullDevice.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/RunLock.h"
#include "bt/StopReason.h"
#include "converter/MtvText.h"
#include "converter/Plotsmith.h"

using convtest::filesEnding;
using convtest::lastLine;
using convtest::run;
using qvtest::readFile;

using convtest::plotmtvCheck;

TEST(PlotsmithProgram, TrianglesBecomeContourPolygonsThatPlotmtvDraws) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out;
  ASSERT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5 1.25", "-s", "-a"}, out),
            0)
      << out;
  EXPECT_NE(out.find("scalar \"v\" at t=0.5 in dataset \"RUN\" found -> "
                     "RUN.v_t00000000.500000.mtv\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(filesEnding(".mtv"),
            (std::vector<std::string>{"RUN.v_t00000000.500000.mtv", "RUN.v_t00000001.250000.mtv"}));
  const std::string header = std::string("$ DATA=CONTCURVE\n") +
                             "%  toplabel=\"v at time=  0.500\" comment=\"Dataset=RUN\"\n" +
                             mtv::contstyleColors + mtv::nsteps + mtv::contours + mtv::eyepos +
                             mtv::xlabel + mtv::leftworld;
  EXPECT_EQ(readFile("RUN.v_t00000000.500000.mtv"),
            header + "0 0 0\n1 0 1\n1 1 3\n\n0 0 0\n1 1 3\n0 1 2\n\n\n#$ END\n");
  EXPECT_NE(readFile("RUN.v_t00000001.250000.mtv").find("toplabel=\"v at time=  1.250\""),
            std::string::npos);
  for (const std::string& f : filesEnding(".mtv")) {
    EXPECT_EQ(plotmtvCheck(f, out), 0) << f << ": " << out;
    EXPECT_GT(std::filesystem::file_size(f + ".png"), 0u);
  }
}

TEST(PlotsmithProgram, EveryFieldKindAndFormPassesTheFormatCheck) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out;
  for (const char* form : {"-a", "-b"}) {
    ASSERT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-E", "-q", form, "-G", "0"}, out), 0)
        << out;
    const std::vector<std::string> files = filesEnding(".mtv");
    // v twice, w (two components, one file), l and p.
    ASSERT_EQ(files.size(), 5u) << out;
    for (const std::string& f : files) {
      EXPECT_EQ(plotmtvCheck(f, out), 0) << form << " " << f << ": " << out;
      EXPECT_NE(readFile(f).find("toplabel=\"grid (for unknown)"), std::string::npos) << f;
      std::filesystem::remove(f);
    }
  }
}

TEST(PlotsmithProgram, BadCommandLinesAndMissingDatasetsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"-f", "RUN", "-n"},
       "wrong options after argv[3]=-n: -n is given without its value (a field name)"},
      {{"-f", "RUN", "-s"}, "-n and -t, -n and -A, -r or -E are missing."},
      {{"-f", "RUN", "-A", "-r", "1"}, "fieldname must be specified when the -A parameter"},
      {{"-f", "NONE", "-n", "v"},
       "the simres dataset NONE was not found: there is no file "
       ".NONE.field"},
      {{"-f", "x;touch P", "-n", "v"}, "the simres dataset x;touch P was not found"},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    convtest::writeDataset();
    qvtest::writeFile(".listdef1", "kept");
    std::vector<std::string> words = {convtest::plotsmith()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_NE(run(words, out), 0) << c.text;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_EQ(out.find("recodex"), std::string::npos) << out;
    EXPECT_TRUE(filesEnding(".mtv").empty()) << c.text;
    EXPECT_FALSE(std::filesystem::exists("P"));
    EXPECT_EQ(readFile(".listdef1"), "kept");
    EXPECT_FALSE(std::filesystem::exists(".tmp.qv")) << c.text;
    EXPECT_FALSE(std::filesystem::exists(".tmp.files")) << c.text;
  }
}

TEST(PlotsmithProgram, ReadsADatasetThatARunStillWrites) {
  // A run holds the lock of its folder (here the whole folder, as a run in its case directory
  // does, held by a child until the test lets it go): the converter takes no lock and converts.
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  qvtest::HeldInChild holder([] {
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    runlock::Outcome other;
    return runlock::take(folder, "RUN", true, other);
  });
  ASSERT_TRUE(holder.held);
  std::string out;
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a"}, out), 0)
      << out;
  EXPECT_EQ(filesEnding(".mtv"), std::vector<std::string>{"RUN.v_t00000000.500000.mtv"});
}

TEST(PlotsmithProgram, WithoutArgumentsPrintsItsUsage) {
  qvtest::ScratchDir dir;
  std::string out;
  // Nothing was asked for and nothing done: an error status, and none of the run's files.
  EXPECT_EQ(run({convtest::plotsmith()}, out), 1);
  EXPECT_FALSE(std::filesystem::exists(".tmp.qv"));
  EXPECT_FALSE(std::filesystem::exists(".tmp.files"));
  EXPECT_EQ(out.rfind("plotsmith\nusage:\n", 0), 0u) << out;
  EXPECT_NE(out.find("-flip_x x0 -flip_y y0 -flip_z z0]\n"), std::string::npos);
  // The usage says what the program does: every option with its dash, -N listed, -G's picture
  // in the plot file, the example's field name that of its command.
  for (const char* said :
       {"    [-A] [-E] [-N] [-q] [-G '<meshsketch_prm>']\n", "    [-r '<r1> <r2> ..;']  ",
        "    [-N]                        : descriptive output filename (the\n",
        "    [-G '<meshsketch_prm>']     : plot grid in addition to field\n",
        "       [_t<time> | _f<field number>]\n       [_flip_x=<x0>][_flip_y=<y0>][_flip_z=<z0>]\n",
        " -s -n err -f DIDIVUTION -t '0.1 0.5 1.1;' -a\n\nFilters scalar fields (-s) with name "
        "(-n) err in",
        "\n\nNOTE:  The -G option adds a grid plot to every mtvfile, as a\n       second data "
        "set in the same file (no separate grid file)\n"})
    EXPECT_NE(out.find(said), std::string::npos) << said;
  EXPECT_EQ(out.find(".grid"), std::string::npos) << out;
}

TEST(PlotsmithProgram, ShellWordsInNamesStayWords) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset("a;touch X");
  qvtest::writeFile(".listdef1", "kept");
  std::string out;
  ASSERT_EQ(
      run({convtest::plotsmith(), "-f", "a;touch X", "-n", "v", "-t", "0.5", "-q", "-G", "0"}, out),
      0)
      << out;
  EXPECT_EQ(filesEnding(".mtv"), std::vector<std::string>{"a;touch_X.v_t00000000.500000.mtv"});
  EXPECT_FALSE(std::filesystem::exists("X"));
  EXPECT_EQ(readFile(".listdef1"), "kept");
  EXPECT_NE(readFile("a;touch_X.v_t00000000.500000.mtv").find("grid (for v) at time=0.5"),
            std::string::npos);
}

// Work the converter could not do ends with status 1 and leaves every file it had as it was: a
// field that is not there, a folder it cannot write in, a scalar field asked for as a vector
// field (refused before the plot file is opened, so the scalar plot of that name stays).
TEST(PlotsmithProgram, FailedWorkEndsWithAnErrorStatusAndKeepsGoodFiles) {
  qvtest::ScratchDir dir;
  convtest::writeDataset();
  // The menu tree of the run that made the dataset is not the converter's to replace.
  qvtest::writeFile(".menutree", "the run's own menu tree\n");
  std::string out;
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "slab", "-s", "-t", "15", "-a"}, out), 1)
      << out;
  EXPECT_NE(out.find("Could not find"), std::string::npos) << out;
  EXPECT_TRUE(filesEnding(".mtv").empty());

  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-out",
                 "nofolder/v"},
                out),
            1)
      << out;
  // (the refusal names the option that gives the plots another place)
  EXPECT_NE(out.find("the plot file nofolder/v_t00000000.500000.mtv cannot be written: No such "
                     "file or directory (-out gives the plots another name, in a folder this "
                     "user may write: -out /my/place/v)"),
            std::string::npos)
      << out;

  ASSERT_EQ(
      run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-out", "same"},
          out),
      0)
      << out;
  const std::string good = readFile("same_t00000000.500000.mtv");
  EXPECT_EQ(
      run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-v", "-a", "-out", "same"},
          out),
      1)
      << out;
  EXPECT_NE(out.find("is a scalar field, and -v asks for a vector field"), std::string::npos)
      << out;
  EXPECT_EQ(readFile("same_t00000000.500000.mtv"), good);
  // Only the plot files themselves are left: no temporary file of a plot.
  EXPECT_EQ(filesEnding(".mtv"), std::vector<std::string>{"same_t00000000.500000.mtv"});
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".mtv."), std::string::npos) << e.path();
  EXPECT_EQ(readFile(".menutree"), "the run's own menu tree\n");
}

// Run as the README shows it, with only the system folders on PATH: the converter finds
// verscout and the grid-picture helpers in the tools folder of its own build.
TEST(PlotsmithProgram, FindsItsHelpersBesideItself) {
  qvtest::ScratchDir dir;
  convtest::writeDataset();
  const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/usr/bin:/bin", 1);
  std::string out;
  const int status =
      run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-G", "0"}, out);
  setenv("PATH", old.c_str(), 1);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(readFile("RUN.v_t00000000.500000.mtv").find("toplabel=\"grid (for v) at time=0.5\""),
            std::string::npos);
}

// Damaged datasets: a component line naming no component, and a vector field whose components
// lie on two grids, are reported; the run ends with status 1.
TEST(PlotsmithProgram, DamagedVectorRecordsAreRefused) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string field = readFile(".RUN.field");
  const std::size_t at = field.find(">COMPONENT  1 OF 2");
  ASSERT_NE(at, std::string::npos);
  std::string out;
  {
    std::string damaged = field;
    damaged.replace(at + 12, 6, "1 OF 0");
    qvtest::writeFile(".RUN.field", damaged);
    EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-E", "-q", "-a"}, out), 1) << out;
    EXPECT_NE(out.find("\"COMPONENT 1 OF 0\" names no component of a field"), std::string::npos)
        << out;
  }
  for (const std::string& f : filesEnding(".mtv"))
    std::filesystem::remove(f);
  {
    // Component 2 of w refers to the grid of the lattice field l.
    std::string damaged = field;
    const std::size_t second = damaged.find(">GRIDREFNUM  1", damaged.find(">COMPONENT  1 OF 2"));
    ASSERT_NE(second, std::string::npos);
    damaged.replace(second, 14, ">GRIDREFNUM  2");
    qvtest::writeFile(".RUN.field", damaged);
    for (const char* all : {"-E", "-r"}) {
      std::vector<std::string> words = {convtest::plotsmith(), "-f", "RUN", "-q", "-a", all};
      if (std::string(all) == "-r")
        words.insert(words.end(), {"3", "-v"});
      EXPECT_EQ(run(words, out), 1) << out;
      EXPECT_NE(out.find("on grid no. 2; the vector field is not read"), std::string::npos) << out;
      EXPECT_TRUE(filesEnding("_f00003.mtv").empty());
    }
  }
}

// Command lines and fields the converter cannot serve are refused before any output file is
// opened: status 1, one error report, no plot file and no temporary file.
TEST(PlotsmithProgram, RefusalsComeBeforeAnyOutputFile) {
  struct Case {
    const char* dataset;
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {"RUN", {"-n", "zz", "-A"}, "the dataset \"RUN\" holds no field \"zz\"; nothing is written"},
      {"D3",
       {"-n", "u", "-t", "0.2"},
       "3D FieldFE cannot be plotted! Three-dimensional fields are "
       "drawn on uniform box grids only; D3.u_t00000000.200000.mtv "
       "is not written"},
      {"D3", {"-n", "u", "-A"}, "3D FieldFE cannot be plotted!"},
      {"D3", {"-n", "p", "-t", "0.2"}, "3D FieldPiWisConst cannot be plotted"},
      {"RUN",
       {"-n", "v", "-t", "abc"},
       "the list \"abc\" of the option -t cannot be read: Illegal character: 'a'"},
      {"RUN", {"-n", "v", "-t", "nan"}, "the list \"nan\" of the option -t cannot be read"},
      {"RUN",
       {"-n", "v", "-t", "0.5 1e999"},
       "the list \"0.5 1e999\" of the option -t cannot be read"},
      {"RUN", {"-r", "1 x"}, "the list \"1 x\" of the option -r cannot be read"},
      // a list is read whole: it holds a number, and nothing follows its closing ';'
      {"RUN",
       {"-n", "v", "-t", ""},
       "the list \"\" of the option -t cannot be read: it holds no number"},
      {"RUN", {"-r", " ;"}, "the list \" ;\" of the option -r cannot be read: it holds no number"},
      {"RUN",
       {"-n", "v", "-t", "0.1 0.2; junk"},
       "the list \"0.1 0.2; junk\" of the option -t cannot be read: \"junk\" follows the ';' that "
       "ends the set"},
      {"RUN",
       {"-n", "v", "-t", "[0:0,2,0.1]"},
       "the list \"[0:0,2,0.1]\" of the option -t cannot be read: incomplete range [a:b,step]"},
      {"RUN", {"-r", "2x;"}, "the list \"2x;\" of the option -r cannot be read: Next item \"2x\""},
      {"RUN",
       {"-n", "v", "-t", "0.5", "-flip_x", "nan"},
       "the value \"nan\" of -flip_x is refused: it must be a finite number, at most 1e+307 in "
       "magnitude"},
      {"RUN", {"-n", "v", "-t", "0.5", "-G", "abc"}, "the value \"abc\" of -G is refused"},
      {"RUN",
       {"-n", "v", "-t", "0.5", "-t", "1.25"},
       "the option -t is given twice (\"0.5\" and \"1.25\"): the second would replace the first"},
      {"RUN",
       {"-n", "v", "-A", "-r", "1"},
       "-A converts every stored time of the field -n: -r, given with it, would be ignored"},
      {"RUN",
       {"-n", "v", "-t", "0.5", "-x", "3"},
       "unknown option \"-x 3\": neither the filter nor the MTV format reads it (the options are "
       "listed above); nothing is written"},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    convtest::writeDataset();
    convtest::writeDataset3D();
    std::vector<std::string> words = {convtest::plotsmith(), "-f", c.dataset, "-s", "-a"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run(words, out), 1) << c.text << "\n" << out;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    std::size_t errors = 0;
    for (std::size_t at = out.find(">>>>> ERROR"); at != std::string::npos;
         at = out.find(">>>>> ERROR", at + 1))
      ++errors;
    EXPECT_EQ(errors, 1u) << c.text << "\n" << out;
    EXPECT_EQ(out.find("found ->"), std::string::npos) << out;
    EXPECT_TRUE(filesEnding(".mtv").empty()) << c.text;
    for (const auto& e : std::filesystem::directory_iterator("."))
      EXPECT_EQ(e.path().filename().string().find(".mtv."), std::string::npos) << e.path();
    EXPECT_FALSE(std::filesystem::exists(".tmp.qv")) << c.text;
    if (c.args.back() == "3") {
      EXPECT_NE(out.find("List of all standard command line options to this filter:"),
                std::string::npos);
    }
  }
}

// The flips of the later revision, with their values, are options of the converter.
TEST(PlotsmithProgram, FlipsAreKnownOptions) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out;
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-flip_x",
                 "0", "-flip_y", "1"},
                out),
            0)
      << out;
  EXPECT_EQ(filesEnding(".mtv"),
            std::vector<std::string>{"RUN.v_t00000000.500000_flip_x=0_flip_y=1.mtv"});
}

// A time that is not stored takes the nearest stored one, and standard error says which.
TEST(PlotsmithProgram, TheNearestStoredTimeIsNamedWhenItIsNotTheOneAsked) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out, error;
  ASSERT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "100 0.5", "-s", "-a"}, out,
                &error),
            0)
      << out << error;
  EXPECT_EQ(error, "plotsmith: \"v\" is not stored at t=100 in dataset \"RUN\"; the nearest "
                   "stored time, t=1.25, is taken\n");
  EXPECT_EQ(filesEnding(".mtv"),
            (std::vector<std::string>{"RUN.v_t00000000.500000.mtv", "RUN.v_t00000001.250000.mtv"}));
}

// Plot files, with or without a grid picture appended, have the mode of a newly made file: what
// the umask leaves of 0666 (the temporary file they are written as is private to its owner).
TEST(PlotsmithProgram, PlotFilesHaveTheModeOfANewFile) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  for (const mode_t mask : {mode_t(022), mode_t(027)}) {
    const mode_t old = ::umask(mask);
    std::string plain, picture;
    const int plainStatus = run(
        {convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-out", "plain"},
        plain);
    const int pictureStatus = run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s",
                                   "-a", "-out", "picture", "-G", "0"},
                                  picture);
    ::umask(old);
    ASSERT_EQ(plainStatus, 0) << plain;
    ASSERT_EQ(pictureStatus, 0) << picture;
    ASSERT_NE(readFile("picture_t00000000.500000.mtv").find("toplabel=\"grid (for v)"),
              std::string::npos);
    for (const char* file : {"plain_t00000000.500000.mtv", "picture_t00000000.500000.mtv"}) {
      const auto mode = std::filesystem::status(file).permissions();
      EXPECT_EQ(static_cast<unsigned>(mode) & 0777u, 0666u & ~static_cast<unsigned>(mask))
          << file << " under umask " << std::oct << mask;
      std::filesystem::remove(file);
    }
  }
}

namespace {

// The regular files under a folder, by their path, with their bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      files[e.path().string()] = readFile(e.path());
  return files;
}

// The programs run without the leak check of the checking build while it lives: a run stopped by
// a fatal error exits with its objects alive, and the check's report would follow the closing
// line on standard error.
class NoLeakCheck : public simrestest::EnvironmentForScope {
public:
  NoLeakCheck() : EnvironmentForScope("ASAN_OPTIONS", withoutLeakCheck().c_str()) {}

private:
  static std::string withoutLeakCheck() {
    const char* old = std::getenv("ASAN_OPTIONS");
    return std::string(old ? old : "") + ":detect_leaks=0";
  }
};

} // namespace

// A refusal whose first line stops inside a sentence: the closing line ends at the sentence
// before and says how much more the full report holds.
TEST(PlotsmithProgram, TheClosingLineOfALongRefusalIsWhole) {
  NoLeakCheck noLeakCheck;
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out, error;
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-s"}, out, &error), 1) << out << error;
  EXPECT_EQ(lastLine(error).rfind("Plotsmith: stopped by the error at SimResFilter::driver: -n and "
                                  "-t, -n and -A, -r or -E are missing. (the report goes on for 4 "
                                  "more lines; full report on standard output",
                                  0),
            0u)
      << error;
}

// The converter's whole command line is checked before anything is written: a start-up option it
// does not use is refused by name (the folder of an earlier run that "--casedir" names and the
// files a "--casename" would replace stay as they were), and a start-up error in the exception
// mode ends as any other stop. A refused run leaves no log of its own.
TEST(PlotsmithProgram, StartUpOptionsAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"--casedir", "run1"},
       "the start-up option --casedir is refused: Plotsmith does not use it (it would empty that "
       "folder; Plotsmith works in the present one, and -f DIR/NAME names a dataset in another "
       "folder); of the start-up options it takes only --tolerance, --verbose, --allocreport, "
       "--exceptions and --nowarnings; nothing is written"},
      {{"+casedir", "run1"}, "the start-up option +casedir is refused"},
      {{"--help"}, "the start-up option --help is refused: Plotsmith does not use it"},
      {{"--casename", "RUN"},
       "the start-up option --casename is refused: Plotsmith does not use it (it names a run's "
       "files; Plotsmith writes only its plots and its log .tmp.qv); of the start-up options"},
      {{"--nographics"},
       "the start-up option --nographics is refused: Plotsmith does not use it; of the start-up "
       "options it takes only --tolerance, --verbose, --allocreport, --exceptions and "
       "--nowarnings; nothing is written"},
      {{"--exceptions", "USER", "--casedir", "run1"}, "the start-up option --casedir is refused"},
      {{"--exceptions", "USER", "--tolerance", "abc"},
       "the value \"abc\" of --tolerance is refused: it must be a finite number >= 0"},
      {{"--exceptions", "USER", "--casename", ""}, "the start-up option --casename is refused"},
      {{"--exceptions", "USER", "--verbose"},
       "command line option --verbose is given, but no value (int, 0=off) (the next word, \"-f\", "
       "is an option)"},
      {{"--tolerance", "1e-6", "+tolerance", "1e-3"},
       "--tolerance is given twice (\"1e-6\" and \"1e-3\"): the second would replace the first; "
       "give it once"},
      {{"--exceptions", "USER", "-flip_x", "1e999"}, "the value \"1e999\" of -flip_x is refused"},
      {{"--exceptions", "USER", "-f", "NONE"},
       "the simres dataset NONE was not found: there is no file .NONE.field"},
  };
  NoLeakCheck noLeakCheck;
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    convtest::writeDataset();
    // An earlier run's folder and the log and file list of a run named RUN.
    std::filesystem::create_directory("run1");
    qvtest::writeFile("run1/points.track", "0 -85\n");
    qvtest::writeFile("run1/.RUN.simres", "the run's table of contents\n");
    qvtest::writeFile("RUN.qv", "the run's log\n");
    qvtest::writeFile("RUN.files", "the run's file list\n");
    const auto before = filesUnder(".");
    std::vector<std::string> words = {convtest::plotsmith()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    words.insert(words.end(), {"-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a"});
    std::string out, error;
    EXPECT_EQ(run(words, out, &error), 1) << c.text << "\n" << out << error;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(lastLine(error).find(c.text), std::string::npos) << error;
    EXPECT_EQ(filesUnder("."), before) << c.text;
    // A refusal ends the run before the start-up reads its options (--help lists them).
    EXPECT_EQ(out.find("--help : writes an updated list"), std::string::npos) << out;
  }
}

// The start-up options the converter uses pass; the run's log and file list come with its plot.
TEST(PlotsmithProgram, StartUpOptionsItUsesPassAndTheLogComesWithThePlot) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  convtest::writeDataset();
  std::string out;
  ASSERT_EQ(
      run({convtest::plotsmith(), "--tolerance", "1e-6", "+verbose", "0", "--allocreport", "100",
           "--nowarnings", "--exceptions", "USER", "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a"},
          out),
      0)
      << out;
  EXPECT_EQ(filesEnding(".mtv"), std::vector<std::string>{"RUN.v_t00000000.500000.mtv"});
  EXPECT_NE(readFile(".tmp.qv").find("Execution command: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(".tmp.files"));
  // A refused run leaves that log as it was.
  qvtest::writeFile(".tmp.qv", "the earlier log\n");
  EXPECT_EQ(run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-G", "x"}, out), 1);
  EXPECT_EQ(readFile(".tmp.qv"), "the earlier log\n");
}

// A dataset file the converter cannot read is named with the reason, and no tool that is not
// there is suggested.
TEST(PlotsmithProgram, UnreadableDatasetFilesAreNamedWithTheReason) {
  struct Case {
    const char* damage;
    const char* text;
  } cases[] = {
      {"folder", "the simres dataset RUN cannot be read: .RUN.field is a folder, not a file"},
      {"format",
       "the simres dataset RUN cannot be read: verscout, which checks the format of its files, "
       "names no format revision (it ended with status 1; its reason is on standard error)"},
      {"mode", "the simres dataset RUN cannot be read: the file .RUN.field cannot be read "
               "(Permission denied)"},
  };
  NoLeakCheck noLeakCheck;
  for (const Case& c : cases) {
    const std::string damage = c.damage;
    // The superuser reads a file of any mode.
    if (damage == "mode" && ::geteuid() == 0)
      continue;
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    convtest::writeDataset();
    if (damage == "folder") {
      std::filesystem::remove(".RUN.field");
      std::filesystem::create_directory(".RUN.field");
    } else if (damage == "format") {
      std::string field = readFile(".RUN.field");
      field[0] = '#';
      qvtest::writeFile(".RUN.field", field);
    } else {
      ::chmod(".RUN.field", 0);
    }
    std::string out, error;
    EXPECT_EQ(
        run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a"}, out, &error),
        1)
        << out << error;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(lastLine(error).find(c.text), std::string::npos) << error;
    EXPECT_EQ(out.find("Internal error"), std::string::npos) << out;
    EXPECT_EQ(out.find("recodex"), std::string::npos) << out;
    if (damage == "format") {
      EXPECT_NE(error.find("verscout: RUN: the field records are of another format\n"),
                std::string::npos)
          << error;
    }
    EXPECT_TRUE(filesEnding(".mtv").empty());
    EXPECT_FALSE(std::filesystem::exists(".tmp.qv"));
  }
}

// In the exception mode ("--exceptions USER") a report is thrown instead of shown: the run ends
// as any other stop, with status 1, the report shown and named as the reason on the closing
// line.
TEST(PlotsmithProgram, AThrownReportEndsTheRunAsAnyOtherStop) {
  qvtest::ScratchDir dir;
  convtest::writeDataset();
  qvtest::LaterRevisionForScope earlier(false); // where the standard reporters throw
  qvtest::SetForScope<int> mode(exceptions, 1);
  qvtest::StandardReporters reporters;
  qvtest::CaptureStdout out;
  stopreason::clear();
  Plotsmith converter;
  converter.setRevisionCheck(false);
  qvtest::CommandLine cl({"plotsmith", "-f", "RUN", "-n", "v", "-t", "0.5", "-s", "-a", "-x"});
  EXPECT_EQ(converter.run(cl.argc(), const_cast<const char**>(cl.argv())), 1);
  const char* why = "unknown option \"-x\": neither the filter nor the MTV format reads it (the "
                    "options are listed above); nothing is written";
  EXPECT_NE(out.text().find(std::string("Plotsmith reports:\n") + why), std::string::npos)
      << out.text();
  EXPECT_EQ(stopreason::location(), "Plotsmith");
  EXPECT_EQ(stopreason::firstLine(), why);
  EXPECT_TRUE(filesEnding(".mtv").empty());
  stopreason::clear();
}

TEST(PlotsmithProgram, AFolderThatTakesNoNewFilesIsReadAndThePlotGoesWhereOutSays) {
  // A plain user in a folder of another user's results (mode 555): the run's own files
  // (".tmp.files", the log ".tmp.qv") are no result, so the run goes on without them (a line of
  // its report says so), leaves the folder as it was and writes its plot where -out says. The
  // test runs as root: the program then runs as the user nobody, from a copy of its own (the build
  // folder may be closed to others); run by a plain user it runs as that user.
  namespace fs = std::filesystem;
  const unsigned user = ::geteuid() == 0 ? 65534 : 0;
  qvtest::ScratchDir programs{"qvplotsmithprograms", false};
  qvtest::ScratchDir place{"qvplotsmithplace", false};
  qvtest::ScratchDir logs{"qvplotsmithlogs", false};
  qvtest::ScratchDir results{"qvplotsmithresults"};
  convtest::writeDataset();
  const auto open = fs::perms::others_read | fs::perms::others_exec;
  for (const char* tool : {"Plotsmith", "verscout"}) {
    const fs::path from = fs::path(tool == std::string("Plotsmith") ? QV_BINARY_DIR : QV_TOOLS_DIR);
    fs::copy_file(from / tool, programs.path / tool);
    fs::permissions(programs.path / tool, open, fs::perm_options::add);
  }
  for (const fs::path& folder : {programs.path, place.path, results.path})
    fs::permissions(folder, open, fs::perm_options::add);
  if (user != 0 && chown(place.path.c_str(), user, user) != 0)
    GTEST_SKIP() << "the output folder cannot be given to the user nobody";
  const auto before = filesUnder(results.path.string());
  fs::permissions(results.path, fs::perms(0555));
  simrestest::EnvironmentForScope path(
      "PATH", (programs.path.string() + ":" + std::getenv("PATH")).c_str());
  const qvtest::ProcessRun plain = qvtest::runProcess(
      (programs.path / "Plotsmith").string(),
      {"-f", "RUN", "-n", "v", "-s", "-a", "-t", "0.5", "-out", (place.path / "v").string()},
      "/dev/null", results.path.string(), logs.path.string(), 300, 0, "", user);
  fs::permissions(results.path, fs::perms(0755));
  EXPECT_EQ(plain.signal, 0);
  EXPECT_EQ(plain.exitCode, 0) << plain.out << plain.err;
  EXPECT_EQ(qvtest::occurrences(plain.out, "This run goes on without its own files .tmp.files "
                                           "and .tmp.qv, which hold no result: \".tmp.files\" "
                                           "cannot be written in the present folder (the "
                                           "folder " +
                                               results.path.string() +
                                               " takes no new files: Permission denied).\n"),
            1)
      << plain.out;
  EXPECT_EQ(plain.out.find(">>>>>"), std::string::npos) << plain.out;
  EXPECT_TRUE(fs::exists(place.path / "v_t00000000.500000.mtv")) << plain.out;
  EXPECT_EQ(filesUnder(results.path.string()), before);
  // From a folder that takes them, the start-up writes them as always.
  std::string out;
  ASSERT_EQ(
      run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-s", "-a", "-t", "0.5", "-out", "here"},
          out),
      0)
      << out;
  EXPECT_TRUE(fs::exists(".tmp.files"));
  EXPECT_TRUE(fs::exists(".tmp.qv"));
  EXPECT_EQ(out.find("goes on without its own files"), std::string::npos) << out;
}

TEST(PlotsmithProgram, ACaseNamedWithABlankIsWrittenAndReadBackAndNoLogLinkIsFollowed) {
  // A case name with a blank ("my run") is a name as a folder's ("case folder") is: Myovolt
  // writes its dataset, file list and log under it, and Plotsmith reads the dataset back and puts
  // its plot beside it (the plot file's own name has _ for the blank). A link in the place of
  // either program's log is replaced by the log; the file it names stays as it was.
  namespace fs = std::filesystem;
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  const fs::path folder = dir.path / "case folder";
  fs::create_directory(folder);
  qvtest::writeFile("victim.txt", "victim text\n");
  fs::create_symlink("../victim.txt", folder / "my run.qv");
  fs::create_symlink("victim.txt", ".tmp.qv");
  qvtest::writeFile("case.i",
                    "set gridfile = P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[8] grading=[1]\n"
                    "set time parameters = dt=0.1 t in [0,0.2]\n");
  const qvtest::ProcessRun myovolt = qvtest::runProcess(
      std::string(QV_BINARY_DIR) + "/Myovolt", {"--nomenudump", "--casename", "my run"},
      dir.file("case.i"), folder.string(), dir.path.string(), 60);
  ASSERT_EQ(myovolt.exitCode, 0) << myovolt.out << myovolt.err;
  for (const char* f : {".my run.simres", ".my run.field", ".my run.grid", ".my run.field_ix",
                        ".my run.grid_ix", "my run.dat", "points.track"})
    EXPECT_TRUE(fs::is_regular_file(folder / f)) << f;
  EXPECT_NE(readFile(folder / "my run.files")
                .find(".my run.field - storage of field values (associated grids are in .my "
                      "run.grid)\n"),
            std::string::npos);
  EXPECT_FALSE(fs::is_symlink(folder / "my run.qv"));
  EXPECT_NE(readFile(folder / "my run.qv").find(" --casename \"my run\" \n"), std::string::npos);
  std::string out;
  ASSERT_EQ(
      run({convtest::plotsmith(), "-f", "case folder/my run", "-n", "v", "-s", "-a", "-t", "0.1"},
          out),
      0)
      << out;
  EXPECT_NE(out.find("scalar \"v\" at t=0.1 in dataset \"case folder/my run\" found -> case "
                     "folder/my_run.v_t00000000.100000.mtv\n"),
            std::string::npos)
      << out;
  EXPECT_NE(
      readFile(folder / "my_run.v_t00000000.100000.mtv").find("toplabel=\"v at time=  0.100\""),
      std::string::npos);
  EXPECT_FALSE(fs::is_symlink(".tmp.qv"));
  EXPECT_NE(readFile(".tmp.qv").find("Execution command: "), std::string::npos);
  EXPECT_EQ(readFile("victim.txt"), "victim text\n");
}

TEST(PlotsmithProgram, AFolderOnAFullDeviceIsReadAndThePlotGoesWhereOutSays) {
  // The folder of the dataset is on a full device: the run's own files cannot be written there,
  // so the run goes on without them, says so in one line, leaves the folder as it was and writes
  // its plot where -out says.
  namespace fs = std::filesystem;
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  const fs::path full = dir.path / "full";
  fs::create_directory(full);
  fs::create_directory("out");
  const qvtest::ChildOutcome outcome =
      qvtest::onTmpfs(full.string(), 64 * 4096, [&]() -> std::string {
        fs::current_path(full);
        convtest::writeDataset();
        if (!qvtest::fillDevice("filler"))
          return "the device could not be filled";
        const auto before = qvtest::namesIn(full);
        std::string out;
        const int status = run({convtest::plotsmith(), "-f", "RUN", "-n", "v", "-s", "-a", "-t",
                                "0.5", "-out", (dir.path / "out" / "v").string()},
                               out);
        return std::to_string(status) +
               (qvtest::namesIn(full) == before ? " kept\n" : " changed\n") + out;
      });
  if (qvtest::tmpfsRefused(outcome))
    GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
  ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
  EXPECT_EQ(outcome.out.rfind("0 kept\n", 0), 0u) << outcome.out;
  EXPECT_EQ(qvtest::occurrences(outcome.out,
                                "This run goes on without its own files .tmp.files and .tmp.qv, "
                                "which hold no result: \".tmp.files\" cannot be written in the "
                                "present folder (No space left on device).\n"),
            1)
      << outcome.out;
  EXPECT_NE(readFile("out/v_t00000000.500000.mtv").find("toplabel=\"v at time=  0.500\""),
            std::string::npos);
}

namespace {

// The two ways the writes of a plot fail: on a full device (a tmpfs mounted in a child's own
// mount namespace and filled, where one can be made) and beyond a file size limit of nothing
// (RLIMIT_FSIZE, which needs no mount and so is made everywhere).
enum class FailedWrite { fullDevice, fileSizeLimit };

// The plot of v at 0.5 of a small and of a large dataset, made where its writes fail the way
// given: the first failed write ends the plot's output with one report naming the plot file and
// the system's reason, which the closing line repeats; no plot, whole or partial, is left. A small
// plot fails when it is closed, a large one within it.
void expectOneReportForAFailedPlot(FailedWrite way) {
  namespace fs = std::filesystem;
  const struct {
    const char* dataset;
    const char* grid; // null: the two triangles of the small dataset
  } cases[] = {{"RUN", nullptr},
               {"BIG", "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[64,64] "
                       "grading=[1,1]"}};
  const bool full = way == FailedWrite::fullDevice;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataset);
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    const fs::path folder = dir.path / "full";
    fs::create_directory(folder);
    // In the child: the dataset, the writes made to fail, then the plot.
    const auto plot = [&]() -> std::string {
      fs::current_path(folder);
      if (!c.grid) {
        convtest::writeDataset(c.dataset);
      } else {
        Handle<GridFE> g(new GridFE());
        readOrMakeGrid(*g, String(c.grid));
        SimResFile s(String(c.dataset), false);
        SimResFile::writeField(*simrestest::scalar(*g, "v", 0, 0.001), s, "v", 0.5, "");
      }
      if (full && !qvtest::fillDevice("filler"))
        return "the device could not be filled";
      const auto before = qvtest::namesIn(folder);
      if (!full)
        simrestest::limitFileSize(0);
      std::string out, err;
      const int status = run(
          {convtest::plotsmith(), "-f", c.dataset, "-n", "v", "-s", "-a", "-t", "0.5"}, out, &err);
      return std::to_string(status) +
             (qvtest::namesIn(folder) == before ? " kept\n" : " changed\n") +
             std::to_string(qvtest::occurrences(out, ">>>>>")) + " reports, " +
             std::to_string(qvtest::occurrences(out, "ould not write")) + " failed writes\n" +
             lastLine(err);
    };
    const qvtest::ChildOutcome outcome =
        full ? qvtest::onTmpfs(folder.string(), 512 * 4096, plot) : qvtest::inChild(plot);
    if (qvtest::tmpfsRefused(outcome))
      GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
    ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
    const std::string file = std::string(c.dataset) + ".v_t00000000.500000.mtv";
    const std::string expected =
        "1 kept\n1 reports, 1 failed writes\nPlotsmith: stopped by the error at Os::write: could "
        "not write \"" +
        file + "\" (" + (full ? "No space left on device" : "File too large") +
        "); the output to it ends here (full report on ";
    EXPECT_EQ(outcome.out.substr(0, expected.size()), expected) << outcome.out;
  }
}

} // namespace

TEST(PlotsmithProgram, APlotOnAFullDeviceEndsWithOneReport) {
  expectOneReportForAFailedPlot(FailedWrite::fullDevice);
}

TEST(PlotsmithProgram, APlotBeyondTheFileSizeLimitEndsWithOneReport) {
  // The same failed write made without a mount, so that the check runs where none can be made.
  expectOneReportForAFailedPlot(FailedWrite::fileSizeLimit);
}
