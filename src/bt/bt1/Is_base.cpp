/*
 * Supplies the defaults of an input back end: an operation left without an override reports itself
 * with the class name from the virtual getInfo, and those that return a value then give a failure
 * or neutral one. peek is built from get and putback instead, and getReal, getInt and getCommand
 * likewise rest on virtual calls, so they work once a derived class provides these.
 */
#include "bt/bt1/Is_base.h"

#include "bt/Errors.h"

// Both formats need a value first because setFormat reads format before changing it. Afterwards
// resetFormat leads back to ASCII, whatever f was.
Is_base::Is_base(Format_type f) : format(ASCII), savedFormat(ASCII) {
  lineBuffer[0] = '\0';
  setFormat(f);
  savedFormat = ASCII;
}

Is_base::~Is_base() = default;

void Is_base::notImplemented(const char* location) const {
  errorFP(location, "Not impl. for class %s", getInfo());
}

const char* Is_base::getInfo() const {
  return "Is_base";
}

bool Is_base::ok() {
  notImplemented("Is_base:: ok()");
  return false;
}
bool Is_base::get(char*) {
  notImplemented("Is_base::get(char*   word)");
  return false;
}
bool Is_base::get(String&) {
  notImplemented("Is_base::get(String& word)");
  return false;
}
bool Is_base::get(float&) {
  notImplemented("Is_base::get(float&  a)");
  return false;
}
bool Is_base::get(double&) {
  notImplemented("Is_base::get(double& a)");
  return false;
}
bool Is_base::get(int&) {
  notImplemented("Is_base::get(int&    i)");
  return false;
}
bool Is_base::get(long&) {
  notImplemented("Is_base::get(long&   i)");
  return false;
}
bool Is_base::get(char&) {
  notImplemented("Is_base::get(char&   c)");
  return false;
}
bool Is_base::get(char*, int, int) {
  notImplemented("Is_base::get(char* c, int, int)");
  return false;
}
void Is_base::putback(char) {
  notImplemented("Is_base::putback()");
}
int Is_base::peek() {
  char c = 0;
  if (!get(c))
    return -1;
  putback(c);
  return static_cast<unsigned char>(c);
}
bool Is_base::eof() {
  notImplemented("Is_base::eof()");
  return true;
}
void Is_base::return2start() {
  notImplemented("Is_base::return2start()");
}
long Is_base::getPosition() {
  notImplemented("Is_base::getPosition()");
  return 0;
}
void Is_base::setPosition(long) {
  notImplemented("Is_base::setPosition()");
}
void Is_base::ignore(char) {
  notImplemented("Is_base::ignore(char end)");
}
void Is_base::getline(String&, char) {
  notImplemented("Is_base::getline(String& word, char end)");
}
void Is_base::getline(char*, int, char) {
  notImplemented("Is_base::getline(char* s, int length, char end)");
}
void Is_base::eat(const char*) {
  notImplemented("Is_base::eatwhite()");
}

// Only one earlier format is kept: setting BINARY twice from ASCII saves BINARY, and resetFormat
// then stays there. Nested changes need the returned format to get back.
Format_type Is_base::setFormat(Format_type f) {
  const int value = static_cast<int>(f);
  if (value < 0 || value > static_cast<int>(BINARY))
    fatalerrorFP("Is_base::setFormat", "format=%d is an illegal value, check enum", value);
  const Format_type previous = format;
  savedFormat = format;
  format = f;
  return previous;
}

// The result of get is dropped, so a failed read that stores nothing gives 0, just like a zero in
// the input.
double Is_base::getReal() {
  double a = 0;
  get(a);
  return a;
}

int Is_base::getInt() {
  int i = 0;
  get(i);
  return i;
}

// With '<' and '>' an Is_String holding "set <abc> x" gives "abc" and goes on reading at the space
// after '>'.
void Is_base::getCommand(String& word, char start, char end) {
  ignore(start);
  getline(word, end);
}
