// Is_String: the in-memory input back end. Reads words, characters and numbers in ASCII from a
// private copy of a text; used to parse menu answers and one-line descriptions.
#pragma once

#include "bt/bt1/Is_base.h"

class Is_String : public Is_base {
  int index;   // the next character to read
  String text; // a private copy of the text being read
  int length;  // the length of text (it never changes)

  template <class T> bool getNumber(T& value, bool real);

public:
  Is_String();
  explicit Is_String(const String& s);
  explicit Is_String(const char* s);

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
  bool eof() override { return index < 0 || index >= length; }
  void return2start() override { index = 0; }
  long getPosition() override { return index; }
  void setPosition(long pos) override;
  void ignore(char end) override;
  void getline(String& line, char end) override;
  void getline(char* s, int length, char end) override;
  void eat(const char* chars) override;
  const char* getInfo() const override { return "Is_String"; }
  Is_String* cast2Is_String() override { return this; }

  using Is_base::getline;
  bool empty() { return eof(); }
  int getIndx() const { return index; }
  // The unread rest of the text; valid as long as this back end lives.
  const char* chars() const { return text.c_str() + (index < length ? index : length); }
  // The whole text, from its first character.
  const String& getText() const { return text; }
};
