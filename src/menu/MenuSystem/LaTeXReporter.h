// LaTeXReporter: the report as a LaTeX document (name.tex), turned into DVI and PostScript,
// printed and previewed by outside programs; each command line can be replaced through its
// LaTeXRep_ environment variable.
#pragma once

#include "menu/MenuSystem/Reporter.h"

class LaTeXReporter : public Reporter {
public:
  explicit LaTeXReporter(const String& name);
  explicit LaTeXReporter(Os os);
  ~LaTeXReporter() override = default;

  void putTextline(const String& line) override;
  void putTabularline(const String& line) override;
  void putTableline(const String& line) override;
  void putItemline(const String& line) override;
  void putEnumline(const String& line) override;
  void putFigureline(const String& line) override;
  void putDispmathline(const String& line) override;
  void putCenterline(const String& line) override;
  void header(const String& title, const String& author, bool headerpage, bool completeDocument,
              const char* purpose = nullptr) override;
  void trailer() override;
  String getSectionRef() override { return String("\\thesection"); }
  void section(const String& title) override;
  void section(const String& title, const String& label) override;
  void subsection(const String& title) override;
  void subsection(const String& title, const String& label) override;
  void subsubsection(const String& title) override;
  void subsubsection(const String& title, const String& label) override;
  void pagebreak() override;
  void linebreak() override;
  void eject(int n) override;
  void drawline() override;
  void putLabel(const String& label) override;
  void putReference(const String& label) override;
  void putReference(const String& label, const String& text) override;
  void beginGroup(TextStyle s) override;
  void endGroup() override;
  String getGroup(const String& text, TextStyle s) override;
  String cellpad(const String& text) override;
  // Escapes "_", "%" (outside $...$) and "#" unless a backslash stands before them.
  String adaptString(const String& text) override;
  void centerline(const String& text) override;
  void insertDocument(const String& file) override;
  void insertVerbatim(const String& file) override;
  void beginCenter() override;
  void endCenter() override;
  void beginTabular(int ncols, const String& layout) override;
  void endTabular() override;
  void beginTable(int ncols, const String& layout) override;
  void endTable(const String& caption, const String& label) override;
  void beginItemize() override;
  void endItemize() override;
  void beginEnumerate() override;
  void endEnumerate() override;
  void beginFigure(const String& psfile, double width) override;
  void endFigure(const String& caption, const String& label) override;
  void beginDispmath() override;
  void endDispmath() override;
  String makeLabelRef(const String& label) override;
  void figure(const String& psfile, const String& caption, const String& label,
              double width) override;
  // One figure of subfigures, two to a row, each half the width.
  void figure(const VecSimple_String& psfiles, const VecSimple_String& subcaptions,
              const String& caption, const VecSimple_String& labels, double width) override;
  void process(bool ps) override;
  void print(bool ps) override;
  void preview(bool ps) override;
  const char* getInfo() const override { return "LaTeXReporter"; }

  void beginSubFigure(const VecSimple_String& psfiles, double width);
  void endSubFigure(const VecSimple_String& subcaptions, const String& caption,
                    const VecSimple_String& labels);

  // The command of a LaTeXRep_ variable (or its default) with every "%s" replaced by the
  // shell-quoted report name; empty, after an error, when the variable's value holds any
  // other conversion or takes the name another number of times than the default.
  String command(const char* variable, const char* defaultFormat) const;

private:
  void makeHeaderNote(String& note);
  void makeHeaderPage();
  String psfigure(const char* head, const String& psfile, double width);
  // Runs a command made by command(); nothing for an empty one.
  void run(const String& line);
  // The table head after "\begin{center}".
  void tableHead(int ncols, const String& layout);
};
