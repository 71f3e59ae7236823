// RunInputs: the files a run reads (the file standard input reads from, the case file, files its
// answers name), known by device and inode (links followed), and the links on the way to them, so
// that start-up refuses a case directory it would empty while it holds one of them.
#pragma once
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace runinputs {

// Where the run opens its input file name: the name itself while the run works in the folder it
// started in; once it has entered its case directory, a relative name is looked for from the
// start folder (every realization reads the file the first found), then in the present folder.
std::string place(const std::string& name);
// Records the present folder as the one the run started in (before it enters its case
// directory): later relative input names are the start folder's.
void leaveStartFolder();

// An input of the run: its name as the run was given it and what it is to the run.
struct Input {
  std::string name;
  std::string what;
};

// Records the file name (what: "the stimulus file" ...), opened where place says, when it is
// there; a name that is not there, or is no regular file, is no input that start-up could delete.
void note(const std::string& name, const char* what);
// Records a file the stream layer opens for reading ("a file an answer reads"): every file an
// answer names is an input, whichever reader opens it; a later note names what it is.
void noteRead(const std::string& name);
// Records the file standard input reads from, when it is a regular file.
void noteStandardInput();
// The recorded input that is the file of this device and inode; null when none is.
const Input* find(dev_t device, ino_t inode);
// The recorded input whose name the run opens through the symbolic link of this device and
// inode (the link itself, not the file it names); null when none is.
const Input* findLink(dev_t device, ino_t inode);
// Goes through the names of path as the system does when it opens it: a symbolic link is
// followed (the names of its target, then the rest of the path after the link; a link in a
// target too, at most 40), ".." is the folder above. visit gets each name that is there, with
// the folder it lies in (a name for the system, empty for the present folder) and its status
// (the link itself for a link), until it returns false.
using PathVisit =
    std::function<bool(const std::string& folder, const std::string& name, const struct stat& st)>;
void walkPath(std::string path, const PathVisit& visit);
// Forgets every input and the start folder (for tests).
void clear();

} // namespace runinputs
