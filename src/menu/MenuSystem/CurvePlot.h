// CurvePlot: writes one curve of a CurvePlotFile family, point by point, to its own
// text file ("%g %g" per line), optionally keeping the points in memory as well.
#pragma once
#include <fstream>
#include <vector>

#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"
#include "templates/VecSimple.h"

class CurvePlotFile;

class CurvePlot {
public:
  CurvePlot();
  explicit CurvePlot(CurvePlotFile& family);
  CurvePlot(const CurvePlot&) = delete;
  CurvePlot& operator=(const CurvePlot&) = delete;
  ~CurvePlot();

  void bind(CurvePlotFile& family);
  bool ok() const { return family_ != nullptr; }

  // Begins a curve; returns the map line written for it (the later library revision writes
  // only its first four fields).
  String initPair(const String& title, const String& curvename, const String& abscissaname,
                  const String& comment, Format_type format = ASCII, int npoints = 0);
  void addPair(double x, double y);
  void finish();
  String plotPairs(const VecSimple_double& x, const VecSimple_double& f, const String& title,
                   const String& curvename, const String& abscissaname, const String& comment,
                   Format_type format = ASCII);

  // Shows a curve at once in a window of an outside plotting program ("gnuplot", "plotmtv" or
  // "xmgr"), started detached with the window geometry (WxH+X+Y); nothing is started when
  // graphics are off. The forms show a curve file, this plot's finished curve, two arrays
  // (written to ".tmp") and values over equidistant abscissae from xmin to xmax.
  static void popUpPlot(const String& filename, const char* program, const char* geometry,
                        const char* title, const char* curvename, const char* comment);
  void popUpPlot(const char* program, const char* geometry);
  static void popUpPlot(const VecSimple_double& x, const VecSimple_double& y, const char* program,
                        const char* geometry, const char* title, const char* curvename,
                        const char* comment);
  static void popUpPlot(double xmin, double xmax, const VecSimple_double& y, const char* program,
                        const char* geometry, const char* title, const char* curvename,
                        const char* comment);

  const String& getCurveFilename() const { return filename_; }
  int getState() const { return state_; }
  bool finished() const { return finished_; }
  // Points kept in memory (state 2): their number, the buffer length, point i (one-based).
  int getNoStoredPoints() const { return stored_; }
  int getBufferLength() const { return static_cast<int>(x_.size()); }
  double getX(int i) const { return x_[i - 1]; }
  double getY(int i) const { return y_[i - 1]; }

private:
  CurvePlotFile* family_ = nullptr; // not owned
  std::ofstream file_;
  std::vector<double> x_, y_;
  int stored_ = 0;
  int state_ = 0;
  String filename_;
  Format_type format_ = ASCII;
  String title_, curvename_, comment_;
  bool finished_ = true;
};

// Arrays of curves (one per field or point of a result storage), compiled once in CurvePlot.cpp.
extern template class VecSimplest<CurvePlot>;
using VecSimplest_CurvePlot = VecSimplest<CurvePlot>;
