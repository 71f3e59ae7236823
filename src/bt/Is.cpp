#include "bt/Is.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "bt/ByteOrderMark.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/RunInputs.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/Is_ifstream.h"
#include "bt/bt1/Is_istream.h"
#include "bt/bt1/Is_xdr.h"

// The console input, bound before the static objects of the rest of the library are built.
// Its back end is a static object, which the handle never deletes.
static Is_istream stdinBackEnd __attribute__((init_priority(200))) (std::cin);
// The higher priority number makes this construction run after that of stdinBackEnd, which it
// points to; at exit the order is reversed, so s_i lets go of the back end first.
Is s_i __attribute__((init_priority(201))) (&stdinBackEnd);

String string2file(const String& spec) {
  String text = spec.pureCopy();
  text.strip();
  const int at = text.index("FILE=", 0);
  // The mark "'''" stands for "no file named"; bindSpec compares with it, so the two must stay the
  // same.
  if (at < 0)
    return String("'''");
  // The 5 is the length of "FILE=". In "e=ElmB4n2D FILE=a.part" the key is at 11 and the text has
  // 22 characters, so the 6 characters from 16 on are taken: "a.part".
  String name = text.subString(at + 5, text.size() - at - 5);
  name.strip();
  return name;
}

String textBeforeFile(const String& spec) {
  String text = spec.pureCopy();
  text.strip();
  const int at = text.index("FILE=", 0);
  // Position 0 means nothing stands before the key, a negative one that there is no key; both give
  // an empty text.
  if (at <= 0)
    return String("");
  String before = text.subString(0, at);
  before.strip();
  return before;
}

String misspeltFileKey(const String& spec) {
  std::string text = spec.c_str();
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  // A correctly written key at the start needs no hint.
  if (first == std::string::npos || text.compare(first, 5, "FILE=") == 0)
    return String("");
  // Matches the four letters in either case. The cast to unsigned char is needed because toupper
  // is undefined for negative char values other than EOF.
  std::size_t at = first;
  for (const char c : {'F', 'I', 'L', 'E'}) {
    if (at >= text.size() || std::toupper(static_cast<unsigned char>(text[at])) != c)
      return String("");
    ++at;
  }
  // Only blanks and tabs may stand before '=', so "files = 3" is no misspelt key: an 's' follows
  // the four letters.
  at = text.find_first_not_of(" \t", at);
  if (at == std::string::npos || text[at] != '=')
    return String("");
  text.erase(0, at + 1);
  // If only blanks follow '=', find_first_not_of gives npos and everything is erased; the next
  // line then computes npos + 1 = 0, which is harmless on the empty text.
  text.erase(0, text.find_first_not_of(blanks));
  text.erase(text.find_last_not_of(blanks) + 1);
  if (text.empty())
    return String("");
  const std::string name = text_scan::shown(text);
  return aform(
      "the key of a file is written FILE= (in capitals, '=' right after it): FILE=%s reads "
      "the file \"%s\"",
      name.c_str(), name.c_str());
}

// Nothing is read, so an empty file counts as existing too.
bool fileExists(const String& name) {
  std::ifstream f(name.c_str());
  return f.good();
}

int filesize(const String& name) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (!f)
    return 0;
  long n = 0;
  // An int, not a char, so that EOF differs from every byte value.
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == 0) {
      n = 0;
      break;
    }
    ++n;
  }
  std::fclose(f);
  return static_cast<int>(n);
}

namespace {

// Opens an input file named by a "FILE=" text where the run finds its inputs (see
// runinputs::place), and records it as an input of the run; a missing file ends the run. A run
// that never left its start folder looks for a file not found in its case directory in the
// parent.
std::unique_ptr<std::ifstream> openInput(const String& name) {
  // The file is opened under the placed path but recorded under the name as given.
  const std::string path = runinputs::place(name.c_str());
  auto f = std::make_unique<std::ifstream>(path.c_str());
  if (f->good() || OpSysUtil::fileExists(path.c_str())) {
    runinputs::noteRead(name.c_str());
    return f;
  }
  const char* where = "Is::createFileOrStringIs";
  // The parent directory is tried only when place left the name unchanged and the case directory
  // is not the current one.
  if (!(casedir == ".") && path == name.c_str()) {
    warningFP(where,
              "Could not find the file '%s' in the current casedir directory '%s'...trying the "
              "parent directory '../%s'\n",
              name.c_str(), casedir.c_str(), name.c_str());
    const String parent = String("../") + name;
    f = std::make_unique<std::ifstream>(parent.c_str());
    if (!f->good())
      fatalerrorFP(where,
                   "could not open file \"%s\", maybe it does not exist\nin the current "
                   "directory \"%s\"?\n",
                   name.c_str(), casedir.c_str());
    runinputs::noteRead(parent.c_str());
  } else {
    fatalerrorFP(where,
                 "could not open file \"%s\", maybe it does not exist\nin the current "
                 "directory?\n",
                 name.c_str());
  }
  return f;
}

} // namespace

void Is::bindSpec(const String& spec) {
  const String name = string2file(spec);
  if (name == "'''") {
    backEnd.rebind(new Is_String(spec));
    return;
  }
  std::unique_ptr<std::ifstream> file = openInput(name);
  // (a text file an editor wrote may begin with a byte-order mark, which is no text)
  byte_order_mark::skip(*file);
  // The back end takes over ownership of the stream; its file name is the one in the
  // specification, not the path that was opened.
  backEnd.rebind(new Is_ifstream(std::move(file)));
  backEnd->setFileName(name);
}

Is::Is(const char* s) {
  // A null text leaves the handle unbound, so a later use is reported by operator->.
  if (!s) {
    errorFP("Is::Is(const char* s)", "s=NULL! Probably a bug");
    return;
  }
  bindSpec(String(s));
}

Is::Is(const String& spec) {
  bindSpec(spec);
}
// The FileMode argument only selects this overload. Prefixing the key sends the name down the same
// path as a text: "a.txt" becomes "FILE=a.txt".
Is::Is(const String& name, FileMode) {
  bindSpec(String("FILE=") + name);
}
// HandleId's own operator new allocates with calloc and its operator delete frees; GCC 12, seeing
// the calloc inlined here, takes the pair for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
Is::Is(std::istream& is) : backEnd(new Is_istream(is)) {}
Is::Is(std::ifstream& f) : backEnd(new Is_ifstream(f)) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
Is::Is(const String& name, Format_type f, FileMode, bool useXdr)
    : backEnd(new Is_xdr(name, f, useXdr)) {}
// A back end made with new is deleted with its last handle; a static one, such as that of the
// console, is not.
Is::Is(Is_base* b) : backEnd(b) {}

void Is::rebind(const char* s) {
  // Unlike the constructor, a null text here keeps the back end bound before.
  if (!s) {
    errorFP("Is::rebind", "NULL ptr string");
    return;
  }
  bindSpec(String(s));
}

void Is::rebind(const String& spec) {
  bindSpec(spec);
}
void Is::rebind(const String& name, FileMode) {
  bindSpec(String("FILE=") + name);
}
void Is::rebind(std::istream& is) {
  backEnd.rebind(new Is_istream(is));
}
void Is::rebind(std::ifstream& f) {
  backEnd.rebind(new Is_ifstream(f));
}
void Is::rebind(const String& name, Format_type f, FileMode, bool useXdr) {
  backEnd.rebind(new Is_xdr(name, f, useXdr));
}
void Is::rebind(Is_base* b) {
  backEnd.rebind(b);
}

Is_base* Is::operator->() const {
  if (backEnd.ok())
    return backEnd.getPtr();
  errorFP("Is::operator->", "This Is is not properly initialized.");
  static Is_base standIn;
  return &standIn;
}

bool Is::isString() const {
  // Testing ok() first lets an unbound handle answer false without a report.
  return backEnd.ok() && std::strcmp(backEnd->getInfo(), "Is_String") == 0;
}

String Is::getString() const {
  Is_base* b = operator->();
  if (Is_String* s = b->cast2Is_String())
    return s->getText().pureCopy();
  errorFP("Is::getString", "Source is not a String (it is %s)", b->getInfo());
  return String("Error in \"Is::getString\": Is is not a String");
}

namespace {
// Shared body of the extraction operators; the type of value picks the get overload of the back
// end.
template <class T> Is& readValue(Is& is, T& value, const char* message) {
  if (!is->get(value))
    errorFP("Is::operator>>", "%s", message);
  return is;
}
} // namespace

Is& operator>>(Is& is, double& a) {
  return readValue(is, a, "Next item is not a double");
}
Is& operator>>(Is& is, float& a) {
  return readValue(is, a, "Next item is not a float");
}
Is& operator>>(Is& is, int& i) {
  return readValue(is, i, "Next item is not an int");
}
Is& operator>>(Is& is, long& i) {
  return readValue(is, i, "Next item is not a long");
}
Is& operator>>(Is& is, String& s) {
  return readValue(is, s, "Next item is not a string");
}
Is& operator>>(Is& is, char& c) {
  return readValue(is, c, "Next item is not a char");
}

Is& readWordUnsized(Is& is, char* s) {
  if (!is->get(s))
    errorFP("Is::operator>>", "Next item is not a string");
  return is;
}

// Reads into a String first, so that the length is known before s is written. With capacity 8,
// "element" (7 characters) is copied with its NUL, while "boundary" (8) is reported and s stays
// empty. A capacity of 0 or less reads nothing and leaves s untouched.
Is& readWord(Is& is, char* s, int capacity) {
  if (capacity <= 0)
    return is;
  String word;
  s[0] = '\0';
  if (!is->get(word)) {
    errorFP("Is::operator>>", "Next item is not a string");
  } else if (word.size() > capacity - 1) {
    errorFP("Is::operator>>", "the word \"%s\" does not fit into %d characters", word.c_str(),
            capacity - 1);
  } else {
    std::memcpy(s, word.c_str(), word.size() + 1);
  }
  return is;
}
