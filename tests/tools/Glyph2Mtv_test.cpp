// The glyph2mtv stand-in: polylines of a drawing-command file, in text and in the binary blocks
// (big-endian words) the writer puts into the text for long polylines, become MTV curves with
// the coordinates as written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../converter/ConverterTestUtil.h"
#include "TestSupport.h"
#include "menu/MenuSystem/GraphBasics.h"

namespace {

// The curves of an MTV CURVE2D text: blocks of "x y" lines ended by an empty line.
std::vector<std::vector<std::pair<double, double>>> curves(const std::string& text) {
  std::vector<std::vector<std::pair<double, double>>> out(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      if (!out.back().empty())
        out.emplace_back();
      continue;
    }
    if (line[0] == '$' || line[0] == '%')
      continue;
    std::istringstream p(line);
    double x = 0, y = 0;
    if (p >> x >> y)
      out.back().push_back({x, y});
  }
  if (out.back().empty())
    out.pop_back();
  return out;
}

} // namespace

TEST(Glyph2Mtv, PolylinesInTextAndInBinaryBlocksKeepTheirCoordinates) {
  qvtest::ScratchDir dir;
  // A polyline of 300 points (a binary block inside the text) and one of 3 (text lines); the
  // coordinates are exact in single precision.
  std::vector<std::pair<double, double>> longLine, shortLine = {{1, 2}, {3, -4}, {5.5, 6.25}};
  for (int k = 0; k < 300; ++k)
    longLine.push_back({0.5 * k, -0.25 * k + 3});
  {
    GraphBasics gb(String("lines.gb"), 2, FieldPlotType::UNSPECIFIED, "lines", ASCII);
    for (const auto* line : {&longLine, &shortLine}) {
      gb.newPolyline = true;
      for (const auto& [x, y] : *line) {
        gb.move(x, y);
        gb.newPolyline = false;
      }
    }
    gb.close();
  }
  ASSERT_NE(qvtest::readFile("lines.gb").find(":@"), std::string::npos)
      << "the long polyline is not a binary block";
  std::string out;
  ASSERT_EQ(convtest::run({std::string(QV_TOOLS_DIR) + "/glyph2mtv", "lines.gb"}, out), 0) << out;
  const auto drawn = curves(out);
  ASSERT_EQ(drawn.size(), 2u) << out.substr(0, 400);
  EXPECT_EQ(drawn[0], longLine);
  EXPECT_EQ(drawn[1], shortLine);
}
