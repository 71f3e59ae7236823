#include "bt/Os.h"

#include <cerrno>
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
namespace {
// Returns the address after setting the name, so that both steps fit into the initialiser of a
// global handle.
Os_base* named(Os_base& b, const char* text) {
  b.nameForReports(text);
  return &b;
}
} // namespace
// Lower priorities are built first: 201 comes after 200, so named finds its back end constructed,
// and static objects without a priority come after both.
Os s_o __attribute__((init_priority(201))) (named(stdoutBackEnd, "standard output"));
Os s_e __attribute__((init_priority(201))) (named(stderrBackEnd, "standard error"));

// The name that string2file derives decides the kind of back end, but the in-memory one is given
// the original spec. Any other name is opened as a new file, not appended to.
void Os::bindSpec(const String& spec) {
  const String name = string2file(spec);
  if (name == "'''")
    backEnd.rebind(new Os_String(spec));
  else
    bindFile(name, false);
}

void Os::bindFile(const String& name, bool append) {
  backEnd.rebind(new Os_ofstream(Os_ofstream::openFile(name.c_str(), append)));
  // The quotes become part of the name, so a report on out.txt shows it as "out.txt". This must
  // follow the rebind, since it names the back end just installed.
  backEnd->nameForReports(aform("\"%s\"", name.c_str()));
}

Os::Os(const char* s) {
  // After a null the handle stays unbound, and the first output through it is reported by
  // operator->.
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
  // Unlike in the constructor, a null here leaves the handle on the back end it already had.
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
  bindFile(name, mode == APPEND);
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

// An unbound handle gives the address of one static object common to all such handles. That
// address differs from getPtr(), which the manipulator operator below uses to recognise the case.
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
  // Asks the handle directly instead of through operator->, so an unbound one gives false without
  // a report.
  return backEnd.ok() && std::strcmp(backEnd->getInfo(), "Os_String") == 0;
}

// On failure the returned text is an error sentence, not an empty string, so a caller who is
// unsure must ask isString first.
String Os::getString() const {
  Os_base* b = operator->();
  if (Os_String* s = b->cast2Os_String())
    return s->getText();
  errorFP("Os::getString", "Source is not a String (it is %s)", b->getInfo());
  return String("Error in \"Os::getString\": Os is not a String");
}

void Os::describeFile(const String& file, const String& description) {
  // In a parallel run only process 0 writes the entry, so it is not repeated by each process. With
  // no manager bound the run counts as a single process.
  if (proc_manager.ok() && !proc_manager->master())
    return;
  appendToFileList(aform("%s - %s\n\n", file.c_str(), description.c_str()));
}

namespace {

// Writes by put on the back end of os unless its output has ended. A write the system refused
// (errno set, the back end no longer writes: a full device, a closed pipe) ends the output with
// one report; any other refusal (a value the format cannot take) is reported by refused.
template <class Put, class Refused> Os& written(Os& os, Put put, Refused refused) {
  Os_base* b = os.operator->();
  if (b->outputEnded())
    return os;
  // A successful call need not reset errno, so an old value left here could pass for the cause of
  // this refusal.
  errno = 0;
  if (put(b))
    return os;
  // Saved at once, because the calls that follow may change errno.
  const int reason = errno;
  // Both signs are needed. A full device sets ENOSPC and stops the back end, so endOutput reports
  // it and later insertions return at the outputEnded test; a refused value on a working back end
  // goes to refused, and output continues.
  if (reason != 0 && !b->ok())
    b->endOutput(reason);
  else
    refused(b);
  return os;
}

} // namespace

// The empty second function means that a refused double is passed over without a message, where
// the other types give one.
Os& operator<<(Os& os, double a) {
  return written(
      os, [&](Os_base* b) { return b->put(a); }, [](Os_base*) {});
}

Os& operator<<(Os& os, float a) {
  return written(
      os, [&](Os_base* b) { return b->put(a); },
      [&](Os_base* b) {
        errorFP("Os::operator<<", "Could not write a float %g on [%s]", a, b->getInfo());
      });
}

Os& operator<<(Os& os, int i) {
  return written(
      os, [&](Os_base* b) { return b->put(i); },
      [&](Os_base* b) {
        errorFP("Os::operator<<", "Could not write an int %d on [%s]", i, b->getInfo());
      });
}

Os& operator<<(Os& os, long i) {
  return written(
      os, [&](Os_base* b) { return b->put(i); },
      [&](Os_base*) { errorFP("Os::operator<<", "Could not write a long %ld", i); });
}

// The unsigned and long long types go out through the long overload, so a refusal of one is
// reported as a long.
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
  return written(
      os, [&](Os_base* b) { return b->put(c); },
      [&](Os_base*) { errorFP("Os::operator<<", "Could not write a char %c", c); });
}

Os& operator<<(Os& os, const char* s) {
  return written(
      os, [&](Os_base* b) { return b->put(s); },
      [&](Os_base* b) {
        // s may be null here, and a null must not reach the %s of the report.
        errorFP("Os::operator<<", "Could not write a const char* \"%s\" on [%s]", s ? s : "(null)",
                b->getInfo());
      });
}

Os& operator<<(Os& os, const String& s) {
  return written(
      os, [&](Os_base* b) { return b->put(s); },
      [&](Os_base* b) {
        errorFP("Os::operator<<", "Could not write a String \"%s\" on [%s]", s.c_str(),
                b->getInfo());
      });
}

Os& operator<<(Os& os, void* p) {
  return os << static_cast<int>(reinterpret_cast<std::uintptr_t>(p));
}

// A manipulator such as std::endl acts on a std::ostream, so it is applied to the stream inside
// the back end and does not pass through put.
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
