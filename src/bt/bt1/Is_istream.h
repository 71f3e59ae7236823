// Is_istream: input back end that reads the library's ASCII text format (formatted
// extraction) or its native BINARY format (raw host-order bytes) from a standard stream.
#pragma once

#include <iosfwd>

#include "bt/bt1/Is_base.h"

class Is_istream : public Is_base {
protected:
  std::istream* stream; // not owned

  // After a failed extraction that did not reach the end, the stream is made usable again.
  void recoverFromFailure();
  // The next character, taken when take; -1 at the end, which the stream then records as its
  // own get and peek do. A good stream tied to no other (a file, not the console) is read in
  // its buffer, without a sentry per character.
  int nextChar(bool take);

public:
  explicit Is_istream(std::istream& s);

  bool ok() override;
  bool get(char* word) override;
  bool get(String& word) override;
  bool get(float& a) override;
  bool get(double& a) override;
  bool get(int& i) override;
  bool get(long& i) override;
  bool get(char& c) override;
  bool get(char* data, int size, int count) override;
  void putback(char c) override;
  int peek() override;
  bool eof() override;
  void return2start() override;
  long getPosition() override;
  void setPosition(long pos) override;
  void ignore(char end) override;
  void getline(String& line, char end) override;
  void getline(char* s, int length, char end) override;
  void eat(const char* chars) override;
  const char* getInfo() const override { return "Is_istream"; }
  Is_istream* cast2Is_istream() override { return this; }

  using Is_base::getline;
  std::istream& getStream() { return *stream; }

private:
  template <class T> bool getNumber(T& a);
  template <class T> bool getRaw4(T& a);
  // A number: in BINARY its host-order bytes (4 for the integers), otherwise ASCII text.
  template <class T> bool getValue(T& a);
  // Reads a white-space delimited word of at most capacity-1 characters into buf; the rest of
  // a longer word is skipped. Returns the word's full length.
  int readWord(char* buf, int capacity);
};
