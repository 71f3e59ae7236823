// Os: the output stream handle of the library. A small value object sharing a counted back end
// (console, file, "FILE=" text, in-memory text, or stdio/XDR file); every class writes itself
// with print(Os). The globals s_o and s_e are standard output and standard error.
#pragma once

#include <iosfwd>

#include "bt/Handle.h"
#include "bt/String.h"
#include "bt/bt1/Os_base.h"

class Os {
  mutable Handle<Os_base> backEnd; // shared; a handle is pointer-like

  void bindSpec(const String& spec);
  // A file opened by name (anew or to append), named in the report of a failed write.
  void bindFile(const String& name, bool append);

public:
  Os() = default;
  Os(const char* s);
  Os(const String& spec);
  Os(const String& name, FileMode mode);
  Os(std::ostream& os);
  Os(std::ofstream& f);
  Os(const String& name, Format_type f, FileMode mode, bool useXdr);
  explicit Os(Os_base* b);
  Os(const Os& other) = default;
  Os& operator=(const Os& other) = default;
  ~Os() = default;

  void rebind(const char* s);
  void rebind(const String& spec);
  void rebind(const String& name, FileMode mode);
  void rebind(std::ostream& os);
  void rebind(std::ofstream& f);
  void rebind(const String& name, Format_type f, FileMode mode, bool useXdr);
  void rebind(Os_base* b);
  void rebind(const Os& other) { backEnd = other.backEnd; }
  void detach() { backEnd.detach(); }

  bool ok() const { return backEnd.ok(); }
  // The back end; an unbound handle is reported and gives a stand-in that refuses everything.
  Os_base* operator->() const;
  Os_base* getPtr() const { return backEnd.getPtr(); }
  bool isString() const;
  String getString() const;

  // Appends "file - description" and a blank line to the case's file list "<case>.files".
  static void describeFile(const String& file, const String& description);
};

Os& operator<<(Os& os, double a);
Os& operator<<(Os& os, float a);
Os& operator<<(Os& os, int i);
Os& operator<<(Os& os, long i);
Os& operator<<(Os& os, unsigned int i);
Os& operator<<(Os& os, unsigned long i);
Os& operator<<(Os& os, long long i);
Os& operator<<(Os& os, unsigned long long i);
Os& operator<<(Os& os, char c);
Os& operator<<(Os& os, const char* s);
Os& operator<<(Os& os, const String& s);
Os& operator<<(Os& os, void* p);
Os& operator<<(Os& os, std::ostream& (*manipulator)(std::ostream&));

extern Os s_o;
extern Os s_e;
