/*
 * Writes one curve at a time as lines of text and enters it in the index of the family it is bound
 * to. initPair takes a file name from the family, opens that file and adds the map line; addPair
 * then writes points, and finish closes the file. state_ steers this: 0 means no curve is begun, 1
 * writes to the file only, and 2 also keeps the points in x_ and y_. plotPairs runs the whole
 * sequence for two arrays.
 */
#include "menu/MenuSystem/CurvePlot.h"

#include <cstdio>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/WholeFile.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "templates/VecSimplest.templates.h"

CurvePlot::CurvePlot() : filename_("ERROR_CurvePlot_init") {}

CurvePlot::CurvePlot(CurvePlotFile& family) : filename_("ERROR_CurvePlot_init") {
  bind(family);
}

CurvePlot::~CurvePlot() {
  if (!finished_)
    errorFP("CurvePlot::destructor",
            "A curve has been defined, but finish() has not been called for filename=%s",
            filename_.c_str());
}

void CurvePlot::bind(CurvePlotFile& family) {
  family_ = &family;
  filename_ = String("ERROR_CurvePlot_init");
  state_ = 0;
}

String CurvePlot::initPair(const String& title, const String& curvename, const String& abscissaname,
                           const String& comment, Format_type format, int npoints) {
  if (!family_) {
    errorFP("CurvePlot::initPair", "Empty object, bind to CurvePlotFile!");
    return String(); // no family to number the curve: no file is touched
  }
  // The name is fetched before writeMapData below, since fetching it advances the counter by which
  // the family decides whether to truncate or extend its map.
  filename_ = family_->getNewFilename();
  finished_ = false;
  if (file_.is_open())
    file_.close();
  file_.clear();
  // A link in the curve's place is replaced by a file of its own, never written through.
  std::string why;
  if (wholefile::replaceLink(filename_.c_str(), why))
    file_.open(filename_.c_str(), std::ios::out | std::ios::trunc);
  if (!file_.is_open())
    errorFP("CurvePlot::initPair", "could not open file \"%s\"", filename_.c_str());
  format_ = format;
  title_ = title;
  curvename_ = curvename;
  comment_ = comment;
  const String line = laterRevision()
                          ? aform("%s@%s@%s@%s", filename_.c_str(), title.c_str(),
                                  curvename.c_str(), comment.c_str())
                          : aform("%s@%s@%s@%s@%d@%d@%s", filename_.c_str(), title.c_str(),
                                  curvename.c_str(), comment.c_str(), 1, 1, abscissaname.c_str());
  family_->writeMapData(line);
  if (npoints >= 1) {
    // A buffer that already has the right length keeps its old values; stored_, set to 0 below,
    // tells how many entries belong to this curve.
    if (static_cast<int>(x_.size()) != npoints)
      x_.assign(npoints, 0.0);
    if (static_cast<int>(y_.size()) != npoints)
      y_.assign(npoints, 0.0);
    stored_ = 0;
    state_ = 2;
  } else {
    state_ = 1;
  }
  return line;
}

namespace {

// 1.5 times the length, rounded toward zero, and never less than needed.
std::size_t grownLength(std::size_t len, std::size_t needed) {
  // Length 10 grows to 15, but length 1 gives 3 / 2 = 1, which would not hold a second point, so
  // needed wins.
  std::size_t n = len * 3 / 2;
  return n < needed ? needed : n;
}

} // namespace

void CurvePlot::addPair(double x, double y) {
  if (state_ == 0) {
    errorFP("CurvePlot::addPair",
            "You have forgotten to call the initPair function to initialize\nthe plot!");
  }
  if (format_ == ASCII) {
    // %g yields at most 13 characters, as in -1.23457e+308, so two numbers with a blank and a
    // newline fit.
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%g %g\n", x, y);
    file_.write(buf, n);
  } else if (format_ == BINARY) {
    errorFP("CurvePlot::addPair", "Binary output not supported");
  } else {
    errorFP("CurvePlot::addPair", "Wrong value of formatting=%d", static_cast<int>(format_));
  }
  if (state_ == 2) {
    ++stored_;
    const std::size_t count = static_cast<std::size_t>(stored_);
    if (count > x_.size()) {
      x_.resize(grownLength(x_.size(), count));
      y_.resize(grownLength(y_.size(), count));
      warningFP("CurvePlot::addPair",
                "size of internal data structure is too small\n"
                "and the arrays must be reallocated. Try to find a better\n"
                "estimate than npoints=%d when calling initPair.",
                static_cast<int>(x_.size()));
    }
    x_[count - 1] = x;
    y_[count - 1] = y;
  }
}

void CurvePlot::finish() {
  if (file_.is_open()) {
    file_.flush();
    file_.close();
  }
  finished_ = true;
  // Further addPair calls are reported until the next initPair; stored_ and the buffers stay, so
  // getX and getY still work.
  state_ = 0;
}

String CurvePlot::plotPairs(const VecSimple_double& x, const VecSimple_double& f,
                            const String& title, const String& curvename,
                            const String& abscissaname, const String& comment, Format_type format) {
  // npoints 0 selects state 1, so the points go to the file without a copy in memory.
  const String line = initPair(title, curvename, abscissaname, comment, format, 0);
  const int nx = x.size(), nf = f.size();
  if (nx != nf)
    errorFP("CurvePlot::plotPairs", "Length of x (%d) must be the same as length of f (now %d).",
            nx, nf);
  const int n = nx < nf ? nx : nf;
  for (int i = 1; i <= n; ++i)
    addPair(x(i), f(i));
  finish();
  return line;
}

// Provides the single instantiation that the extern template declaration in the header relies on.
template class VecSimplest<CurvePlot>;
