// RunInputs: the files a run reads (the file standard input reads from, the case file, files its
// answers name), known by device and inode, so that start-up refuses a case directory it would
// empty while it holds one of them.
#pragma once
#include <string>
#include <sys/types.h>

namespace runinputs {

// An input of the run: its name as the run was given it and what it is to the run.
struct Input {
  std::string name;
  std::string what;
};

// Records the file name (what: "the stimulus file" ...) when it is there; a name that is not
// there, or is no regular file, is no input that start-up could delete.
void note(const std::string& name, const char* what);
// Records the file standard input reads from, when it is a regular file.
void noteStandardInput();
// The recorded input that is the file of this device and inode; null when none is.
const Input* find(dev_t device, ino_t inode);
// Forgets every input (for tests).
void clear();

} // namespace runinputs
