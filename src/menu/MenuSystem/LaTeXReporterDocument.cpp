// LaTeXReporter: the document frame (head, header note and page, end) and the processing of
// the finished report by the outside programs.
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "menu/MenuSystem/LaTeXReporter.h"

// Builds the footnote text that header() hangs on the title when there is no header page. Names
// from the system pass through adaptString(), since paths, logins and host names often hold
// underscores. The old content of note is replaced.
void LaTeXReporter::makeHeaderNote(String& note) {
  const String file = adaptString(getName() + getSuffix());
  note = String("This report file, {\\tt ") + adaptString(OpSysUtil::getCurrWorkDir()) + "/" +
         file + "}, was generated " + OpSysUtil::getCurrDate(false) + " " + "at " +
         OpSysUtil::getCurrTime() + ". " + "It was created by user {\\tt " +
         adaptString(OpSysUtil::getCurrLogin()) + "} " + "running the program {\\tt " +
         adaptString(OpSysUtil::getCurrProgPath()) + "} " + "on host {\\tt " +
         adaptString(OpSysUtil::getCurrHostname()) + "}.";
}

void LaTeXReporter::makeHeaderPage() {
  String path, size, modified;
  OpSysUtil::getCurrProgData(path, size, modified);
  modified.strip();
  const String where =
      adaptString(OpSysUtil::getCurrWorkDir()) + "/" + adaptString(getName() + getSuffix());
  // The frame is a three-column table whose outer columns serve as margins. The middle column is
  // left-aligned for the descriptions, and \multicolumn{1}{c} centres the values. The \vfill here
  // and the one near the end centre the box on the page.
  os_ << "\n\\mbox{}\\vfill\n\n"
      << "\\begin{center}\n"
      << "\\fbox{%\n"
      << "\\begin{tabular}{|clc|} \\hline\n"
      << "~ & ~ & ~ \\\\ \n"
      << "  & Report file & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{\\tt " << where << "} & \\\\[2mm] \n"
      << "  & generated & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{\\tt " << OpSysUtil::getCurrDate(true)
      << ".} & \\\\[4mm] \\hline\\hline \n"
      << "  & & ~ \\\\ \n"
      << "  & Created by user & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{\\tt " << adaptString(OpSysUtil::getCurrLogin())
      << "} & \\\\[2mm] \n"
      << "  & running the program & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{\\tt " << adaptString(path) << "} & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{(last modified {\\tt " << modified << "}, "
      << "containing {\\tt " << size << "} bytes)} & \\\\[2mm] \n"
      << "  & on the {\\tt " << adaptString(OpSysUtil::getCurrHosttype()) << "} host & \\\\[2mm] \n"
      << "  & \\multicolumn{1}{c}{\\tt " << adaptString(OpSysUtil::getCurrHostname())
      << ".} & \\\\ \n"
      << "  & ~ & \\\\ \\hline \n"
      << "\\end{tabular}}\n"
      << "\\end{center}\n\n";
  // The purpose is written unadapted, so LaTeX markup in it takes effect and special characters
  // must already be escaped.
  if (!getPurpose().empty())
    os_ << "\\paragraph{PURPOSE:} " << getPurpose() << "\n\n";
  os_ << "\\vfill\\mbox{}\n\n";
  pagebreak();
}

void LaTeXReporter::header(const String& title, const String& author, bool headerpage,
                           bool completeDocument, const char* purpose) {
  // Comes first because the purpose and the complete-document flag are handed on only here, while
  // makeHeaderPage() and trailer() ask for them later.
  Reporter::header(title, author, headerpage, completeDocument, purpose);
  if (completeDocument) {
    // The package epsfig supplies \psfig and subfigure supplies \subfigure, which the figure
    // methods write. A fragment gets no preamble, so the document that includes it must load them.
    os_ << "\\documentclass{article}\n"
        << "\\usepackage{epsfig,subfigure,amsmath,amssymb}\n\n";
    if (headerpage) {
      os_ << aform("\\title{%s}\n", adaptString(title).c_str());
    } else {
      // Without a header page, its facts go into a \thanks footnote of the title.
      String note;
      makeHeaderNote(note);
      os_ << aform("\\title{%s\\thanks{%s}}\n", adaptString(title).c_str(), note.c_str());
    }
    os_ << aform("\\author{%s}\n\n", adaptString(author).c_str()) << "\\pagestyle{myheadings}\n"
        << "\\markright{Report file {\\tt " << adaptString(getName() + getSuffix())
        << "} generated " << OpSysUtil::getCurrDate(false) << "}\n\n"
        << "\\setlength{\\parskip}{3pt}\n"
        << "\\setlength{\\parindent}{0pt}\n"
        << "\\newcommand{\\itemdist}{{\\vspace{-0.3cm}}}\n\n"
        << "\\begin{document}\n\n\\maketitle\n\n";
    if (headerpage)
      makeHeaderPage();
  } else {
    // A fragment has no title to carry the note, so it gets the header page whatever headerpage
    // says.
    makeHeaderPage();
  }
  os_ << "\n\\tableofcontents\n\\clearpage\n";
}

void LaTeXReporter::trailer() {
  // Must agree with header(): only a complete document has a \begin{document} to close. The flush
  // then hands over buffered text before an outside program reads the file.
  if (completeDocument())
    os_ << "\\end{document}\n\n";
  else
    pagebreak();
  flush();
}

// --- processing ---

namespace {

// Counts the places for the report name: 1 in "latex %s.tex", 2 in "dvips -q -o %s.ps %s.dvi".
int nameSlots(const char* format) {
  int n = 0;
  for (const char* p = format; *p; ++p)
    if (p[0] == '%' && p[1] == 's')
      ++n, ++p;
  return n;
}

} // namespace

String LaTeXReporter::command(const char* variable, const char* defaultFormat) const {
  String value = OpSysUtil::getCurrEnvValue(String(variable));
  // Both an empty value and the text "Undefined" count as a variable that is not set.
  const bool useDefault = value.empty() || value == String("Undefined");
  const std::string format = useDefault ? defaultFormat : value.c_str();
  const std::string name = shellQuote(getName()).c_str();
  std::string line;
  int slots = 0;
  // The format is expanded by hand and not by a printf call, because a value from the environment
  // could ask for arguments that are not there. A percent sign at the very end finds '\0' as its
  // next character and is refused too.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      line += format[i];
      continue;
    }
    const char next = i + 1 < format.size() ? format[i + 1] : '\0';
    if (next == 's') {
      line += name;
      ++slots;
    } else if (next == '%') {
      line += '%';
    } else {
      errorFP("LaTeXReporter::command",
              "%s=\"%s\" is refused: the command may hold only %%s (the report name), no other "
              "conversion",
              variable, format.c_str());
      return String("");
    }
    ++i;
  }
  // The default sets the count: where it is "dvips -q -o %s.ps %s.dvi", a replacement "dvips
  // %s.dvi" has one slot instead of two and is refused.
  const int wanted = nameSlots(defaultFormat);
  if (slots != wanted) {
    errorFP("LaTeXReporter::command",
            "%s=\"%s\" is refused: the command must take the report name (%%s) %d time%s", variable,
            format.c_str(), wanted, wanted == 1 ? "" : "s");
    return String("");
  }
  return String(line.c_str());
}

void LaTeXReporter::run(const String& line) {
  if (!line.empty())
    OpSysUtil::execute(line);
}

void LaTeXReporter::process(bool ps) {
  if (getName().empty()) {
    warningFP("LaTeXReporter::process", "Sorry, can not process report without LaTeX file");
    return;
  }
  // The steps depend on each other: latex makes the .dvi file from which dvips then makes the .ps
  // file. Without ps the work ends after the first.
  run(command("LaTeXRep_PROCESS_DVI_CMD", "latex %s.tex > /dev/null"));
  if (!ps)
    return;
  // The default clean-up removes the old PostScript file directly, not through a shell.
  const String cleanup = OpSysUtil::getCurrEnvValue(String("LaTeXRep_CLEANUP_CMD"));
  // The old .ps file goes before dvips runs, so a failed conversion does not leave a stale one for
  // preview(). In the else branch the variable is set, so the "rm" default is not run; it only
  // fixes that the replacement takes the name once.
  if (cleanup.empty() || cleanup == String("Undefined"))
    OpSysUtil::removeFile(getName() + ".ps");
  else
    run(command("LaTeXRep_CLEANUP_CMD", "rm -f %s.ps"));
  run(command("LaTeXRep_PROCESS_PS_CMD", "dvips -q -o %s.ps %s.dvi"));
}

void LaTeXReporter::print(bool ps) {
  process(ps);
  // process() returns early on an empty name, so the name is tested again here before a command is
  // built from it.
  if (getName().empty()) {
    warningFP("LaTeXReporter::print", "Sorry, can not print report without LaTeX file");
    return;
  }
  if (ps)
    run(command("LaTeXRep_PRINT_PS_CMD", "dvips -q %s.dvi"));
  else
    run(command("LaTeXRep_PRINT_DVI_CMD", "dvips -q %s.dvi"));
}

void LaTeXReporter::preview(bool ps) {
  process(ps);
  if (getName().empty()) {
    warningFP("LaTeXReporter::preview", "Sorry, can not preview report without LaTeX file");
    return;
  }
  // The trailing "&" in the defaults leaves the viewer in the background, so the program need not
  // wait until it is closed. A replacement command must bring its own.
  if (ps)
    run(command("LaTeXRep_PREVIEW_PS_CMD", "ghostview -quiet -a4 %s.ps &"));
  else
    run(command("LaTeXRep_PREVIEW_DVI_CMD", "xdvi -hush %s.dvi &"));
}
