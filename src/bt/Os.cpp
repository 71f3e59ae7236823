#include "bt/Os.h"

#include <cstring>
#include <iostream>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "bt/bt1/Os_String.h"
#include "bt/bt1/Os_ofstream.h"
#include "bt/bt1/Os_ostream.h"
#include "bt/bt1/Os_xdr.h"
#include "bt/initQuvera.h"

// Standard output and error, bound before the static objects of the rest of the library are
// built. Their back ends are static objects, which the handles never delete.
static Os_ostream stdoutBackEnd __attribute__((init_priority(200))) (std::cout);
static Os_ostream stderrBackEnd __attribute__((init_priority(200))) (std::cerr);
Os s_o __attribute__((init_priority(201))) (&stdoutBackEnd);
Os s_e __attribute__((init_priority(201))) (&stderrBackEnd);

void Os::bindSpec(const String& spec) {
  const String name = string2file(spec);
  if (name == "'''")
    backEnd.rebind(new Os_String(spec));
  else
    backEnd.rebind(new Os_ofstream(Os_ofstream::openFile(name.c_str(), false)));
}

Os::Os(const char* s) {
  if (!s) {
    errorFP("Os::Os(const char* s)", "s=NULL! Probably a bug");
    return;
  }
  bindSpec(String(s));
}

Os::Os(const String& spec) {
  bindSpec(spec);
}
Os::Os(const String& name, FileMode mode) {
  rebind(name, mode);
}
Os::Os(std::ostream& os) : backEnd(new Os_ostream(os)) {}
Os::Os(std::ofstream& f) : backEnd(new Os_ofstream(f)) {}
Os::Os(const String& name, Format_type f, FileMode mode, bool useXdr)
    : backEnd(new Os_xdr(name, f, mode, useXdr)) {}
Os::Os(Os_base* b) : backEnd(b) {}

void Os::rebind(const char* s) {
  if (!s) {
    errorFP("Os::rebind", "NULL ptr string");
    return;
  }
  bindSpec(String(s));
}

void Os::rebind(const String& spec) {
  bindSpec(spec);
}

void Os::rebind(const String& name, FileMode mode) {
  if (mode != APPEND && mode != NEWFILE)
    fatalerrorFP("Os:: rebind (const String& filename, enum FileMode mode)",
                 "Only modes NEWFILE and APPEND are supported.");
  backEnd.rebind(new Os_ofstream(Os_ofstream::openFile(name.c_str(), mode == APPEND)));
}

void Os::rebind(std::ostream& os) {
  backEnd.rebind(new Os_ostream(os));
}
void Os::rebind(std::ofstream& f) {
  backEnd.rebind(new Os_ofstream(f));
}
void Os::rebind(const String& name, Format_type f, FileMode mode, bool useXdr) {
  backEnd.rebind(new Os_xdr(name, f, mode, useXdr));
}
void Os::rebind(Os_base* b) {
  backEnd.rebind(b);
}

Os_base* Os::operator->() const {
  if (backEnd.ok())
    return backEnd.getPtr();
  errorFP("Os::operator->",
          "This Os is not initialized!\n\nOne particular occurence of this error message is "
          "related\nto the use of s_o << .... somewhere in a constructor that is\ncalled for a "
          "global variable (the s_o object, which is global)\nmay then not be initialized yet).");
  static Os_base standIn;
  return &standIn;
}

bool Os::isString() const {
  return backEnd.ok() && std::strcmp(backEnd->getInfo(), "Os_String") == 0;
}

String Os::getString() const {
  Os_base* b = operator->();
  if (Os_String* s = b->cast2Os_String())
    return s->getText();
  errorFP("Os::getString", "Source is not a String (it is %s)", b->getInfo());
  return String("Error in \"Os::getString\": Os is not a String");
}

void Os::describeFile(const String& file, const String& description) {
  if (proc_manager.ok() && !proc_manager->master())
    return;
  appendToFileList(aform("%s - %s\n\n", file.c_str(), description.c_str()));
}

Os& operator<<(Os& os, double a) {
  os->put(a);
  return os;
}

Os& operator<<(Os& os, float a) {
  Os_base* b = os.operator->();
  if (!b->put(a))
    errorFP("Os::operator<<", "Could not write a float %g on [%s]", a, b->getInfo());
  return os;
}

Os& operator<<(Os& os, int i) {
  Os_base* b = os.operator->();
  if (!b->put(i))
    errorFP("Os::operator<<", "Could not write an int %d on [%s]", i, b->getInfo());
  return os;
}

Os& operator<<(Os& os, long i) {
  if (!os->put(i))
    errorFP("Os::operator<<", "Could not write a long %ld", i);
  return os;
}

Os& operator<<(Os& os, unsigned int i) {
  return os << static_cast<long>(i);
}
Os& operator<<(Os& os, unsigned long i) {
  return os << static_cast<long>(i);
}
Os& operator<<(Os& os, long long i) {
  return os << static_cast<long>(i);
}
Os& operator<<(Os& os, unsigned long long i) {
  return os << static_cast<long>(i);
}

Os& operator<<(Os& os, char c) {
  if (!os->put(c))
    errorFP("Os::operator<<", "Could not write a char %c", c);
  return os;
}

Os& operator<<(Os& os, const char* s) {
  Os_base* b = os.operator->();
  if (!b->put(s))
    errorFP("Os::operator<<", "Could not write a const char* \"%s\" on [%s]", s ? s : "(null)",
            b->getInfo());
  return os;
}

Os& operator<<(Os& os, const String& s) {
  Os_base* b = os.operator->();
  if (!b->put(s))
    errorFP("Os::operator<<", "Could not write a String \"%s\" on [%s]", s.c_str(), b->getInfo());
  return os;
}

Os& operator<<(Os& os, void* p) {
  const int value = static_cast<int>(reinterpret_cast<std::uintptr_t>(p));
  Os_base* b = os.operator->();
  if (!b->put(value))
    errorFP("Os::operator<<", "Could not write an int %d on [%s]", value, b->getInfo());
  return os;
}

Os& operator<<(Os& os, std::ostream& (*manipulator)(std::ostream&)) {
  Os_base* b = os.operator->();
  if (Os_ostream* s = b->cast2Os_ostream()) {
    manipulator(s->getStream());
  } else if (b != os.getPtr()) {
    // unbound: already reported
  } else {
    errorFP("Os::operator<<(ostream& (*f)(ostream&))",
            "This Os is a \"%s\" and not an ostream or ofstream and\ntherefore this function "
            "cannot be used.",
            b->getInfo());
  }
  return os;
}
