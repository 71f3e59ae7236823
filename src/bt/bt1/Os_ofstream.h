// Os_ofstream: the output back end of a file stream. It writes like Os_ostream and may own the
// file stream (a file opened by name), which then lives as long as the back end.
#pragma once

#include <fstream>
#include <memory>

#include "bt/bt1/Os_ostream.h"

class Os_ofstream : public Os_ostream {
  std::ofstream* file;
  std::unique_ptr<std::ofstream> ownedFile;

public:
  explicit Os_ofstream(std::ofstream& f);                 // caller's stream, not owned
  explicit Os_ofstream(std::unique_ptr<std::ofstream> f); // takes the stream over
  ~Os_ofstream() override;

  bool ok() override;
  void flush() override;
  void close() override;
  const char* getInfo() const override { return "Os_ofstream"; }
  Os_ofstream* cast2Os_ofstream() override { return this; }
  std::ofstream& getFile() { return *file; }

  // Opens name for writing (anew, or for appending), creating it with the permission bits
  // Os_base::protection; the stream may have failed to open.
  static std::unique_ptr<std::ofstream> openFile(const char* name, bool append);
};
