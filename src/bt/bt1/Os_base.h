// Os_base: the abstract output back end behind the handle Os. Holds the current data format
// with one saved format and the printf formats (with one level of undo each) that ASCII
// numbers are written with; every write operation a back end lacks is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/HandleId.h"
#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"

class Os_ostream;
class Os_ofstream;
class Os_String;
class Os_xdr;

class Os_base : public HandleId {
protected:
  Format_type format;
  Format_type savedFormat;
  String realFormat, intFormat, longFormat, charFormat, stringFormat;
  int formatWidth;
  String savedRealFormat, savedIntFormat, savedLongFormat, savedCharFormat, savedStringFormat;

  // Reports "Not impl. for class %s" for an operation this back end does not provide.
  void notImplemented(const char* location) const;
  // raw becomes the 4-byte form of a long in the binary formats. A value that form cannot hold
  // gives the nearest limit and, when the format is BINARY, a report and false.
  bool binaryLong(long i, std::int32_t& raw) const;

  // The ASCII text of a number in the current format of its kind; the pointer stays valid
  // until the next call on this back end.
  const char* textOf(double a);
  const char* textOf(int i);
  const char* textOf(long i);

private:
  // The real format when it is a plain "%[-][width][.precision]" e, f or g, which textOf writes
  // by std::to_chars (the text printf gives, in a fraction of its time); conversion 0 otherwise.
  struct PlainReal {
    char conversion = 0;
    bool left = false;
    int width = 0, precision = 6;
  };
  PlainReal plainReal;
  std::string plainRealFrom;  // the real format plainReal was read from
  char* numberText = nullptr; // reused storage of textOf (new[]), numberTextSize bytes
  std::size_t numberTextSize = 0;
  bool longFormatIsLong; // the long format converts a long ("%ld"), else an int
  String shownName;      // what a failed write's report names (nameForReports)
  bool ended = false;    // a write the system refused ended the output (endOutput)

protected:
  int refusedWith = 0; // the system's reason when a flush or close failed (0: none known)

private:
public:
  static int protection; // permission bits of created output files (0664)

  explicit Os_base(Format_type f = ASCII);
  ~Os_base() override;

  virtual bool ok();
  virtual bool put(const char* word);
  virtual bool put(const String& word);
  virtual bool put(float a);
  virtual bool put(double a);
  virtual bool put(int i);
  virtual bool put(long i);
  virtual bool put(char c);
  virtual bool put(char* data, int size, int count);
  virtual void flush();
  virtual long getPosition();
  virtual void setPosition(long pos);
  virtual void close();
  virtual const char* getInfo() const;

  // What the report of a failed write names the output by: a file's name in quotes (set where
  // the file is opened, or by its owner), "standard output"; the back end's kind when unset.
  void nameForReports(const String& text) { shownName = text.pureCopy(); }
  // A write the system refused (reason: its errno; 0: the reason a failed flush or close gave)
  // ends the output to this back end, with one report naming the output and the reason; later
  // calls report nothing.
  void endOutput(int reason);
  // Whether the output has ended: the writes that follow are dropped unreported.
  bool outputEnded() const { return ended; }

  virtual Os_ostream* cast2Os_ostream() { return nullptr; }
  virtual Os_ofstream* cast2Os_ofstream() { return nullptr; }
  virtual Os_String* cast2Os_String() { return nullptr; }
  virtual Os_xdr* cast2Os_xdr() { return nullptr; }

  Format_type getFormat() const { return format; }
  Format_type setFormat(Format_type f);
  void resetFormat() { format = savedFormat; }

  // Each setter accepts a printf format with exactly one conversion of its kind (reals:
  // e E f F g G a A; ints and longs: d i o u x X, longs optionally with 'l'; chars: c;
  // strings: s). Anything else is reported and leaves the formats as they were.
  void setRealFormat(const String& fmt);
  void setIntFormat(const String& fmt);
  void setLongFormat(const String& fmt);
  void setCharFormat(const String& fmt);
  void setStringFormat(const String& fmt);

  void resetRealFormat();
  void resetIntFormat();
  void resetLongFormat();
  void resetCharFormat();
  void resetStringFormat();

  String getRealFormat() const { return realFormat.pureCopy(); }
  String getIntFormat() const { return intFormat.pureCopy(); }
  String getLongFormat() const { return longFormat.pureCopy(); }
  String getCharFormat() const { return charFormat.pureCopy(); }
  String getStringFormat() const { return stringFormat.pureCopy(); }

  int getFormatWidth(const String& fmt);
  int getFormatWidth(float) { return getFormatWidth(realFormat); }
  int getFormatWidth(double) { return getFormatWidth(realFormat); }
  // Complex numbers (anything with real() and imag()) are written with the real format.
  template <class C>
  requires requires(const C& c) {
    c.real();
    c.imag();
  }
  int getFormatWidth(const C&) { return getFormatWidth(realFormat); }
  int getFormatWidth(char) { return getFormatWidth(charFormat); }
  int getFormatWidth(int) { return getFormatWidth(intFormat); }
  int getFormatWidth(long) { return getFormatWidth(longFormat); }
  int getFormatWidth(char*) { return getFormatWidth(stringFormat); }
  // A format given as a literal is a format, not the selector above.
  int getFormatWidth(const char* fmt) { return getFormatWidth(String(fmt)); }
  int getNoDecimals(const String& fmt) const;

  Os_base(const Os_base&) = delete;
  Os_base& operator=(const Os_base&) = delete;
};
