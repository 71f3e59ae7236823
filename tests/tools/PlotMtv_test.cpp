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

// The pixels of a PNG image, from gnuplot's own decoding of it (a table of x, y, red, green,
// blue; y grows upwards); empty, with why, when it cannot be decoded.
struct Pixel {
  int x, y, r, g, b;
};
std::vector<Pixel> decode(const std::string& image, std::string& why) {
  const std::string table = image + ".table";
  std::string out;
  if (convtest::run({"gnuplot", "-e",
                     "set table '" + table + "'; plot '" + image +
                         "' binary filetype=png with rgbimage; unset table"},
                    out) != 0) {
    why = out;
    return {};
  }
  std::vector<Pixel> pixels;
  std::istringstream in(qvtest::readFile(table));
  for (std::string line; std::getline(in, line);) {
    std::istringstream p(line);
    Pixel px{};
    if (line.empty() || line[0] == '#' || !(p >> px.x >> px.y >> px.r >> px.g >> px.b) ||
        px.x < 0 || px.y < 0)
      continue;
    pixels.push_back(px);
  }
  if (pixels.empty())
    why = "no pixel in " + image;
  return pixels;
}

// The white pixels inside the drawing area of a PNG image: the widest band of columns that all
// hold coloured (not grey) pixels, between its highest and lowest coloured pixel (the colour bar
// beside it is a band of its own).
long whiteInsideColour(const std::string& image, std::string& why) {
  const std::vector<Pixel> pixels = decode(image, why);
  if (pixels.empty())
    return -1;
  std::vector<bool> colouredColumn;
  auto coloured = [](const Pixel& p) { return p.r != p.g || p.g != p.b; };
  for (const Pixel& p : pixels) {
    if (colouredColumn.size() <= static_cast<size_t>(p.x))
      colouredColumn.resize(static_cast<size_t>(p.x) + 1, false);
    if (coloured(p))
      colouredColumn[static_cast<size_t>(p.x)] = true;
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
    if (coloured(p) && p.x >= x0 && p.x <= x1) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  if (y1 < 0) {
    why = "no coloured pixel";
    return -1;
  }
  long white = 0;
  for (const Pixel& p : pixels) {
    const bool isWhite = p.r == 255 && p.g == 255 && p.b == 255;
    white += isWhite && p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1 ? 1 : 0;
  }
  return white;
}

// The frame of a plot in a PNG image and the tick labels under it: the frame's width and height
// (its longest black lines across and down), and the widths of the groups of dark columns in the
// band of the labels under the frame (groups apart by at least 3 empty columns).
struct Frame {
  int width = 0, height = 0;
  std::vector<int> labels;
};
Frame frameOf(const std::string& image, std::string& why) {
  const std::vector<Pixel> pixels = decode(image, why);
  Frame f;
  if (pixels.empty())
    return f;
  int w = 0, h = 0;
  for (const Pixel& p : pixels) {
    w = std::max(w, p.x + 1);
    h = std::max(h, p.y + 1);
  }
  std::vector<std::vector<char>> black(static_cast<size_t>(h),
                                       std::vector<char>(static_cast<size_t>(w), 0));
  std::vector<std::vector<char>> dark = black;
  for (const Pixel& p : pixels) {
    black[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = p.r + p.g + p.b == 0;
    dark[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = p.r + p.g + p.b < 3 * 160;
  }
  int bottom = h; // the lowest row of the longest line across
  for (int y = 0; y < h; ++y)
    for (int x = 0, run = 0; x < w; ++x) {
      run = black[static_cast<size_t>(y)][static_cast<size_t>(x)] ? run + 1 : 0;
      if (run > f.width || (run == f.width && y < bottom)) {
        f.width = run;
        bottom = y;
      }
    }
  for (int x = 0; x < w; ++x)
    for (int y = 0, run = 0; y < h; ++y) {
      run = black[static_cast<size_t>(y)][static_cast<size_t>(x)] ? run + 1 : 0;
      f.height = std::max(f.height, run);
    }
  // The labels lie in the rows 3 to 30 pixels under the frame (below its tick marks).
  std::vector<bool> column(static_cast<size_t>(w), false);
  for (int y = std::max(0, bottom - 30); y <= bottom - 3; ++y)
    for (int x = 0; x < w; ++x)
      if (dark[static_cast<size_t>(y)][static_cast<size_t>(x)])
        column[static_cast<size_t>(x)] = true;
  for (int x = 0, start = -1, last = -1; x <= w; ++x) {
    if (x < w && !column[static_cast<size_t>(x)])
      continue;
    if (start >= 0 && (x == w || x - last > 3)) {
      f.labels.push_back(last - start + 1);
      start = -1;
    }
    if (start < 0)
      start = x;
    last = x;
  }
  return f;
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

// A curve, such as the potential along a line, is drawn with its axes scaled to its data: the
// frame takes the image's width and the tick labels under it stand apart. A region (filled cells
// of a 40 x 20 sheet) keeps equal scales, and so does a curve that asks for them.
TEST(PlotMtv, ACurveIsScaledToItsDataAndARegionToEqualScales) {
  qvtest::ScratchDir dir;
  std::ostringstream curve; // a front: +20 mV up to x = 20, -100 mV beyond
  for (int i = 0; i <= 160; ++i)
    curve << 0.25 * i << " " << (i <= 80 ? 20 : -100) << "\n";
  std::ostringstream cells; // 4 x 2 cells of 10 x 10
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i)
      cells << 10 * i << " " << 10 * j << " " << i << "\n"
            << 10 * i + 10 << " " << 10 * j << " " << i << "\n"
            << 10 * i + 10 << " " << 10 * j + 10 << " " << i << "\n"
            << 10 * i << " " << 10 * j + 10 << " " << i << "\n\n";
  const struct {
    const char* what;
    std::string text;
    double heightPerWidth; // 0: the frame is wide (at least 1.2 times its height)
  } cases[] = {
      {"a value along a line", "$ DATA=CURVE2D\n% toplabel=\"v\"\n" + curve.str(), 0},
      {"a curve that asks for equal scales", "$ DATA=CURVE2D\n% equalscale=True\n" + curve.str(),
       120.0 / 40.0},
      {"the cells of a region", "$ DATA=CONTCURVE\n% contstyle=2\n" + cells.str(), 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::writeFile("c.mtv", c.text);
    std::string out;
    ASSERT_EQ(convtest::run({plotmtv(), "-geom", "400x300", "-png", "c.png", "c.mtv"}, out), 0)
        << out;
    std::string why;
    const Frame f = frameOf("c.png", why);
    ASSERT_GT(f.width, 60) << why;
    ASSERT_GT(f.height, 60) << why;
    const double ratio = static_cast<double>(f.height) / f.width;
    if (c.heightPerWidth > 0) {
      EXPECT_NEAR(ratio, c.heightPerWidth, 0.03 * c.heightPerWidth) << f.width << " x " << f.height;
      continue;
    }
    EXPECT_LT(ratio, 1 / 1.2) << f.width << " x " << f.height;
    // The labels 0, 5, ..., 40 stand apart: each a group of at most three characters.
    EXPECT_GE(f.labels.size(), 5u);
    for (int width : f.labels)
      EXPECT_LE(width, 30) << "tick labels run together";
  }
}
