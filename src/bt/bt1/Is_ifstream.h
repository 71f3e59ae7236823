// Is_ifstream: the input back end of a file stream. It reads like Is_istream and may own the
// file stream (a file opened by name), which then lives as long as the back end.
#pragma once

#include <fstream>
#include <memory>

#include "bt/bt1/Is_istream.h"

class Is_ifstream : public Is_istream {
  std::ifstream* file;
  std::unique_ptr<std::ifstream> ownedFile;

public:
  explicit Is_ifstream(std::ifstream& f);                 // caller's stream, not owned
  explicit Is_ifstream(std::unique_ptr<std::ifstream> f); // takes the stream over
  ~Is_ifstream() override;

  bool ok() override;
  const char* getInfo() const override { return "Is_ifstream"; }
  Is_ifstream* cast2Is_ifstream() override { return this; }
  std::ifstream& getFile() { return *file; }
};
