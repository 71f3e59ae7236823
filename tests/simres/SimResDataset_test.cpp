// The dataset format as files: fixtures written by a process of its own, the start-anew rule,
// records, index and map lines, grids written once, and the register that keeps check numbers
// of other processes apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "SimResTestEnv.h"
#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "simres/FieldReader.h"
#include "simres/FieldWriter.h"
#include "simres/SimResFile.h"
#include "simres/SimResFormat.h"

using qvtest::readFile;
using qvtest::ScratchDir;

namespace {

const std::string program = QV_TEST_PROGS_DIR "/qvsimres";

// Runs the helper program in the working directory; its standard output.
std::string runHelper(const std::string& args, const char* binaryFormat = nullptr) {
  std::string cmd;
  if (binaryFormat)
    cmd += std::string("QV_BINARY_FORMAT=") + binaryFormat + " ";
  else
    cmd += "env -u QV_BINARY_FORMAT ";
  cmd += "'" + program + "' " + args + " > helper.out 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return readFile("helper.out");
}

} // namespace

TEST(SimResDataset, BasePathPutsADotBeforeTheLastComponent) {
  const char* cases[][2] = {{"DIDIVUTION", ".DIDIVUTION"},
                            {"runs/case1", "runs/.case1"},
                            {"a/b/c", "a/b/.c"},
                            {"dir\\name", "dir\\.name"},
                            {"/abs/x", "/abs/.x"}};
  for (auto& c : cases)
    EXPECT_STREQ(simresBasePath(c[0]).c_str(), c[1]) << c[0];
}

// The fixtures are what a fresh process writes: first records, check number 1, index lines and
// map lines byte for byte, in text and with XDR bodies.
TEST(SimResDataset, ANewProcessWritesTheFixtureDatasets) {
  struct Case {
    const char* folder;
    const char* name;
    const char* format;
    const char* env;
  } cases[] = {{"ascii", "DS", "ascii", nullptr}, {"xdr", "DX", "binary", "xdr"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    EXPECT_EQ(runHelper(std::string("golden ") + c.name + " " + c.format, c.env),
              "1\n2\n5\n6\n7\n");
    for (const char* e : simrestest::extensions) {
      const std::string file = std::string(".") + c.name + e;
      EXPECT_EQ(readFile(file), qvtest::fixture(std::string("simres/data/") + c.folder, file))
          << file;
    }
  }
}

TEST(SimResDataset, FirstRecordsIndexAndMapLines) {
  const std::string field = qvtest::fixture("simres/data/ascii", ".DS.field");
  const std::string first =
      "\n>FIELDNUM  1\n>HEADER  u$\n>GRIDREFNUM  1\n>FIELDTYPE  FieldFE\n>COMPONENT  1 OF 1\n";
  EXPECT_EQ(field.substr(0, first.size()), first);
  const std::string grid = qvtest::fixture("simres/data/ascii", ".DS.grid");
  const std::string gridFirst = "\n>GRIDNUM  1\n>CHECKNUM  1\n>GRIDTYPE  GridFE\n>DIM  2\n";
  EXPECT_EQ(grid.substr(0, gridFirst.size()), gridFirst);
  EXPECT_EQ(qvtest::fixture("simres/data/ascii", ".DS.field_ix").substr(0, 5), "1\t\t0\n");
  EXPECT_EQ(qvtest::fixture("simres/data/ascii", ".DS.grid_ix").substr(0, 5), "1\t\t0\n");
  const auto map = qvtest::lines(qvtest::fixture("simres/data/ascii", ".DS.simres"));
  ASSERT_EQ(map.size(), 7u);
  EXPECT_EQ(map[0], "   1  u               stationary   scalar        FieldFE          1  ");
  EXPECT_EQ(map[2], "   3  v                        0.5 3D-vector_2   FieldFE          1  d");
  EXPECT_EQ(map[5], "   6  w                       0.25 scalar        FieldLattice     2  lattice");
}

// Every index offset points at the leading newline of its record.
TEST(SimResDataset, IndexOffsetsPointAtTheirRecords) {
  for (const char* folder : {"ascii", "xdr"}) {
    const std::string name = std::strcmp(folder, "ascii") == 0 ? ".DS" : ".DX";
    const std::string dir = std::string("simres/data/") + folder;
    for (const char* kind : {"field", "grid"}) {
      const std::string data = qvtest::fixture(dir, name + "." + kind);
      const std::string keyword = std::strcmp(kind, "field") == 0 ? "FIELDNUM" : "GRIDNUM";
      int k = 0;
      for (const std::string& l : qvtest::lines(qvtest::fixture(dir, name + "." + kind + "_ix"))) {
        ++k;
        EXPECT_EQ(l.substr(0, l.find("\t\t")), std::to_string(k));
        const long at = std::atol(l.substr(l.find("\t\t") + 2).c_str());
        const std::string head = "\n>" + keyword + "  " + std::to_string(k) + "\n";
        EXPECT_EQ(data.substr(at, head.size()), head) << folder << " " << kind << " " << k;
      }
      EXPECT_EQ(k, std::strcmp(kind, "field") == 0 ? 7 : 2);
    }
  }
}

// A new process starts a dataset anew, also with append on (and says so); a second writer of
// the same process appends.
TEST(SimResDataset, ANewProcessStartsAnewAWriterOfTheSameProcessAppends) {
  ScratchDir dir;
  const std::string first = runHelper("one DS 1");
  EXPECT_NE(first.find("It doesn't make sense to\nset append to true when \"DS\" is a completely "
                       "new dataset"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.substr(first.size() - 2), "1\n");
  const std::string second = runHelper("one DS 2");
  EXPECT_EQ(second.substr(second.size() - 2), "1\n");
  EXPECT_EQ(readFile(".DS.field_ix"), "1\t\t0\n");
  EXPECT_EQ(readFile(".DS.grid_ix"), "1\t\t0\n");

  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  {
    SimResFile a("same", false);
    EXPECT_EQ(SimResFile::writeField(*u, a, "u", 0, ""), 1);
  }
  {
    SimResFile b("same", false);
    EXPECT_EQ(SimResFile::writeField(*u, b, "u", 0.1, ""), 2);
  }
  SimResFile c("same", true);
  EXPECT_EQ(SimResFile::writeField(*u, c, "u", 0.2, ""), 3);
  EXPECT_EQ(c.getNoFields(), 3);
  // One grid record for the three time levels.
  EXPECT_EQ(readFile(".same.grid_ix"), "1\t\t0\n");
}

TEST(SimResDataset, GridsAreWrittenOncePerDatasetAndAgainAfterAChange) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  Handle<FieldsFE> v = simrestest::vector(*g, 3, "v");
  SimResFile a("gridsA", false), b("gridsB", false);
  EXPECT_EQ(SimResFile::writeField(*u, a, "u", 0, ""), 1);
  EXPECT_EQ(SimResFile::writeFields(*v, a, "v", 0, ""), 2);
  FieldReader r("gridsA");
  EXPECT_EQ(r.getNoFields(), 4);
  EXPECT_EQ(r.getNoGrids(), 1);
  for (int k = 2; k <= 4; ++k) {
    int c = 0, n = 0;
    r.getFieldInfo(k, nullptr, nullptr, nullptr, nullptr, &c, &n, nullptr, nullptr);
    EXPECT_EQ(c, k - 1);
    EXPECT_EQ(n, 3);
  }
  // To a second dataset: a record there too, and both entries in the grid's list.
  EXPECT_EQ(SimResFile::writeField(*u, b, "u", 0, ""), 1);
  EXPECT_EQ(g->getNoMembers_idList(), 2);
  // After the grid announced a change: a new record with a new check number.
  int before = 0;
  r.getGridInfo(1, &before, nullptr, nullptr);
  g->isToBeChanged();
  EXPECT_EQ(SimResFile::writeField(*u, a, "u", 1, ""), 5);
  EXPECT_EQ(r.getNoGrids(), 2);
  int after = 0;
  r.getGridInfo(2, &after, nullptr, nullptr);
  EXPECT_GT(after, before);
}

// A grid that carries a check number of another process under a grid number this process
// has since written again is not taken for the stored grid, by the writer or the reader.
TEST(SimResDataset, CheckNumbersOfAnotherProcessAreNotTrusted) {
  ScratchDir dir;
  Handle<GridFE> mine = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*mine, "u", 0, 1);
  SimResFile s("collide", false);
  EXPECT_EQ(SimResFile::writeField(*u, s, "u", 0, ""), 1);
  FieldReader r("collide");
  int check = 0;
  r.getGridInfo(1, &check, nullptr, nullptr);

  // Another grid that was read from an earlier "collide" of another process with the same
  // grid and check number.
  Handle<GridFE> other(new GridFE());
  *other = gridtest::twoTriangles();
  other->putCoor(0.5, 4, 1);
  other->add_to_idList("collide", 1, check);
  Handle<FieldFE> w = simrestest::scalar(*other, "w", 2, 1);
  EXPECT_EQ(SimResFile::writeField(*w, s, "w", 0, ""), 2);
  EXPECT_EQ(r.getNoGrids(), 2);
  int grid = 0;
  r.getFieldInfo(2, nullptr, nullptr, &grid, nullptr, nullptr, nullptr, nullptr, nullptr);

  // The reader: a field held on that other grid gets the stored grid 1 read anew.
  Handle<FieldFE> held = simrestest::scalar(*other, "u", 0, 0);
  Handle_Field h(held.getPtr());
  r.readField(h, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(&held->grid(), other.getPtr());
  EXPECT_EQ(held->grid().getCoor(4, 1), 1.0);
}

TEST(SimResDataset, EmptyNameDollarInDescriptionAndFieldsWithoutGrid) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  {
    ReportCapture cap;
    FieldWriter w;
    EXPECT_EQ(w.writeField(*u, "u", 0, 1, 1), 0);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "Name of dataset is empty!");
    EXPECT_EQ(cap.last().location, "FieldWriter::writeField");
  }
  {
    ReportCapture cap;
    SimResFile s("dollar", false);
    EXPECT_EQ(s.write(*u, "u", 0.5, "costs $5", 1, 1), 1);
    ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
    EXPECT_NE(readFile(".dollar.field").find(">DESCRIPTION  costs _5 $\n"), std::string::npos);
    String d;
    FieldReader r("dollar");
    r.getFieldInfo(1, nullptr, nullptr, nullptr, &d, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(d.c_str(), "costs _5");
  }
}

// A write that fails within a record (a file-size limit, as on a full disk) lists exactly the
// records written whole: the index and map lines of the records before it, byte for byte as an
// unhindered writer makes them, and each of those records reads back whole. The writer names the
// file that failed: the grid file when the limit cuts the grid record, else the field file.
TEST(SimResDataset, AWriteThatFailsWithinARecordListsOnlyTheCompleteRecords) {
  Handle<GridFE> g = simrestest::boxGrid();
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 0.01);
  // Writes v at t = 0, 0.1, ... 0.7 up to the first write that fails: "numbers|file|reason",
  // the numbers the writes gave and the file the writer names with its reason.
  const auto write = [&] {
    ReportCapture capture;
    SimResFile s(String("D"), false);
    std::string numbers;
    for (int k = 0; k < 8; ++k) {
      const int n = SimResFile::writeField(*v, s, "v", 0.1 * k, "");
      numbers += std::to_string(n) + " ";
      if (n == 0)
        break;
    }
    return numbers + "|" + s.getFailedFile().c_str() + "|" + s.getFailure().c_str();
  };
  std::string whole[5];
  long gridBytes = 0;
  std::vector<long> offsets; // of the field records, and the end of the last
  {
    ScratchDir dir;
    ASSERT_EQ(write(), "1 2 3 4 5 6 7 8 ||");
    for (int i = 0; i < 5; ++i)
      whole[i] = readFile(std::string(".D") + simrestest::extensions[i]);
    gridBytes = static_cast<long>(whole[1].size());
    for (const std::string& l : qvtest::lines(whole[2]))
      offsets.push_back(std::atol(l.substr(l.find('\t')).c_str()));
    offsets.push_back(static_cast<long>(whole[0].size()));
  }
  // The second case cuts the first record that begins beyond the grid record's size.
  std::size_t cut = 0;
  while (offsets[cut] <= gridBytes + 100)
    ++cut;
  ASSERT_LT(cut + 1, offsets.size());
  const struct {
    long limit;
    std::size_t listed;
    const char* file;
  } cases[] = {{gridBytes / 2, 0, ".D.grid"},
               {(offsets[cut] + offsets[cut + 1]) / 2, cut, ".D.field"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    const qvtest::ChildOutcome child = qvtest::inChild([&] {
      simrestest::limitFileSize(static_cast<rlim_t>(c.limit));
      return write();
    });
    ASSERT_TRUE(child.exited);
    std::string numbers;
    for (std::size_t k = 1; k <= c.listed; ++k)
      numbers += std::to_string(k) + " ";
    EXPECT_EQ(child.out, numbers + "0 |" + c.file + "|File too large");
    EXPECT_EQ(std::filesystem::file_size(c.file), static_cast<std::uintmax_t>(c.limit));
    // The index and map lines of the records written whole, as the unhindered writer made them.
    const auto firstLines = [](const std::string& text, std::size_t n) {
      std::string out;
      const std::vector<std::string> all = qvtest::lines(text);
      for (std::size_t i = 0; i < n && i < all.size(); ++i)
        out += all[i] + "\n";
      return out;
    };
    EXPECT_EQ(readFile(".D.field_ix"), firstLines(whole[2], c.listed));
    EXPECT_EQ(readFile(".D.grid_ix"), firstLines(whole[3], c.listed > 0 ? 1 : 0));
    EXPECT_EQ(readFile(".D.simres"), firstLines(whole[4], c.listed));
    FieldReader r("D");
    ASSERT_EQ(r.getNoFields(), static_cast<int>(c.listed));
    for (int k = 1; k <= r.getNoFields(); ++k) {
      Handle_Field h;
      double t = -1;
      r.readField(h, k, nullptr, &t, nullptr, nullptr, nullptr);
      ASSERT_TRUE(h.ok());
      EXPECT_DOUBLE_EQ(t, 0.1 * (k - 1));
      FieldFE* f = h->cast2FieldFE();
      ASSERT_NE(f, nullptr);
      EXPECT_DOUBLE_EQ(f->values()(121), 1.2);
    }
  }
}

// The index files are read again at every lookup, only from where the last reading ended while
// the bytes before it stand: appended lines, a word cut at the file's end and finished later, a
// word that is no number, a file rewritten in place or replaced give what a new reader gives.
TEST(SimResDataset, AReaderFollowsItsIndexFilesAsANewReaderWould) {
  ScratchDir dir;
  for (const char* ext : {".D.field", ".D.grid", ".D.grid_ix"})
    qvtest::writeFile(ext, "");
  FieldReader kept("D");
  const auto index = [](FieldReader& r) {
    std::string out = std::to_string(r.getNoFields()) + ":";
    for (int k = 1; k <= r.getNoFields(); ++k)
      out += " " + std::to_string(r.findFieldAddress(k));
    return out;
  };
  const auto append = [](const std::string& text) {
    std::ofstream(".D.field_ix", std::ios::app) << text;
  };
  struct Step {
    std::function<void()> change;
    const char* expected;
  } const steps[] = {
      {[] { qvtest::writeFile(".D.field_ix", "1\t\t0\n"); }, "1: 0"},
      {[&] { append("2\t\t10\n3\t\t2"); }, "3: 0 10 2"},
      {[&] { append("5\n"); }, "3: 0 10 25"},
      {[&] { append("4\t\t40 5 x 9 9\n"); }, "4: 0 10 25 40"},
      {[&] { append("5\t\t50\n"); }, "4: 0 10 25 40"},
      {[] { std::ofstream(".D.field_ix", std::ios::in | std::ios::out) << "2\t\t7\n1\t\t3\n"; },
       "4: 3 7 25 40"},
      {[] {
         qvtest::writeFile(".D.new", "1\t\t1\n2\t\t2\n3\t\t3\n4\t\t4\n5\t\t5\n6\t\t6\n");
         std::filesystem::rename(".D.new", ".D.field_ix");
       },
       "6: 1 2 3 4 5 6"},
      {[] { std::filesystem::remove(".D.field_ix"); }, "0:"},
  };
  for (const Step& step : steps) {
    step.change();
    FieldReader fresh("D");
    EXPECT_EQ(index(fresh), step.expected) << qvtest::readFile(".D.field_ix");
    EXPECT_EQ(index(kept), step.expected) << qvtest::readFile(".D.field_ix");
  }
}
