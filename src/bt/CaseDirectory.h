// CaseDirectory: the case directory a run empties before it writes into it: whether it may be
// emptied and every entry can go (found out before the first is removed, so that a directory that
// cannot be emptied whole stays whole), the emptying itself (the directory stays), and whether a
// file of the run can be written where it goes. Folders are compared by the file system (device and
// inode), never by the spelling of their names.
#pragma once
#include <string>

namespace casedirectory {

// What keeps the case directory dir (open as dirFd, named dir in the texts) from being emptied
// whole. Refused (refused set: why says which entry and why): a folder that holds an input of
// the run, or a link through which the run reads one (why: which entry and what it is to the
// run), and a folder with entries that no run made (see whyNoRunsFolder). Or an entry this process
// cannot remove (why: the entry or the folder and the reason): one it may not remove, a mount
// point (bind mounts included; a folder below it when the mount table cannot be read), an
// immutable or append-only entry, a folder another run writes in. The entries the emptying
// leaves (see emptyEntries) are no obstacle. Nothing of dir is changed; why is empty when every
// entry can go. Links are removed, never followed.
struct Obstacle {
  std::string why;
  bool refused = false;
};
Obstacle findObstacle(int dirFd, const std::string& dir);
// Removes every entry of the open folder dirFd (the folder itself stays) but the entries the
// run keeps and the folders that hold them; false with the system's reason on failure. Kept:
// the files standard output and standard error write to (a shell opens "> run1/out.txt" before
// the run starts; the run writes on into them); where either is a pipe, the regular files open
// for writing of the processes that read it as their standard input ("| tee run1/log.txt": tee
// makes the file before the run starts), as far as /proc shows them; and the run's lock file.
bool emptyEntries(int dirFd, std::string& why);
// Why the folder dir may not be emptied although every entry could go: it holds entries (one is
// named, the first by name) and no earlier run made it (it holds neither the menu tree, nor a
// file list with its log, nor a dataset, nor the track file or the lock file of a run). Empty
// when dir may be emptied: it is not there, empty but for the kept entries, or a run's folder.
std::string whyNoRunsFolder(const std::string& dir);
// Why dir cannot be made (in its parent, as the system goes through the names before its last)
// or entered as the case directory, in the system's words: a name in its path that is no
// folder, a parent that is not there or takes no new folders, a folder that cannot be entered.
// Empty when it can; the check changes nothing.
std::string whyCannotMakeOrEnter(const std::string& dir);

// Why the run cannot write the file name where it goes (empty when it can): the system's reason
// for opening an existing file, or for its folder when the file is new or written through a
// temporary file beside it (the text then names the folder); a link in the file's place is
// replaced, so it counts as a new file. With dirToEnter not empty, the
// case directory that is still to be emptied (or made) and entered: a relative name lies in it,
// and whatever lies in it now is gone by then.
std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter = std::string());

// Whether the folders a and b are the same folder of the file system. A name in a folder that is
// not there yet is known by the nearest folder above it that is there and the names below that
// one, the system's way ("new/.." is the folder that holds new, once new is made).
bool sameFolder(const std::string& a, const std::string& b);
// Whether the folder inner lies in the folder outer or is it (both there).
bool folderWithin(const std::string& inner, const std::string& outer);

} // namespace casedirectory
