// Reporter: the abstract report writer. Keeps the state every report format needs (stream,
// open environments and text styles, table width, figure directory) and turns lines and
// arrays into calls of the format's line writers; LaTeXReporter is the format.
#pragma once

#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/ArrayGenSimple.h"
#include "templates/Stack.h"
#include "templates/VecSimple.h"

// The environment a report line goes into.
enum ReporterEnvir : int {
  TEXT_ENVIR = 0,
  TABULAR_ENVIR,
  TABLE_ENVIR,
  ITEMIZE_ENVIR,
  ENUMERATE_ENVIR,
  FIGURE_ENVIR,
  DISPMATH_ENVIR,
  CENTER_ENVIR
};

enum TextStyle : int {
  ROMAN_STYLE = 0,
  BOLD_STYLE,
  EMPHASIZED_STYLE,
  TYPEWRITER_STYLE,
  MATH_STYLE
};

extern template class Stack<ReporterEnvir>;
extern template class Stack<TextStyle>;
using Stack_ReporterEnvir = Stack<ReporterEnvir>;
using Stack_TextStyle = Stack<TextStyle>;

class Reporter : public HandleId {
public:
  // Writes name+suffix and empties and recreates the figure directory name_figures.
  Reporter(const String& name, const String& suffix);
  // Writes to os; no name, no figure directory.
  explicit Reporter(Os os);
  ~Reporter() override;
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Line writers, one per environment.
  virtual void putTextline(const String& line) = 0;
  virtual void putTabularline(const String& line) = 0;
  virtual void putTableline(const String& line) = 0;
  virtual void putItemline(const String& line) = 0;
  virtual void putEnumline(const String& line) = 0;
  virtual void putFigureline(const String& line) = 0;
  virtual void putDispmathline(const String& line) = 0;
  virtual void putCenterline(const String& line) = 0;

  // Copies the file to the stream (HTML special characters escaped for format "HTML"); true
  // when at least one character was copied.
  virtual bool copyFile(const String& file, const String& format);
  virtual void header(const String& title, const String& author, bool headerpage,
                      bool completeDocument, const char* purpose = nullptr);
  virtual void trailer() {}
  virtual String getSectionRef() = 0;
  // The next figure subdirectory (name_figures/secN); the title is the format's.
  virtual void section(const String& title);
  virtual void section(const String& title, const String& label);
  virtual void subsection(const String& title) = 0;
  virtual void subsection(const String& title, const String& label) = 0;
  virtual void subsubsection(const String& title) = 0;
  virtual void subsubsection(const String& title, const String& label) = 0;
  virtual void pagebreak() = 0;
  virtual void linebreak() = 0;
  virtual void eject(int n) = 0;
  virtual void drawline() = 0;
  virtual void putLabel(const String&) {}
  virtual void putReference(const String&) {}
  virtual void putReference(const String&, const String&) {}
  virtual void beginGroup(TextStyle s);
  virtual void endGroup();
  virtual String getGroup(const String& text, TextStyle) { return text; }
  virtual String cellpad(const String& text) = 0;
  virtual String adaptString(const String& text) { return text; }
  virtual void putmathline(const String& line);
  virtual void centerline(const String& text) = 0;
  // Rows of a table from an array (first index the row); cells padded and separated by the
  // format, short rows filled up to the table width.
  virtual void put(ArrayGenSimple_String& a);
  virtual void put(ArrayGenSimple_double& a);
  virtual void put(ArrayGenSimple_double& a, const String& format);
  virtual void put(ArrayGenSimple_double& a, ArrayGenSimple_String& formats);
  virtual void insertDocument(const String& file) = 0;
  virtual void insertVerbatim(const String& file) = 0;
  virtual void beginCenter();
  virtual void endCenter();
  virtual void beginTabular(int ncols, const String& layout);
  virtual void endTabular();
  virtual void beginTable(int ncols, const String& layout);
  virtual void endTable(const String& caption, const String& label);
  virtual void beginItemize();
  virtual void endItemize();
  virtual void beginEnumerate();
  virtual void endEnumerate();
  virtual void beginFigure(const String& psfile, double width);
  virtual void endFigure(const String& caption, const String& label);
  virtual void beginDispmath();
  virtual void endDispmath();
  virtual String makeLabelRef(const String& label) = 0;
  virtual void figure(const String& psfile, const String& caption, const String& label,
                      double width);
  virtual void figure(const VecSimple_String& psfiles, const VecSimple_String& captions,
                      const String& caption, const VecSimple_String& labels, double width);
  virtual void process(bool ps) = 0;
  virtual void print(bool ps) = 0;
  virtual void preview(bool ps) = 0;
  virtual const char* getInfo() const { return "Reporter"; }

  // A line through the current environment's line writer.
  void put(const String& line);
  void insert(const String& text);
  void displaymath(const String& text);
  void flush();
  // The figure directory, "." when there is none.
  String getCurrPlotDir() const;

  const String& getName() const { return name_; }
  int getEnvironment() const { return env_; }
  int getTableWidth() const { return tableWidth_; }
  // The style of the text-style group closed last.
  TextStyle getStyle() const { return style_; }

protected:
  void constructor(Os os);
  void enter(ReporterEnvir e);
  void leave();
  bool completeDocument() const { return complete_; }
  const String& getPurpose() const { return purpose_; }
  const String& getSuffix() const { return suffix_; }
  bool hasFigureDirs() const;

  Os os_;
  String cellSeparator_;

private:
  // The rows of an m x n table of cell texts.
  template <class CellText> void putRows(int m, int n, CellText cell);
  template <class T, class CellText> void putArray(ArrayGenSimple<T>& a, CellText cell);

  String figdir_;
  int sections_ = 0;
  String name_;
  String suffix_;
  ReporterEnvir env_ = TEXT_ENVIR;
  TextStyle style_ = ROMAN_STYLE;
  Stack_ReporterEnvir envStack_;
  Stack_TextStyle styleStack_;
  bool complete_ = false;
  String purpose_;
  int tableWidth_ = 0;
};
