// Is_base: the abstract input back end behind the handle Is. Holds the current data format
// with one saved format and a line buffer; every read operation a back end lacks is reported.
#pragma once

#include "bt/HandleId.h"
#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"

class Is_istream;
class Is_ifstream;
class Is_String;
class Is_xdr;

class Is_base : public HandleId {
protected:
  Format_type format;
  Format_type savedFormat;
  enum { lineBufferSize = 9000 };
  char lineBuffer[lineBufferSize];
  String name; // the file read, as it was named; empty for a text, the console or a stream

  // Reports "Not impl. for class %s" for an operation this back end does not provide.
  void notImplemented(const char* location) const;

public:
  explicit Is_base(Format_type f = ASCII);
  ~Is_base() override;

  virtual bool ok();
  virtual bool get(char* word);
  virtual bool get(String& word);
  virtual bool get(float& a);
  virtual bool get(double& a);
  virtual bool get(int& i);
  virtual bool get(long& i);
  virtual bool get(char& c);
  virtual bool get(char* data, int size, int count);
  virtual void putback(char c);
  // The next character, left in the input; -1 at the end. This default takes it and puts it
  // back; a back end with a buffer looks at it there.
  virtual int peek();
  virtual bool eof();
  virtual void return2start();
  virtual long getPosition();
  virtual void setPosition(long pos);
  virtual void ignore(char end);
  virtual void getline(String& line, char end);
  virtual void getline(char* s, int length, char end);
  virtual void eat(const char* chars);
  virtual const char* getInfo() const;

  virtual Is_istream* cast2Is_istream() { return nullptr; }
  virtual Is_ifstream* cast2Is_ifstream() { return nullptr; }
  virtual Is_String* cast2Is_String() { return nullptr; }
  virtual Is_xdr* cast2Is_xdr() { return nullptr; }

  // The name of the file read, for a refusal to name it; empty when no file is read by name.
  const String& fileName() const { return name; }
  void setFileName(const String& n) { name = n; }

  Format_type getFormat() const { return format; }
  Format_type setFormat(Format_type f);
  void resetFormat() { format = savedFormat; }

  double getReal();
  int getInt();

  void getline(char end) { getline(lineBuffer, lineBufferSize - 1, end); }
  const char* getBuffer() const { return lineBuffer; }
  void getCommand(String& word, char start, char end);

  Is_base(const Is_base&) = delete;
  Is_base& operator=(const Is_base&) = delete;
};
