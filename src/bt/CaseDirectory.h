// CaseDirectory: the case directory a run empties before it writes into it: whether every entry
// can go (found out before the first is removed, so that a directory that cannot be emptied
// whole stays whole), the emptying itself (the directory stays), and whether a file of the run
// can be written where it goes. Folders are compared by the file system (device and inode),
// never by the spelling of their names.
#pragma once
#include <string>

namespace casedirectory {

// What keeps dir from being emptied whole: an input of the run in it (input set: why says which
// file and what it is to the run), or an entry this process cannot remove (why: the entry or the
// folder and the reason): one it may not remove, a mount point (bind mounts included), an
// immutable or append-only entry. Nothing of dir is changed; why is empty when every entry can
// go. Links are removed, never followed.
struct Obstacle {
  std::string why;
  bool input = false;
};
Obstacle findObstacle(const std::string& dir);
// Removes every entry of dir (dir itself stays); false with the system's reason on failure.
bool emptyEntries(const std::string& dir, std::string& why);

// Why the run cannot write the file name where it goes (empty when it can): the system's reason
// for opening an existing file, or for its folder when the file is new or written through a
// temporary file beside it (the text then names the folder). With dirToEnter not empty, the
// case directory that is still to be emptied (or made) and entered: a relative name lies in it,
// and whatever lies in it now is gone by then.
std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter = std::string());

// Whether the folders a and b are the same folder of the file system (a folder that is not
// there is known by its parent and its name).
bool sameFolder(const std::string& a, const std::string& b);
// Whether the folder inner lies in the folder outer or is it (both there).
bool folderWithin(const std::string& inner, const std::string& outer);

} // namespace casedirectory
