// The drawing-command stream: header, buffered polylines and points, immediate records, the
// binary block of long polylines and the XDR form.
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/GraphBasics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "MenuTestUtil.h"

using menutest::hasReport;
using menutest::readFile;
using menutest::TempDir;

namespace {

// The opening records of a 2D contour stream named g. The tests put it in front of the expected
// records, so they compare the file from its first byte to its last.
const std::string header2 = "ASCII\n>NAME  g$\n>TYPE  CONTOUR_LINES\n>DIM  2\n"
                            ">COLORS  0.1  0.1  0.1  1  1  1\n>SCALE  0  1\n>VALUE  0\n"
                            ">MAX_ARROWLEN  1\n";

std::string xdrInt(std::int32_t i) {
  // XDR stores the highest byte first. Shifting the unsigned value gives the same bytes on any
  // machine: 250 becomes 0, 0, 0, 250.
  const std::uint32_t u = static_cast<std::uint32_t>(i);
  const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 8), static_cast<char>(u)};
  // The length is given because zero bytes would otherwise end the string early.
  return std::string(b, 4);
}

std::string xdrFloat(float x) {
  std::int32_t i;
  // Copies the bits of the float without converting its value, so 1.0f becomes the bytes 3F 80 00
  // 00 in hexadecimal, as IEEE single precision has it.
  std::memcpy(&i, &x, 4);
  return xdrInt(i);
}

// The whole file written by a 2D ASCII stream named "g" after draw(gb).
template <class Draw> std::string drawn2D(Draw draw) {
  {
    // The destructor writes what is still buffered and the END record, so the file is read after
    // the block has closed.
    GraphBasics gb(String("g.plt"), 2, FieldPlotType::CONTOUR_LINES, "g", ASCII);
    draw(gb);
  }
  return readFile("g.plt");
}

} // namespace

TEST(GraphBasics, MovesMakeOneLinePerOutline) {
  TempDir tmp;
  ReportCapture cap;
  {
    GraphBasics gb(String("grid.plt"), 2, FieldPlotType::MARK_POINTS, "grid", ASCII);
    // While the flag is true a move begins a new outline. It is cleared after the first point so
    // that the next moves extend the same line.
    gb.newPolyline = true;
    gb.move(0, 0);
    gb.newPolyline = false;
    gb.move(1, 0);
    gb.move(Ptv0ddouble(1, 1));
    // An explicit close is allowed before the destructor runs, and the stream is still ended just
    // once.
    gb.close();
  }
  EXPECT_EQ(readFile("grid.plt"), qvtest::fixture("menu/MenuSystem/data", "graphbasics_moves.txt"));
  EXPECT_TRUE(cap.empty());
}

// Each case draws on a fresh stream and lists the records expected after the header. The lambdas
// capture nothing, which lets them be stored as plain function pointers.
TEST(GraphBasics, RecordsOfTheAsciiStream) {
  TempDir tmp;
  ReportCapture cap;
  const struct {
    const char* what;
    void (*draw)(GraphBasics&);
    const char* records;
  } cases[] = {
      {"segments continue until the next segment",
       [](GraphBasics& g) {
         // Four numbers give a segment with both ends, two numbers continue from the last point.
         // The segment from (0, 1) does not start where the line stopped, so it opens a second
         // polyline.
         g.drawLine(0, 0, 1, 0);
         g.drawLine(2, 0);
         g.drawLine(0, 1, 0, 2);
       },
       ">LINE : 3\n0  0\n1  0\n2  0\n>LINE : 2\n0  1\n0  2\n>END\n"},
      {"a lone point of a polyline writes nothing", [](GraphBasics& g) { g.drawLine(5, 5); },
       ">END\n"},
      {"a value change splits the polyline at its last point",
       [](GraphBasics& g) {
         // A record holds one value, so the buffered points are written before the new value. The
         // point (2, 0) is repeated to keep the line joined, and setting 0.5 a second time writes
         // nothing.
         g.drawLine(0, 0, 1, 0);
         g.drawLine(2, 0);
         g.setValue(0.5);
         g.setValue(0.5);
         g.drawLine(3, 0);
       },
       ">LINE : 3\n0  0\n1  0\n2  0\n>VALUE  0.5\n>LINE : 2\n2  0\n3  0\n>END\n"},
      {"marked points keep the first dim coordinates",
       [](GraphBasics& g) {
         // The stream has two dimensions, so the third coordinate 3 is dropped.
         g.markPoint(Ptv0ddouble(1, 2, 3));
         g.markPoint(4, 5);
       },
       ">POINT : 2\n1  2\n4  5\n>END\n"},
      {"arrow lengths are scaled to three unit axes", [](GraphBasics& g) { g.setMaxArrowLen(2); },
       ">MAX_ARROWLEN  2.44949\n>END\n"},
      {"immediate records are scaled",
       [](GraphBasics& g) {
         // The x coordinates double from here on: the polygon corner (1, 1) is written as 2 1 and
         // the arrow head (3, 4) as 6 4. The arrow length 1 is multiplied by sqrt(3 / (2 * 2 + 1 *
         // 1)) = 0.774597.
         g.setCoordinateScalingFactors(2, 1, 1);
         const Ptv0ddouble c[3] = {Ptv0ddouble(0, 0), Ptv0ddouble(1, 0), Ptv0ddouble(1, 1)};
         g.fillPolygon(c, 3);
         const Ptv0ddouble pos(1, 2);
         // The position is scaled like any point, and the null pointer for the second vector is
         // written as zeros.
         g.writeText("hi", &pos, nullptr);
         g.drawArrow(1, 2, 3, 4);
       },
       ">MAX_ARROWLEN  0.774597\n>POLYGON : 3\n0  0  \n2  0  \n2  1  \n>TEXT :hi$\n 2  2  \n 0  0  "
       "\n>ARROW\n2  2  \n6  4  \n>END\n"},
      {"colour scale",
       [](GraphBasics& g) {
         // The buffered point has to be written before the colour change. The second call gives
         // the same scale through Color objects and adds no record.
         g.markPoint(1, 1);
         g.setColorScale(-1, 0, 0, 1, 1, 1, 0, 0);
         g.setColorScale(-1, Color{0, 0, 1}, 1, Color{1, 0, 0});
       },
       ">POINT : 1\n1  1\n>COLORS\n0  0  1\n1  0  0\n>SCALE  -1  1\n>END\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drawn2D(c.draw), header2 + c.records) << c.what;
  EXPECT_TRUE(cap.empty());
}

TEST(GraphBasics, TextsAndScalingThatWouldBreakTheStream) {
  TempDir tmp;
  ReportCapture cap;
  // A "$" would end the name or a text early: it is left out, with a warning.
  {
    GraphBasics gb(String("d.plt"), 2, FieldPlotType::CONTOUR_LINES, "u$v", ASCII);
    gb.writeText("$x_1$ and y", nullptr, nullptr);
  }
  const std::string t = readFile("d.plt");
  EXPECT_EQ(t.rfind("ASCII\n>NAME  uv$\n", 0), 0u) << t;
  EXPECT_NE(t.find(">TEXT :x_1 and y$\n"), std::string::npos) << t;
  // There is one warning for each field, the name and the text, although the text holds two of the
  // characters.
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 2u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "GraphBasics::writeText",
                        "the character $ ends a text field of the drawing commands; it is left "
                        "out of \"$x_1$ and y\""));
  cap.clear();
  // Factors without length on the used axes would divide the arrow length by zero: refused.
  EXPECT_EQ(drawn2D([](GraphBasics& g) {
              // The length 2 is written as 2 * sqrt(3 / 2) = 2.44949. The factor 5 does not count
              // because z is not an axis of this stream. The arrow keeps its coordinates 1 2 and 3
              // 4, which shows that the factors are still 1.
              g.setMaxArrowLen(2);
              g.setCoordinateScalingFactors(0, 0, 5);
              g.drawArrow(1, 2, 3, 4);
            }),
            header2 + ">MAX_ARROWLEN  2.44949\n>ARROW\n1  2  \n3  4  \n>END\n");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GraphBasics::setCoordinateScalingFactors");
  EXPECT_EQ(cap.last().text,
            "the scaling factors (0, 0, 5) leave no length on the 2D axes; the factors are kept");
}

TEST(GraphBasics, ThreeDimensionalStream) {
  TempDir tmp;
  ReportCapture cap;
  {
    GraphBasics gb(String("g3.plt"), 3, FieldPlotType::FILL_SURFACE, "g3", ASCII);
    // With three unit axes the factor is sqrt(3 / 3) = 1, so the length 2 is written unchanged,
    // unlike in the 2D stream.
    gb.setMaxArrowLen(2);
    gb.drawLine(0, 0, 0, 1, 1, 1);
  }
  const std::string t = readFile("g3.plt");
  EXPECT_NE(t.find(">MAX_ARROWLEN  1\n>MAX_ARROWLEN  2\n>LINE : 2\n0  0  0\n1  1  1\n>END\n"),
            std::string::npos);
}

// The forms that take separate 3D coordinates report an error on a 2D stream and write nothing.
// The point form of drawLine is stricter and throws.
TEST(GraphBasics, DimensionMismatches) {
  TempDir tmp;
  ReportCapture cap;
  const std::string records = drawn2D([](GraphBasics& g) {
    g.drawLine(1, 2, 3);
    g.move(1, 2, 3);
    g.markPoint(1, 2, 3);
    g.drawArrow(1, 2, 3, 4, 5, 6);
    g.drawLine(1, 2, 3, 4, 5, 6);
  });
  // The END record alone follows the header, so no refused call left a point in a buffer.
  EXPECT_EQ(records, header2 + ">END\n");
  for (const char* where :
       {"GraphBasics:: drawLine", "GraphBasics:: move", "GraphBasics:: markPoint",
        "GraphBasics:: drawArrow", "GraphBasics:: drawline"})
    EXPECT_TRUE(
        hasReport(cap, ReportCapture::ERROR, where, "GraphBasics not initialized with DIM=3"))
        << where;
  cap.clear();
  GraphBasics gb(String("f.plt"), 2, FieldPlotType::CONTOUR_LINES, "f", ASCII);
  // markPoint would drop the third coordinate of such a point, but drawLine treats it as fatal.
  EXPECT_THROW(gb.drawLine(Ptv0ddouble(1, 2, 3)), QvException);
  EXPECT_TRUE(hasReport(cap, ReportCapture::FATAL, "GraphBasics::drawLine",
                        "This GraphBasics object was created for up to 2D points.\nIt is now used "
                        "for drawing 3D points."));
}

TEST(GraphBasics, LongPolylineBecomesABinaryBlock) {
  TempDir tmp;
  ReportCapture cap;
  const std::string t = drawn2D([](GraphBasics& g) {
    // This call supplies two points and the loop 248 more, so point k is (k, 0.5 k) for k from 0
    // to 249.
    g.drawLine(0, 0, 1, 0.5);
    for (int k = 2; k < 250; ++k)
      g.drawLine(k, 0.5 * k);
  });
  // In an ASCII stream a long line is written as an @ followed by the count and the coordinates in
  // XDR form. No line break separates the block from the next record.
  std::string block = ">LINE :@" + xdrInt(250);
  for (int k = 0; k < 250; ++k)
    block += xdrFloat(static_cast<float>(k)) + xdrFloat(static_cast<float>(0.5 * k));
  EXPECT_EQ(t, header2 + block + ">END\n");
}

// The binary form writes its records in the same order as the ASCII header, with integers and
// floats in XDR form, while names and texts still end with a dollar sign.
TEST(GraphBasics, BinaryStream) {
  TempDir tmp;
  ReportCapture cap;
  {
    GraphBasics gb(String("b.plt"), 2, FieldPlotType::MARK_POINTS, "name", BINARY);
    gb.drawLine(0, 0, 1, 1);
    const Ptv0ddouble pos(1, 2);
    gb.writeText("t", &pos, &pos);
  }
  // The text stands before the line although it was drawn after it: texts are written at once,
  // while the line waits in its buffer until the stream ends.
  const std::string expected =
      "@" + xdrInt(1) + "name$" + xdrInt(2) + xdrInt(2) + xdrInt(3) + xdrInt(2) + xdrInt(4) +
      xdrFloat(0.1f) + xdrFloat(0.1f) + xdrFloat(0.1f) + xdrFloat(1) + xdrFloat(1) + xdrFloat(1) +
      xdrInt(5) + xdrFloat(0) + xdrFloat(1) + xdrInt(6) + xdrFloat(0) + xdrInt(13) + xdrFloat(1) +
      xdrInt(11) + "t$" + xdrFloat(1) + xdrFloat(2) + xdrFloat(1) + xdrFloat(2) + xdrInt(8) +
      xdrInt(2) + xdrFloat(0) + xdrFloat(0) + xdrFloat(1) + xdrFloat(1) + xdrInt(7);
  EXPECT_EQ(readFile("b.plt"), expected);
  EXPECT_TRUE(cap.empty());
}

TEST(GraphBasics, EnumerationTexts) {
  ReportCapture cap;
  EXPECT_EQ(std::string(getEnumValue(FieldPlotCmd::MAX_ARROWLEN).c_str()), "MAX_ARROWLEN");
  EXPECT_EQ(std::string(getEnumDescription(FieldPlotType::ELEVATED).c_str()),
            "attribute: elevated plot for 2D field");
  FieldPlotType t = FieldPlotType::COLOR;
  // Blanks around the name are ignored.
  assignEnum(t, String(" BOUNDARY "));
  EXPECT_EQ(t, FieldPlotType::BOUNDARY);
  EXPECT_TRUE(cap.empty());
  assignEnum(t, String("UNSPECIFIED"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "assignEnum for FieldPlotType",
                        "Illegal enum string =UNSPECIFIED"));
  assignEnum(t, 3);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "assignEnum for FieldPlotType",
                        "Illegal integer value =3"));
  // Both refused assignments, by name and by number, have left the earlier value in place.
  EXPECT_EQ(t, FieldPlotType::BOUNDARY);
  // A number outside the enumeration gives an empty text and a report, not an exception.
  EXPECT_EQ(std::string(getEnumValue(static_cast<FieldPlotCmd>(14)).c_str()), "");
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "getEnumValue for FieldPlotCmd",
                        "Illegal enum value =14"));
  FieldPlotCmd c = FieldPlotCmd::END;
  // NOCOMMAND can be assigned by name like any other command.
  assignEnum(c, String("NOCOMMAND"));
  EXPECT_EQ(c, FieldPlotCmd::NOCOMMAND);
}
