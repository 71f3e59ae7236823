// CaseDirectory: the case directory a run empties before it writes into it: whether every entry
// can go (found out before the first is removed, so that a directory that cannot be emptied
// whole stays whole), the emptying itself (the directory stays), and whether a file the run
// will make can be made where it goes once the directory is emptied.
#pragma once
#include <string>

namespace casedirectory {

// What keeps dir from being emptied whole: an input of the run in it (input set: why says which
// file and what it is to the run), or an entry this process cannot remove (why: the entry or the
// folder and the system's reason). Nothing of dir is changed; why is empty when every entry can
// go. Links are removed, never followed.
struct Obstacle {
  std::string why;
  bool input = false;
};
Obstacle findObstacle(const std::string& dir);
// Removes every entry of dir (dir itself stays); false with the system's reason on failure.
bool emptyEntries(const std::string& dir, std::string& why);

// Why the file name cannot be made or replaced where it goes (empty when it can): the system's
// reason for opening an existing file, or for its folder when the file is new or written
// through a temporary file beside it (the text then names the folder).
std::string fileProblem(const std::string& name, bool throughTemporary);
// The system's reason alone: for opening an existing file, or for the folder of a new one.
std::string whyNotWritable(const std::string& name);
// The same as fileProblem for a file the run will make once the case directory dir (not yet
// entered) is emptied or made and entered: a relative name lies in dir, which then holds nothing.
std::string fileProblemIn(const std::string& dir, const std::string& name, bool throughTemporary);

} // namespace casedirectory
