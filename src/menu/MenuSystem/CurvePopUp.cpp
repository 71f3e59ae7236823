// CurvePlot::popUpPlot: a curve shown at once by gnuplot, plotmtv or xmgr. The command file
// is written into the working directory and the program is started from an argument vector
// (no shell), detached, so the run goes on while the window is open.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/PlotText.h"

namespace {

// Turns null into an empty text, because a std::string must not be built from a null pointer.
const char* orEmpty(const char* s) {
  return s ? s : "";
}

// program [option geometry] file; an empty geometry leaves the window to the program.
void start(const char* program, const char* option, const String& geometry, const String& file) {
  // Tested only here, so the command files are still written when graphics are off.
  if (nographics)
    return;
  std::vector<String> args{String(program)};
  if (!geometry.empty()) {
    args.emplace_back(option);
    args.push_back(geometry);
  }
  args.push_back(file);
  OpSysUtil::startProgram(args);
}

} // namespace

// Checks program, file name and geometry before anything is written, then prepares what each
// program reads: xmgr gets the curve file itself, plotmtv a copy of the data under a header,
// gnuplot a script that names the curve file. title is used for plotmtv and gnuplot, comment for
// plotmtv only and curvename for gnuplot only.
void CurvePlot::popUpPlot(const String& filename, const char* program, const char* geometry,
                          const char* title, const char* curvename, const char* comment) {
  const char* where = "PopUpPlot(filename,....)";
  const std::string prog = orEmpty(program);
  if (prog != "xmgr" && prog != "plotmtv" && prog != "gnuplot") {
    errorFP(where, "plotting program %s is not supported", prog.c_str());
    return;
  }
  // The name is placed between single quotes in the gnuplot script, where a quote of its own would
  // end it early.
  if (!plottext::plainFilename(filename.c_str())) {
    errorFP(where, "illegal curve file name \"%s\": no quotes, backslashes or control characters",
            filename.c_str());
    return;
  }
  if (!plottext::windowGeometry(orEmpty(geometry))) {
    errorFP(where, "illegal window geometry \"%s\", expected WxH+X+Y (such as 600x400+0+0)",
            orEmpty(geometry));
    return;
  }
  const String file = plottext::fileArgument(filename.c_str());
  const String geom(orEmpty(geometry));
  if (prog == "xmgr") {
    start("xmgr", "-geometry", geom, file);
  } else if (prog == "plotmtv") {
    const char* mtv = ".ttt-plotmtv";
    {
      // The inner block closes the stream, so the header is on disk before appendFile adds the
      // curve after it.
      std::ofstream out(mtv, std::ios::trunc);
      out << "$DATA=CURVE2D\n% toplabel=\"" << plottext::quotedValue(orEmpty(title)).c_str()
          << "\"\n% comment=\"" << plottext::quotedValue(orEmpty(comment)).c_str() << "\"\n\n";
    }
    OpSysUtil::appendFile(filename, mtv);
    start("plotmtv", "-geom", geom, String(mtv));
  } else {
    const char* gp = ".ttt-gnuplot";
    {
      // pause 5 holds the plot for five seconds; without it gnuplot would reach the end of the
      // script and quit at once.
      std::ofstream out(gp, std::ios::trunc);
      out << "set title \"" << plottext::gnuplotText(orEmpty(title)).c_str() << "\"; plot '"
          << filename.c_str() << "' t \"" << plottext::gnuplotText(orEmpty(curvename)).c_str()
          << "\" w lines; pause 5;\n";
    }
    start("gnuplot", "-geometry", geom, String(gp));
  }
}

// Call it after finish(): until then the last points may still sit in the stream's buffer and be
// absent from the file.
void CurvePlot::popUpPlot(const char* program, const char* geometry) {
  popUpPlot(filename_, program, geometry, title_.c_str(), curvename_.c_str(), comment_.c_str());
}

void CurvePlot::popUpPlot(const VecSimple_double& x, const VecSimple_double& y, const char* program,
                          const char* geometry, const char* title, const char* curvename,
                          const char* comment) {
  const int nx = x.size(), ny = y.size();
  if (nx != ny)
    errorFP("popUpPlot(VecSimple(real)&x, VecSimple(real)& y,...)",
            "x has length %d, y has length %d; the first %d pairs are shown", nx, ny,
            nx < ny ? nx : ny);
  const int n = nx < ny ? nx : ny;
  {
    // Each call overwrites the same .tmp, and the block closes it before the program is started.
    std::ofstream out(".tmp", std::ios::trunc);
    char line[64];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(line, sizeof line, "%g %g\n", x(i), y(i));
      out << line;
    }
  }
  popUpPlot(String(".tmp"), program, geometry, title, curvename, comment);
}

void CurvePlot::popUpPlot(double xmin, double xmax, const VecSimple_double& y, const char* program,
                          const char* geometry, const char* title, const char* curvename,
                          const char* comment) {
  const int n = y.size();
  VecSimple_double x;
  if (n > 0)
    x.redim(n);
  // One value stands at xmin.
  const long double step = n > 1 ? (static_cast<long double>(xmax) - xmin) / (n - 1) : 0.0L;
  // Each abscissa is computed from xmin, so rounding errors do not add up: 0 to 1 with 5 values
  // has step 0.25 and gives 0, 0.25, 0.5, 0.75, 1.
  for (int i = 1; i <= n; ++i)
    x(i) = static_cast<double>(xmin + (i - 1) * step);
  popUpPlot(x, y, program, geometry, title, curvename, comment);
}
