/*
 * Writes a report as LaTeX source: each call turns its text into markup and sends it to the output
 * stream. Ordinary text passes through adaptString() on the way, while display math and the names
 * of labels given to putLabel() and putReference() go out as they stand. Environments come in
 * begin/end pairs that must be matched and properly nested, since a begin method may leave braces
 * open for its end method to close. The begin methods call the base class before writing their
 * markup, and the end methods call it after theirs. Tables and figures share helpers, so both
 * table forms and both figure forms get the same markup.
 */
#include "menu/MenuSystem/LaTeXReporter.h"

#include <cstdarg>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"

namespace {

// Both arrays are indexed by the TextStyle value, so their entries must keep the order of the enum
// from ROMAN_STYLE to MATH_STYLE. A new style needs an entry in each, and the bounds in
// knownStyle() must still match.
const char* const styleOpen[] = {"{\\rm ", "{\\bf ", "{\\em ", "{\\tt ", "$"};
const char* const styleGroup[] = {"{\\rm %s}", "{\\bf %s}", "{\\em %s}", "{\\tt %s}", "$%s$"};

// Guards the array lookups above: a value outside the range would read past their ends.
bool knownStyle(TextStyle s) {
  return s >= ROMAN_STYLE && s <= MATH_STYLE;
}

} // namespace

LaTeXReporter::LaTeXReporter(const String& name) : Reporter(name, String(".tex")) {}

LaTeXReporter::LaTeXReporter(Os os) : Reporter(os) {}

// Copies the text character by character, putting a backslash where LaTeX would take a character
// as markup. For example, "a_b $x_i$ 5%" becomes "a\_b $x_i$ 5\%": the underscore between the
// dollar signs stays a subscript. A null or empty text gives an empty string.
String LaTeXReporter::adaptString(const String& text) {
  const char* s = text.c_str();
  std::string out;
  bool math = false;
  for (int i = 0; s && s[i]; ++i) {
    const char c = s[i];
    // Looks at the input, not at the output, so text that already holds "\%" or "\_" does not get
    // a second backslash.
    const bool escaped = i > 0 && s[i - 1] == '\\';
    if (c == '$') {
      math = !math;
    } else if ((c == '_' || c == '%') && !math) {
      // The hash sign is handled apart from these two because it is escaped inside math as well.
      if (!escaped)
        out += '\\';
    } else if (c == '#') {
      if (!escaped)
        out += '\\';
    }
    out += c;
  }
  return String(out.c_str());
}

String LaTeXReporter::cellpad(const String& text) {
  return String(" ") + text + String(" ");
}

// --- line writers ---

void LaTeXReporter::putTextline(const String& line) {
  os_ << adaptString(line) << "\n";
}
void LaTeXReporter::putTabularline(const String& line) {
  // The double backslash ends the table row, so the line must hold the cells of one whole row,
  // already joined by the cell separator.
  os_ << adaptString(line) << " \\\\"
      << "\n";
}
void LaTeXReporter::putTableline(const String& line) {
  putTabularline(line);
}
void LaTeXReporter::putItemline(const String& line) {
  // The macro \itemdist is no LaTeX command: header() defines it in a complete document, and a
  // fragment depends on the enclosing document for it.
  os_ << "\\item " << adaptString(line) << " \\itemdist "
      << "\n";
}
void LaTeXReporter::putEnumline(const String& line) {
  putItemline(line);
}
void LaTeXReporter::putFigureline(const String&) {
  warningFP("LaTeXReporter::putFigureline",
            "It makes no sense to write text in a figure environment");
}
void LaTeXReporter::putDispmathline(const String& line) {
  // Written without adaptString(): the text is math without dollar signs round it, so every
  // underscore would be escaped and the subscripts lost.
  os_ << line << "\n";
}
void LaTeXReporter::putCenterline(const String& line) {
  os_ << adaptString(line) << "\n";
}

// --- text styles ---

String LaTeXReporter::getGroup(const String& text, TextStyle s) {
  if (!knownStyle(s)) {
    warningFP("LaTeXReporter:: beginGroup", "Unknown text style, grouping ignored");
    return text;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The text is an argument and not part of the format, so a percent sign in it is not read as a
  // conversion. It is not adapted here either; the caller passes text that is ready for LaTeX.
  return aform(styleGroup[s], text.c_str());
#pragma GCC diagnostic pop
}

void LaTeXReporter::beginGroup(TextStyle s) {
  Reporter::beginGroup(s);
  if (knownStyle(s))
    os_ << styleOpen[s];
  else
    warningFP("LaTeXReporter:: beginGroup", "Unknown text style, grouping ignored");
}

// Math opens with a dollar sign and closes with one, while the other known styles close the brace
// that beginGroup() opened. An unknown style writes nothing, as its opening wrote nothing.
void LaTeXReporter::endGroup() {
  Reporter::endGroup();
  const TextStyle s = getStyle();
  if (s == MATH_STYLE)
    os_ << "$";
  else if (knownStyle(s))
    os_ << "}";
}

// --- structure ---

void LaTeXReporter::centerline(const String& text) {
  os_ << aform("\\centerline{%s}\n", adaptString(text).c_str());
}

void LaTeXReporter::section(const String& title) {
  Reporter::section(title);
  os_ << aform("\n\\clearpage\n\\section{%s}\n", adaptString(title).c_str());
}

void LaTeXReporter::section(const String& title, const String& label) {
  Reporter::section(title);
  os_ << aform("\n\\clearpage\n\\section{%s}\\label{%s}\n", adaptString(title).c_str(),
               adaptString(label).c_str());
}

void LaTeXReporter::subsection(const String& title) {
  os_ << aform("\n\\subsection{%s}\n", adaptString(title).c_str());
}

void LaTeXReporter::subsection(const String& title, const String& label) {
  Reporter::section(title);
  os_ << aform("\n\\subsection{%s}\\label{%s}\n", adaptString(title).c_str(),
               adaptString(label).c_str());
}

void LaTeXReporter::subsubsection(const String& title) {
  os_ << aform("\n\\subsubsection{%s}\n", adaptString(title).c_str());
}

void LaTeXReporter::subsubsection(const String& title, const String& label) {
  Reporter::section(title);
  os_ << aform("\n\\subsubsection{%s}\\label{%s}\n", adaptString(title).c_str(),
               adaptString(label).c_str());
}

void LaTeXReporter::pagebreak() {
  os_ << "\n\\pagebreak\n";
}
void LaTeXReporter::linebreak() {
  os_ << "\\linebreak\n";
}
// The starred \vspace keeps its space at the top of a page, where the plain form would drop it.
// Zero or a negative n writes nothing.
void LaTeXReporter::eject(int n) {
  for (int i = 0; i < n; ++i)
    put(String("\n\\vspace*{12pt}\n"));
}
void LaTeXReporter::drawline() {
  // \hline is allowed only between the rows of a table; elsewhere the rule is a line-wide fill
  // held between two empty boxes.
  if (getEnvironment() == TABULAR_ENVIR || getEnvironment() == TABLE_ENVIR)
    os_ << " \\hline\n";
  else
    put(String("\n\n\\mbox{}\\hrulefill\\mbox{}\n"));
}
void LaTeXReporter::putLabel(const String& label) {
  os_ << aform("\\label{%s} ", label.c_str());
}
void LaTeXReporter::putReference(const String& label) {
  os_ << aform("\\ref{%s} ", label.c_str());
}
void LaTeXReporter::putReference(const String& label, const String&) {
  putReference(label);
}
String LaTeXReporter::makeLabelRef(const String& label) {
  return aform("\\ref{%s}", label.c_str());
}

void LaTeXReporter::insertDocument(const String& file) {
  // Only the \input command is written, so the file must still be there when LaTeX runs.
  // insertVerbatim() copies the content into the report instead.
  os_ << aform("\n\\input{%s}\n", adaptString(file).c_str());
}

void LaTeXReporter::insertVerbatim(const String& file) {
  // The outer brace limits \footnotesize to this listing; it is closed right after \end{verbatim}.
  os_ << "\n\n{\\footnotesize\n\\begin{verbatim}\n";
  if (!copyFile(file, String("LaTeX")))
    os_ << "(empty document)";
  os_ << "\n\\end{verbatim}}\n\n";
}

// --- environments ---

void LaTeXReporter::beginCenter() {
  Reporter::beginCenter();
  os_ << "\\begin{center}\n";
}
void LaTeXReporter::endCenter() {
  os_ << "\\end{center}\n";
  Reporter::endCenter();
}
void LaTeXReporter::beginItemize() {
  Reporter::beginItemize();
  os_ << "\n\\begin{itemize}\n";
}
void LaTeXReporter::endItemize() {
  os_ << "\\end{itemize}\n\n";
  Reporter::endItemize();
}
void LaTeXReporter::beginEnumerate() {
  Reporter::beginEnumerate();
  os_ << "\n\\begin{enumerate}\n";
}
void LaTeXReporter::endEnumerate() {
  os_ << "\\end{enumerate}\n\n";
  Reporter::endEnumerate();
}
void LaTeXReporter::beginDispmath() {
  Reporter::beginDispmath();
  os_ << "\\begin{displaymath}\n";
}
void LaTeXReporter::endDispmath() {
  os_ << "\\end{displaymath}\n";
  Reporter::endDispmath();
}

void LaTeXReporter::tableHead(int ncols, const String& layout) {
  String columns = layout;
  // A layout of at most one character is a letter for all columns, with "c" for an empty one:
  // three columns and "" give "|c|c|c|", two and "l" give "|l|l|". A longer layout is taken as the
  // full column specification, and ncols is then not used.
  if (layout.size() <= 1) {
    const std::string letter = layout.empty() ? "c" : layout.c_str();
    std::string l = "|";
    for (int i = 0; i < ncols; ++i)
      l += letter + "|";
    columns = String(l.c_str());
  }
  // The doubled percent sign comes out as one, which comments out the line end so that no blank
  // gets into the box. The brace of \fbox stays open until endTabular() or endTable() writes
  // "\end{tabular}}".
  os_ << aform("\\fbox{%%\n\\begin{tabular}{%s} \\hline \n", columns.c_str());
  cellSeparator_ = String("&");
}

void LaTeXReporter::beginTabular(int ncols, const String& layout) {
  Reporter::beginTabular(ncols, layout);
  os_ << "\\begin{center}\n";
  tableHead(ncols, layout);
}

void LaTeXReporter::endTabular() {
  os_ << "\\hline\n\\end{tabular}}\n\\end{center}\n";
  Reporter::endTabular();
}

void LaTeXReporter::beginTable(int ncols, const String& layout) {
  Reporter::beginTable(ncols, layout);
  os_ << "\n\\begin{table}\n"
      << "\\begin{center}\n";
  tableHead(ncols, layout);
}

void LaTeXReporter::endTable(const String& caption, const String& label) {
  os_ << "\\hline\n\\end{tabular}}\n\\end{center}\n";
  if (!caption.empty())
    os_ << aform("\\caption{\\sl %s}\n", adaptString(caption).c_str());
  // The label must follow the caption, because \caption sets the number that \ref later prints.
  if (!label.empty())
    os_ << aform("\\label{%s}\n", label.c_str());
  os_ << "\\end{table}\n\n";
  Reporter::endTable(caption, label);
}

// --- figures ---

String LaTeXReporter::psfigure(const char* head, const String& psfile, double width) {
  // A name with a slash is used as a path as it stands; a bare name is looked for in the current
  // plot directory. The head is the command that takes the picture as its braced argument.
  if (psfile.contains('/'))
    return aform("%s{\\mbox{\\psfig{figure=%s,width=%4.1fcm}}}\n", head, psfile.c_str(), width);
  return aform("%s{\\mbox{\\psfig{figure=%s/%s,width=%4.1fcm}}}\n", head, getCurrPlotDir().c_str(),
               psfile.c_str(), width);
}

void LaTeXReporter::beginFigure(const String& psfile, double width) {
  Reporter::beginFigure(psfile, width);
  os_ << "\n\\begin{figure}\n" << psfigure("\\centerline", psfile, width);
}

void LaTeXReporter::endFigure(const String& caption, const String& label) {
  if (!caption.empty())
    os_ << aform("\\caption{\\sl %s}\n", adaptString(caption).c_str());
  if (!label.empty())
    os_ << aform("\\label{%s}\n", label.c_str());
  os_ << "\\end{figure}\n\n";
  Reporter::endFigure(caption, label);
}

void LaTeXReporter::figure(const String& psfile, const String& caption, const String& label,
                           double width) {
  Reporter::figure(psfile, caption, label, width);
}

void LaTeXReporter::figure(const VecSimple_String& psfiles, const VecSimple_String& subcaptions,
                           const String& caption, const VecSimple_String& labels, double width) {
  if (psfiles.size() != subcaptions.size())
    errorFP("Reporter::figure(Strings&...)",
            "Size of psfilename (%d) and caption (%d) incompatible", psfiles.size(),
            subcaptions.size());
  // Two pictures share a row, so each gets half the width: 12 cm in all gives 6 cm each.
  beginSubFigure(psfiles, width / 2);
  endSubFigure(subcaptions, caption, labels);
}

void LaTeXReporter::beginSubFigure(const VecSimple_String& psfiles, double width) {
  Reporter::beginFigure(String(""), width);
  // The lone opening brace gives the first row something to close, since each odd picture closes
  // the group before it and opens a new \centerline. With three pictures the rows hold 1 and 2,
  // then 3; the brace after the loop closes the last row, or this first group when there are no
  // pictures.
  os_ << "\n\\begin{figure}\n{\n";
  for (int i = 1; i <= psfiles.size(); ++i) {
    if (i % 2 == 1)
      os_ << "}\n\\centerline{\n";
    os_ << psfigure("\\subfigure", psfiles(i), width);
  }
  os_ << "}\n";
}

void LaTeXReporter::endSubFigure(const VecSimple_String& subcaptions, const String& caption,
                                 const VecSimple_String& labels) {
  if (caption.empty())
    os_ << "\\caption{\\sl\n";
  else
    os_ << aform("\\caption{\\sl %s\n", adaptString(caption).c_str());
  // Subcaptions are lettered (a), (b) and so on, starting again at (a) with the 27th. The brace of
  // \caption is still open here, so they and the labels become part of the caption.
  for (int i = 1; i <= subcaptions.size(); ++i)
    os_ << aform("(%c) %s;\n", static_cast<char>('a' + (i - 1) % 26), subcaptions(i).c_str());
  for (int i = 1; i <= labels.size(); ++i)
    os_ << aform("\\label{%s}\n", labels(i).c_str());
  os_ << "}\n\\end{figure}\n\n";
  Reporter::endFigure(caption, String(""));
}
