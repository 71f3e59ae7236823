/*
 * Turns drawing calls into a sequence of records in a file, as readable text or as binary numbers.
 * The constructor writes a header with the initial settings; after that lines and marked points
 * collect in buffers, while polygons, texts and arrows go out at once. A change of value or colour
 * scale first writes the buffers, so that what was drawn keeps the setting it was drawn under.
 * close empties the buffers, adds the END record and closes the file. Two tables translate the
 * enum values to words and back.
 */
#include "menu/MenuSystem/GraphBasics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "bt/Errors.h"

namespace {

struct Row {
  int value;
  const char* word;
  const char* description;
};

// The values are single bits, so a combination such as 8 + 64 = 72 has no row here.
const Row plotTypeRows[] = {
    {1, "UNSPECIFIED", "plot type not given"},
    {2, "MARK_POINTS", "write (x,y) and function value to file"},
    {4, "CONTOUR_LINES", "contour lines"},
    {8, "FILL_SURFACE", "surface plot"},
    {16, "ELEVATED", "attribute: elevated plot for 2D field"},
    {32, "BOUNDARY", "attribute: draw boundary only"},
    {64, "COLOR", "attribute: color"},
};

// The values must agree with FieldPlotCmd in the header, which counts up from NOCOMMAND = 0 to
// MAX_ARROWLEN = 13: binary records carry the number and ASCII records the word.
const Row plotCmdRows[] = {
    {0, "NOCOMMAND", "no command"},
    {1, "NAME", "name of data set"},
    {2, "TYPE", "plot type"},
    {3, "DIM", "number of space dimensions"},
    {4, "COLORS", "sets min and max colors for color interpolation"},
    {5, "SCALE", "sets min and max scalar value used for color interpolation"},
    {6, "VALUE", "sets scalar value to be used for color interpolation"},
    {7, "END", "marks end of data set"},
    {8, "LINE", "draw a line"},
    {9, "POINT", "mark a point"},
    {10, "POLYGON", "fill a polygon with current color"},
    {11, "TEXT", "write text"},
    {12, "ARROW", "draw an arrow"},
    {13, "MAX_ARROWLEN", "sets max arrowlength to be drawn"},
};

template <size_t N> const Row* rowOf(const Row (&rows)[N], int value) {
  for (const Row& r : rows)
    if (r.value == value)
      return &r;
  return nullptr;
}

template <size_t N> String text(const Row (&rows)[N], int value, bool word, const char* where) {
  if (const Row* r = rowOf(rows, value))
    return String(word ? r->word : r->description);
  errorFP(where, "Illegal enum value =%d", value);
  return String("");
}

// assignEnum casts an integer only after this check, so a refused number leaves its target as it
// was.
template <size_t N> bool valueOf(const Row (&rows)[N], int value, const char* where) {
  if (rowOf(rows, value))
    return true;
  errorFP(where, "Illegal integer value =%d", value);
  return false;
}

template <size_t N>
const Row* wordOf(const Row (&rows)[N], const String& word, const char* refused,
                  const char* where) {
  String w = word.pureCopy();
  w.strip();
  // A word equal to refused is treated as unknown although it has a row. assignEnum thus rejects
  // UNSPECIFIED as a word but accepts the integer 1.
  for (const Row& r : rows)
    if (w == r.word && !(refused && w == refused))
      return &r;
  errorFP(where, "Illegal enum string =%s", w.c_str());
  return nullptr;
}

} // namespace

String getEnumValue(FieldPlotType v) {
  return text(plotTypeRows, static_cast<int>(v), true, "getEnumValue for FieldPlotType");
}
String getEnumDescription(FieldPlotType v) {
  return text(plotTypeRows, static_cast<int>(v), false, "getEnumDescription for FieldPlotType");
}
void assignEnum(FieldPlotType& target, int i) {
  if (valueOf(plotTypeRows, i, "assignEnum for FieldPlotType"))
    target = static_cast<FieldPlotType>(i);
}
void assignEnum(FieldPlotType& target, const String& word) {
  if (const Row* r = wordOf(plotTypeRows, word, "UNSPECIFIED", "assignEnum for FieldPlotType"))
    target = static_cast<FieldPlotType>(r->value);
}
String getEnumValue(FieldPlotCmd v) {
  return text(plotCmdRows, static_cast<int>(v), true, "getEnumValue for FieldPlotCmd");
}
String getEnumDescription(FieldPlotCmd v) {
  return text(plotCmdRows, static_cast<int>(v), false, "getEnumDescription for FieldPlotCmd");
}
void assignEnum(FieldPlotCmd& target, int i) {
  if (valueOf(plotCmdRows, i, "assignEnum for FieldPlotCmd"))
    target = static_cast<FieldPlotCmd>(i);
}
void assignEnum(FieldPlotCmd& target, const String& word) {
  if (const Row* r = wordOf(plotCmdRows, word, nullptr, "assignEnum for FieldPlotCmd"))
    target = static_cast<FieldPlotCmd>(r->value);
}

// ---------------------------------------------------------------------------------------------

GraphBasics::GraphBasics(const String& filename, int dim, FieldPlotType type, const char* name,
                         Format_type format)
    : os_(filename, format, NEWFILE, true), format_(format), dim_(dim), type_(type),
      name_(name ? name : "") {
  // scale_ has three entries and blockOfPoints divides by dim_, so the dimension must be within
  // 1..3 before anything is written.
  if (dim_ < 1 || dim_ > 3) {
    errorFP("GraphBasics::GraphBasics", "dimension %d is outside 1..3; 3 is used", dim);
    dim_ = 3;
  }
  open_ = true;
  writePlotSpec();
}

GraphBasics::~GraphBasics() {
  if (open_)
    close();
}

// --- stream primitives ---

void GraphBasics::chars(const char* text) {
  if (!*text)
    return;
  // The stream is put back to BINARY at once, because integer and real rely on that format for
  // their numbers.
  if (binary()) {
    os_->setFormat(ASCII);
    os_->put(text);
    os_->setFormat(BINARY);
  } else {
    os_->put(text);
  }
}

void GraphBasics::field(const char* text, const char* where) {
  // Null counts as an empty text. For example, cost $5 is written as cost 5 followed by the
  // closing $.
  std::string t(text ? text : "");
  if (t.find('$') != std::string::npos) {
    warningFP(where,
              "the character $ ends a text field of the drawing commands; it is left out of \"%s\"",
              t.c_str());
    std::erase(t, '$');
  }
  chars(t.c_str());
  chars(binary() ? "$" : "$\n");
}

void GraphBasics::command(FieldPlotCmd c) {
  if (binary()) {
    integer(static_cast<int>(c));
  } else {
    chars(">");
    chars(getEnumValue(c).c_str());
  }
}

void GraphBasics::integer(int i) {
  if (binary()) {
    os_->put(i);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", i);
    chars(buf);
  }
}

void GraphBasics::real(double x) {
  // Both forms lose precision: binary narrows to float, and %g keeps six significant digits, so
  // 1234567 becomes 1.23457e+06.
  if (binary()) {
    os_->put(static_cast<float>(x));
  } else {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", x);
    chars(buf);
  }
}

// Writes exactly dim_ numbers whatever the length of p: a 2D point in a 3D data set gets z = 0,
// and surplus coordinates are left out.
void GraphBasics::coordinates(const Ptv0ddouble& p, bool trailingBlanks) {
  for (int i = 1; i <= dim_; ++i) {
    real((i <= p.n ? p(i) : 0.0) * scale_[i - 1]);
    if (!binary() && trailingBlanks)
      chars("  ");
  }
}

void GraphBasics::blockOfPoints(const Buffer& buffer, FieldPlotCmd c) {
  // The buffer holds dim_ numbers per point, so 6 numbers in 2D are 3 points. They were scaled on
  // entry and must not be scaled again here.
  const int n = static_cast<int>(buffer.size()) / dim_;
  command(c);
  if (binary()) {
    integer(n);
    for (double x : buffer)
      real(x);
    return;
  }
  if (n > 200) {
    // A binary block inside the ASCII stream.
    chars(" :@");
    // format_ stays ASCII here, so integer and real would still produce text; the numbers are
    // therefore put directly. The stream must return to ASCII for the records that follow. With
    // 200 points the block is still text, with 201 it is binary.
    os_->setFormat(BINARY);
    os_->put(n);
    for (double x : buffer)
      os_->put(static_cast<float>(x));
    os_->setFormat(ASCII);
    return;
  }
  chars(" : ");
  integer(n);
  chars("\n");
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < dim_; ++i) {
      if (i > 0)
        chars("  ");
      real(buffer[static_cast<size_t>(k * dim_ + i)]);
    }
    chars("\n");
  }
}

// --- header and values ---

void GraphBasics::writePlotSpec() {
  // Writes the values of one record, in ASCII each after two blanks and with a newline at the end,
  // so the default SCALE record reads >SCALE  0  1.
  auto numbers = [this](std::initializer_list<double> xs) {
    for (double x : xs) {
      if (!binary())
        chars("  ");
      real(x);
    }
    if (!binary())
      chars("\n");
  };
  chars(binary() ? "@" : "ASCII\n");
  command(FieldPlotCmd::NAME);
  if (!binary())
    chars("  ");
  field(name_.c_str(), "GraphBasics::GraphBasics");
  command(FieldPlotCmd::TYPE);
  if (binary()) {
    integer(static_cast<int>(type_));
  } else {
    chars("  ");
    const int t = static_cast<int>(type_);
    // getEnumValue reports an error for a value without a row, so a combination such as 72 is
    // written as a number instead.
    if (rowOf(plotTypeRows, t))
      chars(getEnumValue(type_).c_str());
    else
      integer(t); // a combination of attributes
    chars("\n");
  }
  command(FieldPlotCmd::DIM);
  if (!binary())
    chars("  ");
  integer(dim_);
  if (!binary())
    chars("\n");
  command(FieldPlotCmd::COLORS);
  numbers({cmin_.c1, cmin_.c2, cmin_.c3, cmax_.c1, cmax_.c2, cmax_.c3});
  command(FieldPlotCmd::SCALE);
  numbers({vmin_, vmax_});
  command(FieldPlotCmd::VALUE);
  numbers({value_});
  command(FieldPlotCmd::MAX_ARROWLEN);
  numbers({arrowLen_});
}

// Writes the value just before something is drawn with it, and only if it differs from the last
// one written. Two setValue calls with no drawing between them thus lead to at most one record.
void GraphBasics::writeValue() {
  if (value_ == lastValue_)
    return;
  command(FieldPlotCmd::VALUE);
  if (!binary())
    chars("  ");
  real(value_);
  if (!binary())
    chars("\n");
  lastValue_ = value_;
}

// Writes a polyline of at least two points; a lone point draws nothing and is dropped when empty
// is set. Without empty the last point stays in the buffer, so that the line goes on from there
// after a change of colour: in 2D, three points are 6 numbers, of which the first 4 are erased.
void GraphBasics::flushLineBuf(Buffer& buffer, bool empty) {
  const size_t d = static_cast<size_t>(dim_);
  if (buffer.size() > d) {
    writeValue();
    blockOfPoints(buffer, FieldPlotCmd::LINE);
    if (empty) {
      buffer.clear();
    } else {
      buffer.erase(buffer.begin(), buffer.end() - static_cast<long>(d));
    }
  } else if (empty) {
    buffer.clear();
  }
}

void GraphBasics::flushPointBuf() {
  if (!points_.empty()) {
    writeValue();
    blockOfPoints(points_, FieldPlotCmd::POINT);
  }
  points_.clear();
}

// Must run before a setting changes, as the buffered drawing belongs to the old one. Lines keep
// their last point and can go on; marked points need no such link.
void GraphBasics::flushForChange() {
  flushLineBuf(segments_, false);
  flushLineBuf(moves_, false);
  flushPointBuf();
}

// Scaling happens on entry, so factors set later do not alter points already collected.
void GraphBasics::addPointToList(Buffer& buffer, const Ptv0ddouble& p) {
  for (int i = 1; i <= dim_; ++i)
    buffer.push_back((i <= p.n ? p(i) : 0.0) * scale_[i - 1]);
}

bool GraphBasics::needDim3(const char* where) {
  if (dim_ == 3)
    return true;
  errorFP(where, "GraphBasics not initialized with DIM=3");
  return false;
}

// --- drawing ---

void GraphBasics::move(const Ptv0ddouble& p) {
  // newPolyline is not reset here. The caller has to clear it after the first point, since
  // otherwise each move would start anew and drop the lone point before it.
  if (newPolyline)
    flushLineBuf(moves_, true);
  addPointToList(moves_, p);
}
void GraphBasics::move(double x, double y) {
  move(Ptv0ddouble(x, y));
}
void GraphBasics::move(double x, double y, double z) {
  if (needDim3("GraphBasics:: move"))
    move(Ptv0ddouble(x, y, z));
}

void GraphBasics::drawLine(const Ptv0ddouble& p1, const Ptv0ddouble& p2) {
  if (p1.n > dim_)
    fatalerrorFP("GraphBasics::drawLine",
                 "This GraphBasics object was created for up to %dD points.\nIt is now used for "
                 "drawing %dD points.",
                 dim_, p1.n);
  flushLineBuf(segments_, true);
  addPointToList(segments_, p1);
  addPointToList(segments_, p2);
}
void GraphBasics::drawLine(double x1, double y1, double x2, double y2) {
  drawLine(Ptv0ddouble(x1, y1), Ptv0ddouble(x2, y2));
}
void GraphBasics::drawLine(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (needDim3("GraphBasics:: drawline"))
    drawLine(Ptv0ddouble(x1, y1, z1), Ptv0ddouble(x2, y2, z2));
}

void GraphBasics::drawLine(const Ptv0ddouble& p) {
  if (p.n > dim_)
    fatalerrorFP("GraphBasics::drawLine",
                 "This GraphBasics object was created for up to %dD points.\nIt is now used for "
                 "drawing %dD points.",
                 dim_, p.n);
  addPointToList(segments_, p);
}
void GraphBasics::drawLine(double x, double y) {
  drawLine(Ptv0ddouble(x, y));
}
void GraphBasics::drawLine(double x, double y, double z) {
  if (needDim3("GraphBasics:: drawLine"))
    drawLine(Ptv0ddouble(x, y, z));
}

void GraphBasics::markPoint(const Ptv0ddouble& p) {
  addPointToList(points_, p);
}
void GraphBasics::markPoint(double x, double y) {
  markPoint(Ptv0ddouble(x, y));
}
void GraphBasics::markPoint(double x, double y, double z) {
  if (needDim3("GraphBasics:: markPoint"))
    markPoint(Ptv0ddouble(x, y, z));
}

// Null corners or a negative count give a record with zero corners. The record goes out at once,
// so it can precede lines drawn earlier that still wait in a buffer.
void GraphBasics::fillPolygon(const Ptv0ddouble* corners, int n) {
  if (!corners || n < 0)
    n = 0;
  writeValue();
  command(FieldPlotCmd::POLYGON);
  if (binary()) {
    integer(n);
  } else {
    chars(" : ");
    integer(n);
    chars("\n");
  }
  for (int k = 0; k < n; ++k) {
    coordinates(corners[k], true);
    if (!binary())
      chars("\n");
  }
}

void GraphBasics::writeText(const char* text, const Ptv0ddouble* position,
                            const Ptv0ddouble* direction) {
  const Ptv0ddouble zero;
  writeValue();
  command(FieldPlotCmd::TEXT);
  if (!binary())
    chars(" :");
  field(text, "GraphBasics::writeText");
  if (!binary())
    chars(" ");
  coordinates(position ? *position : zero, true);
  if (!binary())
    chars("\n ");
  coordinates(direction ? *direction : zero, true);
  if (!binary())
    chars("\n");
}

// The vector passes through coordinates too, so it is stretched by the same factors as the
// starting point.
void GraphBasics::drawArrow(const Ptv0ddouble& from, const Ptv0ddouble& vector) {
  writeValue();
  command(FieldPlotCmd::ARROW);
  if (!binary())
    chars("\n");
  coordinates(from, true);
  if (!binary())
    chars("\n");
  coordinates(vector, true);
  if (!binary())
    chars("\n");
}
void GraphBasics::drawArrow(double x, double y, double dx, double dy) {
  drawArrow(Ptv0ddouble(x, y), Ptv0ddouble(dx, dy));
}
void GraphBasics::drawArrow(double x, double y, double z, double dx, double dy, double dz) {
  if (needDim3("GraphBasics:: drawArrow"))
    drawArrow(Ptv0ddouble(x, y, z), Ptv0ddouble(dx, dy, dz));
}

// --- settings ---

void GraphBasics::setValue(double v) {
  if (v == value_)
    return;
  // The buffers go out under the old value; the new one is written by writeValue when something is
  // next drawn.
  flushForChange();
  value_ = v;
}

void GraphBasics::setColorScale(double vmin, const Color& cmin, double vmax, const Color& cmax) {
  if (vmin == vmin_ && vmax == vmax_ && cmin.c1 == cmin_.c1 && cmin.c2 == cmin_.c2 &&
      cmin.c3 == cmin_.c3 && cmax.c1 == cmax_.c1 && cmax.c2 == cmax_.c2 && cmax.c3 == cmax_.c3)
    return;
  // Unlike the value, the new scale is written immediately, so pending drawing has to reach the
  // file before it.
  flushForChange();
  vmin_ = vmin;
  vmax_ = vmax;
  cmin_ = cmin;
  cmax_ = cmax;
  command(FieldPlotCmd::COLORS);
  for (const Color& c : {cmin_, cmax_}) {
    if (!binary())
      chars("\n");
    real(c.c1);
    if (!binary())
      chars("  ");
    real(c.c2);
    if (!binary())
      chars("  ");
    real(c.c3);
  }
  if (!binary())
    chars("\n");
  command(FieldPlotCmd::SCALE);
  if (!binary())
    chars("  ");
  real(vmin_);
  if (!binary())
    chars("  ");
  real(vmax_);
  if (!binary())
    chars("\n");
}

void GraphBasics::setColorScale(double vmin, double c1, double c2, double c3, double vmax,
                                double d1, double d2, double d3) {
  setColorScale(vmin, Color{c1, c2, c3}, vmax, Color{d1, d2, d3});
}

void GraphBasics::writeArrowLen() {
  double sum = 0;
  for (int i = 0; i < dim_; ++i)
    sum += scale_[i] * scale_[i];
  command(FieldPlotCmd::MAX_ARROWLEN);
  if (!binary())
    chars("  ");
  // In 3D, three factors of 2 give sum 12, and a length of 1 becomes 1.732 / 3.464 = 0.5; with
  // factors of 1 the length is unchanged.
  real(arrowLen_ * std::sqrt(3.0) / std::sqrt(sum));
  if (!binary())
    chars("\n");
}

void GraphBasics::setMaxArrowLen(double len) {
  if (len == arrowLen_)
    return;
  arrowLen_ = len;
  // No flush is needed, as arrows are never buffered.
  writeArrowLen();
}

void GraphBasics::setCoordinateScalingFactors(double sx, double sy, double sz) {
  if (sx == scale_[0] && sy == scale_[1] && sz == scale_[2])
    return;
  // The arrow length is divided by the length of the factors of the used axes.
  const double f[3] = {sx, sy, sz};
  double sum = 0;
  for (int i = 0; i < dim_; ++i)
    sum += f[i] * f[i];
  // Written as !(sum > 0) so that NaN is caught too; factors that overflow when squared, such as
  // 1e200, fail the second test. In 2D only sx and sy count, so (0, 0, 1) is refused.
  if (!(sum > 0) || !std::isfinite(sum)) {
    errorFP("GraphBasics::setCoordinateScalingFactors",
            "the scaling factors (%g, %g, %g) leave no length on the %dD axes; the factors are "
            "kept",
            sx, sy, sz, dim_);
    return;
  }
  scale_[0] = sx;
  scale_[1] = sy;
  scale_[2] = sz;
  // A length of 0 stays 0 under any accepted factors, so no new record is needed.
  if (arrowLen_ != 0)
    writeArrowLen();
}

void GraphBasics::endOfDataSet() {
  command(FieldPlotCmd::END);
  if (!binary())
    chars("\n");
}

void GraphBasics::close() {
  if (!open_)
    return;
  // The buffers must be written before END, which marks the end of the data set. open_ is cleared
  // last, so a later close or the destructor does nothing more.
  flushLineBuf(segments_, true);
  flushLineBuf(moves_, true);
  flushPointBuf();
  endOfDataSet();
  os_->close();
  open_ = false;
}
