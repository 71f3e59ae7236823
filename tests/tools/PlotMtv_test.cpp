// The plotmtv stand-in's drawing (-png): files its check rejects, lattice sets whose values do
// not fill their lattice among them, are refused before anything is written, nothing is left
// behind, and filled contour cells meet without gaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../converter/ConverterTestUtil.h"
#include "TestSupport.h"

namespace {

std::string plotmtv() {
  return std::string(QV_TOOLS_DIR) + "/plotmtv";
}

// TMPDIR set to a folder while it lives (where the stand-in makes its private folder).
class TempDirVariable {
public:
  explicit TempDirVariable(const std::string& dir) {
    const char* old = std::getenv("TMPDIR");
    had = old != nullptr;
    saved = old ? old : "";
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TempDirVariable() {
    if (had)
      setenv("TMPDIR", saved.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  TempDirVariable(const TempDirVariable&) = delete;
  TempDirVariable& operator=(const TempDirVariable&) = delete;

private:
  bool had;
  std::string saved;
};

// The names in a folder.
std::vector<std::string> entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The white pixels inside the drawing area of a PNG image: the widest band of columns that all
// hold coloured (not grey) pixels, between its highest and lowest coloured pixel (the colour bar
// beside it is a band of its own). Counted from gnuplot's own decoding of the image (a table
// of x, y, red, green, blue).
long whiteInsideColour(const std::string& image, std::string& why) {
  const std::string table = image + ".table";
  std::string out;
  if (convtest::run({"gnuplot", "-e",
                     "set table '" + table + "'; plot '" + image +
                         "' binary filetype=png with rgbimage; unset table"},
                    out) != 0) {
    why = out;
    return -1;
  }
  struct Pixel {
    int x, y;
    bool white, coloured;
  };
  std::vector<Pixel> pixels;
  std::vector<bool> colouredColumn;
  std::istringstream in(qvtest::readFile(table));
  for (std::string line; std::getline(in, line);) {
    std::istringstream p(line);
    int x = 0, y = 0, r = 0, g = 0, b = 0;
    if (line.empty() || line[0] == '#' || !(p >> x >> y >> r >> g >> b) || x < 0 || y < 0)
      continue;
    pixels.push_back({x, y, r == 255 && g == 255 && b == 255, r != g || g != b});
    if (colouredColumn.size() <= static_cast<size_t>(x))
      colouredColumn.resize(static_cast<size_t>(x) + 1, false);
    if (pixels.back().coloured)
      colouredColumn[static_cast<size_t>(x)] = true;
  }
  int x0 = 0, x1 = -1;
  for (int x = 0, start = 0; x <= static_cast<int>(colouredColumn.size()); ++x) {
    if (x < static_cast<int>(colouredColumn.size()) && colouredColumn[static_cast<size_t>(x)])
      continue;
    if (x - 1 - start > x1 - x0) {
      x0 = start;
      x1 = x - 1;
    }
    start = x + 1;
  }
  int y0 = 1 << 30, y1 = -1;
  for (const Pixel& p : pixels)
    if (p.coloured && p.x >= x0 && p.x <= x1) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  if (y1 < 0) {
    why = "no coloured pixel";
    return -1;
  }
  long white = 0;
  for (const Pixel& p : pixels)
    white += p.white && p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1 ? 1 : 0;
  return white;
}

} // namespace

TEST(PlotMtv, LatticeSetsThatDoNotFillTheirLatticeAreRefusedBeforeDrawing) {
  qvtest::ScratchDir dir;
  std::filesystem::create_directory("tmp");
  TempDirVariable tmp((dir.path / "tmp").string());
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"three values for 10^16 points", "$ DATA=CONTOUR\n% nx=100000000 ny=100000000\n1 2 3\n",
       "CONTOUR holds 3 values, the lattice 10000000000000000; no image drawn"},
      {"three values for four", "$ DATA=CONTOUR\n% nx=2 ny=2\n1 2 3\n",
       "CONTOUR holds 3 values, the lattice 4; no image drawn"},
      {"no sizes", "$ DATA=CONTOUR\n1 2 3 4\n", "CONTOUR without its lattice sizes (nx, ny)"},
      {"a layer short", "$ DATA=GRID4D\n% nx=2 ny=2 nz=2\n1 2 3 4\n",
       "GRID4D holds 4 values, the lattice 8; no image drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::writeFile("c.mtv", c.text);
    std::string out;
    EXPECT_EQ(convtest::run({plotmtv(), "-png", "c.png", "c.mtv"}, out), 1);
    EXPECT_NE(out.find(std::string("plotmtv: c.mtv: ") + c.message), std::string::npos) << out;
    EXPECT_EQ(entries("."), (std::vector<std::string>{"c.mtv", "tmp"})) << "an image was begun";
    EXPECT_TRUE(entries("tmp").empty()) << "a temporary file was left behind";
  }
  // A lattice its values fill is drawn, and nothing is left beside the image.
  qvtest::writeFile("c.mtv", "$ DATA=CONTOUR\n% nx=2 ny=2\n1 2 3 4\n");
  std::string out;
  EXPECT_EQ(convtest::run({plotmtv(), "-png", "c.png", "c.mtv"}, out), 0) << out;
  EXPECT_EQ(entries("."), (std::vector<std::string>{"c.mtv", "c.png", "tmp"}));
  EXPECT_TRUE(entries("tmp").empty());
}

// A file the check rejects is not drawn either: status 1, its first fault named, no image begun.
TEST(PlotMtv, FilesTheCheckRejectsAreRefusedBeforeDrawing) {
  qvtest::ScratchDir dir;
  std::filesystem::create_directory("tmp");
  TempDirVariable tmp((dir.path / "tmp").string());
  // A binary block that announces 4 points and holds 3, then the end line.
  std::string shortBlock = "$ DATA=CONTCURVE\n% binary=True npts=4\n";
  for (double x : {0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 5.0, 5.0, 5.0})
    shortBlock.append(reinterpret_cast<const char*>(&x), sizeof x);
  shortBlock += "\n\n#$ END\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"a block that announces more points than it holds", shortBlock,
       "binary block of 12 reals runs past the end; no image drawn"},
      {"an option line without %",
       "$ DATA=CONTCURVE\ncontfill=true toplabel=\"v\"\n0 0 1\n1 0 2\n1 1 3\n",
       "not a line of numbers: \"contfill=true toplabel=\"v\"\"; no image drawn"},
      {"a data set without kind or data", "$ DATA=\n",
       "unknown data kind \"\"; no image drawn (1 more faults, see -check)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::writeFile("c.mtv", c.text);
    std::string out;
    EXPECT_EQ(convtest::run({plotmtv(), "-check", "c.mtv"}, out), 1) << out;
    EXPECT_EQ(convtest::run({plotmtv(), "-png", "c.png", "c.mtv"}, out), 1) << out;
    EXPECT_NE(out.find(std::string("plotmtv: c.mtv: ") + c.message), std::string::npos) << out;
    EXPECT_EQ(entries("."), (std::vector<std::string>{"c.mtv", "tmp"})) << "an image was begun";
    EXPECT_TRUE(entries("tmp").empty()) << "a temporary file was left behind";
  }
}

// The window size of -geom is the size of the image; without it, or beyond sense, 800x600.
TEST(PlotMtv, TheImageTakesTheWindowSize) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("c.mtv", "$ DATA=CONTOUR\n% nx=2 ny=2\n1 2 3 4\n");
  // The width and height of a PNG image: big-endian words at bytes 16 and 20.
  auto size = [](const std::string& png) {
    auto word = [&png](std::size_t at) {
      unsigned v = 0;
      for (std::size_t i = at; i < at + 4 && i < png.size(); ++i)
        v = v * 256 + static_cast<unsigned char>(png[i]);
      return v;
    };
    return std::to_string(word(16)) + "x" + std::to_string(word(20));
  };
  const struct {
    std::vector<std::string> geometry;
    const char* size;
  } cases[] = {
      {{}, "800x600"},
      {{"-geom", "64x48"}, "64x48"},
      {{"-geometry", "320x200+10+20"}, "320x200"},
      {{"-geom", "1x100000"}, "800x600"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {plotmtv()};
    words.insert(words.end(), c.geometry.begin(), c.geometry.end());
    words.insert(words.end(), {"-png", "c.png", "c.mtv"});
    std::string out;
    ASSERT_EQ(convtest::run(words, out), 0) << out;
    EXPECT_EQ(size(qvtest::readFile("c.png")), c.size);
  }
}

TEST(PlotMtv, FilledContourCellsMeetWithoutGaps) {
  qvtest::ScratchDir dir;
  // A 40 x 20 sheet of 80 x 40 square cells, values rising along x.
  std::ostringstream mtv;
  mtv << "$ DATA=CONTCURVE\n% contstyle=2 toplabel=\"cells\"\n";
  for (int j = 0; j < 40; ++j)
    for (int i = 0; i < 80; ++i) {
      const double x = 0.5 * i, y = 0.5 * j;
      for (const auto& [px, py] : {std::pair{x, y}, {x + 0.5, y}, {x + 0.5, y + 0.5}, {x, y + 0.5}})
        mtv << px << " " << py << " " << px << "\n";
      mtv << "\n";
    }
  qvtest::writeFile("cells.mtv", mtv.str());
  std::string out;
  ASSERT_EQ(convtest::run({plotmtv(), "-check", "-png", "cells.png", "cells.mtv"}, out), 0) << out;
  std::string why;
  EXPECT_EQ(whiteInsideColour("cells.png", why), 0) << why;
}
