/*
 * Lets Is_istream read from a file stream, either the caller's or one owned here.
 */
#include "bt/bt1/Is_ifstream.h"

Is_ifstream::Is_ifstream(std::ifstream& f) : Is_istream(f), file(&f) {}

// Reference and raw pointer are taken before the move empties f.
Is_ifstream::Is_ifstream(std::unique_ptr<std::ifstream> f)
    : Is_istream(*f), file(f.get()), ownedFile(std::move(f)) {}

Is_ifstream::~Is_ifstream() = default;

bool Is_ifstream::ok() {
  return file->good();
}
