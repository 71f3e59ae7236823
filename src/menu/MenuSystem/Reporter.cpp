/*
 * Routes report lines to the writer of the current environment and turns arrays into table rows.
 * The begin and end functions push and pop that environment on a stack, so nested environments
 * return to the one around them and must be closed in reverse order. Array output runs from the
 * put overloads through putArray, which reads the entries, to putRows, which pads and joins the
 * cells and hands each row to a line writer. Sections move the figure directory along, so plots
 * belonging to a section should be placed after its section call.
 */
#include "menu/MenuSystem/Reporter.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "templates/Stack.templates.h"

// The header declares these two instantiations extern, so they have to be generated here, where
// the template definitions are included.
template class Stack<ReporterEnvir>;
template class Stack<TextStyle>;

Reporter::Reporter(const String& name, const String& suffix)
    : figdir_(aform("%s_figures", name.c_str())), name_(name.pureCopy()),
      suffix_(suffix.pureCopy()) {
  constructor(Os(String("FILE=") + name + suffix));
}

Reporter::Reporter(Os os) {
  constructor(os);
}

void Reporter::constructor(Os os) {
  env_ = TEXT_ENVIR;
  style_ = ROMAN_STYLE;
  complete_ = false;
  sections_ = 0;
  os_ = os;
  // figdir_ must have its value before this test, which is why the naming constructor sets it in
  // its initializer list. Removing the directory first drops the figures of an earlier report of
  // the same name.
  if (hasFigureDirs()) {
    OpSysUtil::removeDir(figdir_);
    OpSysUtil::makeDir(figdir_);
  }
}

Reporter::~Reporter() {
  if (!envStack_.empty())
    warningFP("Reporter::~Reporter",
              "You will probably have trouble when postprocessing the               \ncurrent "
              "report. The begins and ends for generating report               \nenvironments "
              "are not properly balanced.");
  if (!styleStack_.empty())
    warningFP("Reporter::~Reporter",
              "You will probably have trouble when postprocessing the               \ncurrent "
              "report. The beginGroup and endGroup calls for              \ngenerating text "
              "style groups are not properly balanced.");
}

bool Reporter::hasFigureDirs() const {
  // A reporter on a bare stream has an empty figdir_, and a name containing "-summary" gets no
  // directories either, though getCurrPlotDir still returns its figdir_.
  return !figdir_.empty() && !figdir_.contains(String("-summary"));
}

String Reporter::getCurrPlotDir() const {
  return figdir_.empty() ? String(".") : figdir_.pureCopy();
}

// --- text ---

void Reporter::put(const String& line) {
  switch (env_) {
  case TEXT_ENVIR:
    putTextline(line);
    break;
  case TABULAR_ENVIR:
    putTabularline(line);
    break;
  case TABLE_ENVIR:
    putTableline(line);
    break;
  case ITEMIZE_ENVIR:
    putItemline(line);
    break;
  case ENUMERATE_ENVIR:
    putEnumline(line);
    break;
  case FIGURE_ENVIR:
    putFigureline(line);
    break;
  case DISPMATH_ENVIR:
    putDispmathline(line);
    break;
  case CENTER_ENVIR:
    putCenterline(line);
    break;
  }
}

void Reporter::insert(const String& text) {
  os_ << text;
}

void Reporter::putmathline(const String& line) {
  os_ << getGroup(line, MATH_STYLE);
}

void Reporter::displaymath(const String& text) {
  // The environment has to be entered before put, since put picks the line writer by env_.
  beginDispmath();
  put(text);
  endDispmath();
}

void Reporter::flush() {
  os_->flush();
}

bool Reporter::copyFile(const String& file, const String& format) {
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in)
    return false;
  const bool html = format == String("HTML");
  std::string out;
  bool copied = false;
  for (char c; in.get(c);) {
    // Set per character read, so an empty file gives false just like one that cannot be opened.
    copied = true;
    if (html && c == '>')
      out += "&gt;";
    else if (html && c == '<')
      out += "&lt;";
    else if (html && c == '&')
      out += "&amp;";
    else if (html && c == '"')
      out += "&quot;";
    else
      out += c;
  }
  if (copied)
    os_ << out.c_str();
  return copied;
}

void Reporter::beginGroup(TextStyle s) {
  // The style goes on the stack only; style_ changes when the group is closed, so getStyle does
  // not report an open group.
  styleStack_.push(s);
}

void Reporter::endGroup() {
  style_ = styleStack_.pop();
}

// --- structure ---

void Reporter::header(const String&, const String&, bool, bool completeDocument,
                      const char* purpose) {
  complete_ = completeDocument;
  if (purpose)
    purpose_ = String(purpose);
}

void Reporter::section(const String&) {
  if (!hasFigureDirs())
    return;
  ++sections_;
  // Built from name_ and not from the previous figdir_, so sections lie side by side: for the name
  // "run" the second section gives run_figures/sec2.
  figdir_ = aform("%s_figures%csec%d", name_.c_str(), '/', sections_);
  OpSysUtil::makeDir(figdir_);
}

void Reporter::section(const String& title, const String&) {
  // The qualified call bypasses a format's override of section(title), so only the directory step
  // is done here.
  Reporter::section(title);
}

// --- environments ---

void Reporter::enter(ReporterEnvir e) {
  // Saves the surrounding environment, not the new one; an empty stack therefore means that every
  // begin has met its end.
  envStack_.push(env_);
  env_ = e;
}

void Reporter::leave() {
  env_ = envStack_.pop(); // running text after the warning of an empty stack
}

void Reporter::beginCenter() {
  enter(CENTER_ENVIR);
}
void Reporter::endCenter() {
  leave();
}
void Reporter::beginTabular(int ncols, const String&) {
  enter(TABULAR_ENVIR);
  // The width to which putRows fills short rows. endTabular leaves it as it is, so getTableWidth
  // still gives the width of the last table.
  tableWidth_ = ncols;
}
void Reporter::endTabular() {
  leave();
}
void Reporter::beginTable(int ncols, const String&) {
  enter(TABLE_ENVIR);
  tableWidth_ = ncols;
}
void Reporter::endTable(const String&, const String&) {
  leave();
}
void Reporter::beginItemize() {
  enter(ITEMIZE_ENVIR);
}
void Reporter::endItemize() {
  leave();
}
void Reporter::beginEnumerate() {
  enter(ENUMERATE_ENVIR);
}
void Reporter::endEnumerate() {
  leave();
}
void Reporter::beginFigure(const String&, double) {
  enter(FIGURE_ENVIR);
}
void Reporter::endFigure(const String&, const String&) {
  leave();
}
void Reporter::beginDispmath() {
  enter(DISPMATH_ENVIR);
}
void Reporter::endDispmath() {
  leave();
}

// --- figures ---

void Reporter::figure(const String& psfile, const String& caption, const String& label,
                      double width) {
  beginFigure(psfile, width);
  endFigure(caption, label);
}

void Reporter::figure(const VecSimple_String& psfiles, const VecSimple_String& captions,
                      const String& caption, const VecSimple_String& labels, double width) {
  const int n = psfiles.size();
  if (n != captions.size())
    errorFP("Reporter::figure(Strings&...)",
            "Size of psfilename (%d) and caption (%d) incompatible", n, captions.size());
  for (int i = 1; i <= n; ++i) {
    beginFigure(psfiles(i), width);
    // The bounds are tested per figure, so missing captions or labels are not read: with three
    // files and one label, figures 2 and 3 get an empty label. The common caption precedes the
    // individual one.
    endFigure(i <= captions.size() ? caption + captions(i) : caption,
              i <= labels.size() ? labels(i) : String(""));
  }
}

// --- tables of values ---

namespace {

// A printf format for one real: exactly one conversion among e E f F g G a A (flags, width and
// precision allowed) and "%%" for a percent sign.
bool realFormat(const char* f) {
  // The user's format goes to snprintf with a single double, so anything consuming another
  // argument or type must be refused. "%8.3f%%" passes with one conversion; "%d", "%*f", "%lf" and
  // "%e %e" do not.
  int conversions = 0;
  for (const char* p = f; *p; ++p) {
    if (*p != '%')
      continue;
    ++p;
    if (*p == '%')
      continue;
    while (*p && std::string("-+ #0").find(*p) != std::string::npos)
      ++p;
    while (*p >= '0' && *p <= '9')
      ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9')
        ++p;
    }
    // The end of the string is tested here as well, since the loop's ++p would otherwise step past
    // the terminator for a format such as "%8".
    if (!*p || std::string("eEfFgGaA").find(*p) == std::string::npos)
      return false;
    ++conversions;
  }
  return conversions == 1;
}

String realCell(const String& format, double x) {
  const char* f = format.empty() ? "%9.3e" : format.c_str();
  if (!realFormat(f)) {
    warningFP("Reporter::put", "cell format \"%s\" is not a format of one real; %%9.3e is used", f);
    f = "%9.3e";
  }
  char buf[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // Output longer than the buffer is cut to 127 characters.
  std::snprintf(buf, sizeof buf, f, x);
#pragma GCC diagnostic pop
  return String(buf);
}

} // namespace

template <class CellText> void Reporter::putRows(int m, int n, CellText cell) {
  if (n > tableWidth_)
    warningFP("Reporter::put", "Incompatible array size, result unpredictable");
  for (int i = 1; i <= m; ++i) {
    // The first cell is written without a separator and without testing n, so n must be at least
    // 1.
    String line = cellpad(cell(i, 1));
    for (int j = 2; j <= n; ++j)
      line += cellSeparator_ + cellpad(cell(i, j));
    // Blank cells complete the row: with n = 2 and a table width of 4, two are appended. A row
    // wider than the table is written in full after the warning.
    for (int j = n + 1; j <= tableWidth_; ++j)
      line += cellSeparator_ + cellpad(String(" "));
    if (env_ == TABLE_ENVIR)
      putTableline(line);
    else
      putTabularline(line);
  }
}

template <class T, class CellText> void Reporter::putArray(ArrayGenSimple<T>& a, CellText cell) {
  if (env_ != TABULAR_ENVIR && env_ != TABLE_ENVIR)
    warningFP("Reporter::put", "Not in tabulating mode, call beginTable or beginTabular first!");
  const int nind = a.getNoIndices();
  if (nind < 1)
    return;
  // The array is renumbered from 1 while its rows are written, so that the loops need not know its
  // own base; that base is put back at the end.
  Ptv0dint base(nind);
  a.getBase(base);
  Ptv0dint ones(nind);
  ones.fill(1);
  a.setBase(ones);
  Ptv0dint dims(nind);
  a.getDim(dims);
  const int m = dims(1), n = nind >= 2 ? dims(2) : 1;
  auto entry = [&](int i, int j) -> T& {
    if (nind == 1)
      return a(i);
    if (nind == 2)
      return a(i, j);
    // Of an array with three indices only the layer with third index 1 is shown.
    return a(i, j, 1);
  };
  putRows(m, n, [&](int i, int j) { return cell(entry(i, j), i, j); });
  a.setBase(base);
}

void Reporter::put(ArrayGenSimple_String& a) {
  putArray(a, [](const String& s, int, int) { return s; });
}

void Reporter::put(ArrayGenSimple_double& a) {
  put(a, String(""));
}

void Reporter::put(ArrayGenSimple_double& a, const String& format) {
  putArray(a, [&](double x, int, int) { return realCell(format, x); });
}

void Reporter::put(ArrayGenSimple_double& a, ArrayGenSimple_String& formats) {
  int fm = 0, fn = 0;
  const int fnind = formats.getNoIndices();
  Ptv0dint fbase(fnind > 0 ? fnind : 0);
  if (fnind >= 1) {
    formats.getBase(fbase);
    // The formats are renumbered from 1 as well, because the lookup below counts rows and columns
    // from 1.
    Ptv0dint ones(fnind);
    ones.fill(1);
    formats.setBase(ones);
    Ptv0dint dims(fnind);
    formats.getDim(dims);
    fm = dims(1);
    fn = fnind >= 2 ? dims(2) : 1;
  }
  int m = 0, n = 0;
  if (a.getNoIndices() >= 1) {
    Ptv0dint dims(a.getNoIndices());
    a.getDim(dims);
    m = dims(1);
    n = a.getNoIndices() >= 2 ? dims(2) : 1;
  }
  if (fm < 1 || fn < 1) {
    warningFP("Reporter::put", "Incompatible cell format size, result unpredictable");
    put(a, String(""));
    return;
  }
  // Accepted shapes are one format per row (m x 1), one per column (1 x n) and one per cell (m x
  // n).
  if (!((fm == m && fn == 1) || (fm == 1 && fn == n) || (fm == m && fn == n)))
    warningFP("Reporter::put", "Incompatible cell format size, result unpredictable");
  auto format = [&](int i, int j) -> const String& {
    // Indices beyond the formats stay at the last one, which is how a single row or column serves
    // the whole table: with 1 x 2 formats, cell (3,2) uses format (1,2).
    const int r = i < fm ? i : fm, c = j < fn ? j : fn;
    return fnind == 1 ? formats(r) : formats(r, c);
  };
  putArray(a, [&](double x, int i, int j) { return realCell(format(i, j), x); });
  if (fnind >= 1)
    formats.setBase(fbase);
}
