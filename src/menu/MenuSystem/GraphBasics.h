// GraphBasics: writes a device-independent stream of drawing commands (polylines, marked
// points, filled polygons, texts, arrows, each in a colour value) to a file in ASCII or XDR
// binary form; element definitions draw their outlines into it.
#pragma once

#include <vector>

#include "bt/Os.h"
#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"
#include "templates/Ptv.h"

// The kind of plot a drawing-command data set holds (bit values, attributes may be combined).
enum class FieldPlotType : int {
  UNSPECIFIED = 1,
  MARK_POINTS = 2,
  CONTOUR_LINES = 4,
  FILL_SURFACE = 8,
  ELEVATED = 16,
  BOUNDARY = 32,
  COLOR = 64
};

// The record codes of the stream.
enum class FieldPlotCmd : int {
  NOCOMMAND = 0,
  NAME,
  TYPE,
  DIM,
  COLORS,
  SCALE,
  VALUE,
  END,
  LINE,
  POINT,
  POLYGON,
  TEXT,
  ARROW,
  MAX_ARROWLEN
};

String getEnumValue(FieldPlotType v);
String getEnumDescription(FieldPlotType v);
void assignEnum(FieldPlotType& target, int i);
void assignEnum(FieldPlotType& target, const String& word); // "UNSPECIFIED" is not accepted
String getEnumValue(FieldPlotCmd v);
String getEnumDescription(FieldPlotCmd v);
void assignEnum(FieldPlotCmd& target, int i);
void assignEnum(FieldPlotCmd& target, const String& word);

struct Color {
  double c1 = 0, c2 = 0, c3 = 0;
};

class GraphBasics {
public:
  GraphBasics(const String& filename, int dim, FieldPlotType type, const char* name,
              Format_type format);
  ~GraphBasics();
  GraphBasics(const GraphBasics&) = delete;
  GraphBasics& operator=(const GraphBasics&) = delete;

  // When set, the next move ends the polyline collected by moves and begins a new one.
  bool newPolyline = false;

  void move(const Ptv0ddouble& p);
  void move(double x, double y);
  void move(double x, double y, double z);
  // A new polyline beginning with the segment p1-p2.
  void drawLine(const Ptv0ddouble& p1, const Ptv0ddouble& p2);
  void drawLine(double x1, double y1, double x2, double y2);
  void drawLine(double x1, double y1, double z1, double x2, double y2, double z2);
  // Continues the current polyline to p.
  void drawLine(const Ptv0ddouble& p);
  void drawLine(double x, double y);
  void drawLine(double x, double y, double z);
  void markPoint(const Ptv0ddouble& p);
  void markPoint(double x, double y);
  void markPoint(double x, double y, double z);
  void fillPolygon(const Ptv0ddouble* corners, int n);
  void writeText(const char* text, const Ptv0ddouble* position, const Ptv0ddouble* direction);
  void drawArrow(const Ptv0ddouble& from, const Ptv0ddouble& vector);
  void drawArrow(double x, double y, double dx, double dy);
  void drawArrow(double x, double y, double z, double dx, double dy, double dz);

  void setValue(double v);
  void setColorScale(double vmin, const Color& cmin, double vmax, const Color& cmax);
  void setColorScale(double vmin, double c1, double c2, double c3, double vmax, double d1,
                     double d2, double d3);
  void setMaxArrowLen(double len);
  void setCoordinateScalingFactors(double sx, double sy, double sz);
  void endOfDataSet();
  // Writes the pending buffers and END, and closes the file.
  void close();

  int getDim() const { return dim_; }

private:
  using Buffer = std::vector<double>; // dim coordinates per point, already scaled

  void writePlotSpec();
  void writeValue();
  void flushLineBuf(Buffer& buffer, bool empty);
  void flushPointBuf();
  void flushForChange();
  void addPointToList(Buffer& buffer, const Ptv0ddouble& p);
  void writeArrowLen();
  bool needDim3(const char* where);

  // Stream primitives: characters always as text; numbers as text ("%g", "%d") in ASCII and
  // as 4-byte XDR values in binary.
  void chars(const char* text);
  // A text field (the name, a TEXT string) ended by "$"; a "$" inside the text would end it
  // early, so it is left out with a warning at where.
  void field(const char* text, const char* where);
  void command(FieldPlotCmd c);
  void integer(int i);
  void real(double x);
  void blockOfPoints(const Buffer& buffer, FieldPlotCmd c);
  void coordinates(const Ptv0ddouble& p, bool trailingBlanks);
  bool binary() const { return format_ == BINARY; }

  Os os_;
  Format_type format_;
  bool open_ = false;
  Color cmin_{0.1, 0.1, 0.1}, cmax_{1, 1, 1};
  double vmin_ = 0, vmax_ = 1;
  int dim_;
  FieldPlotType type_;
  String name_;
  Buffer segments_, moves_, points_;
  double value_ = 0, lastValue_ = 0;
  double arrowLen_ = 1;
  double scale_[3] = {1, 1, 1};
};
