// CaseDirectory: the case directory a run empties before it writes into it. The emptying removes
// only the files runs of this system make there, known by their names (runFileNames), and leaves
// every other entry; whether each of them can go is found out before the first is removed, so
// that a directory that cannot be emptied so stays whole. Also whether a file of the run can be
// written where it goes. Folders are compared by the file system (device and inode), never by
// the spelling of their names.
#pragma once
#include <string>
#include <sys/stat.h>
#include <vector>

namespace casedirectory {

// The names of the files runs of this system make in their folder, the table the emptying reads
// and the docs list: NAME stands for the name of a case (a realization's, NAME_mNN as
// realizationName gives it, included), a final _N for "_" and a number. The cases of a folder
// are those whose file list NAME.files (as runs write it) or dataset .NAME.simres is in it.
const std::vector<std::string>& runFileNames();
// The names of the entries of the open folder dirFd that are a run's files (of any kind): the
// names of the table for the cases of the folder, and the names their file lists record (a
// pattern "*NAME_mNN*" stands for the realization's files; a name with a folder is not in this
// one). False (errno set) when the folder cannot be listed.
bool runEntries(int dirFd, std::vector<std::string>& names);
// The cases of the open folder dirFd (see runFileNames), in the order of their names: those
// whose files the emptying removes, a realization that its case's file list there records
// ("*NAME_mNN*") counted with that case.
std::vector<std::string> casesOf(int dirFd);

// What keeps the emptying of the case directory dir (open as dirFd, named dir in the texts).
// The entries that go are the regular files and links among the run's files (runEntries) but
// the files standard output and standard error write to and the run's lock file. Refused
// (refused set: why says which entry and why): one of them is an input of the run, or a link
// through which the run reads one (why: which entry and what it is to the run). Or one cannot be
// removed (why: the entry or the folder and the reason): one this process may not remove, a file
// mount point, an immutable or append-only entry or directory, the lock file of another run.
// Nothing of dir is changed; why is empty when every entry that goes can go. Links are removed,
// never followed; folders are never looked into.
struct Obstacle {
  std::string why;
  bool refused = false;
};
Obstacle findObstacle(int dirFd, const std::string& dir);
// Removes the entries of the open folder dirFd that go (see findObstacle); every other entry
// stays. False with the system's reason on failure.
bool emptyEntries(int dirFd, std::string& why);
// The name, for the system, of the folder dir will be once the folders on the way that are not
// there are made: the nearest folder that is there and the names below it, a ".." after a name
// that is not there taking that name back ("new/.." is the folder new is made in). Empty when a
// name on the way cannot be looked up.
std::string folderToBe(const std::string& dir);
// Why dir cannot be made (with the folders on the way that are not there, in the nearest folder
// above it that is, as the system goes through the names) or entered as the case directory, in
// the system's words: a name in its path that is no folder, a folder that takes no new folders,
// a folder that cannot be entered. Empty when it can; the check changes nothing.
std::string whyCannotMakeOrEnter(const std::string& dir);
// Makes dir and the folders on the way to it that are not there (only those); false, with errno
// set, when one cannot be made.
bool makeFolders(const std::string& dir);

// Why the run cannot write the file name where it goes (empty when it can): standard output or
// standard error goes to the file there (the run would replace or mix it; the files of other
// runs that the emptying keeps for them are no files of this run), the system's reason for
// opening an existing file, or for its folder when the file is new or written through a
// temporary file beside it (the text then names the folder); a link in the file's place is
// replaced, so it counts as a new file. With dirToEnter not empty, the case directory that is
// still to be emptied (or made) and entered: a relative name lies in it; a run's file there now
// is gone by then, and so is a folder reached through one.
std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter = std::string());
// Why the run cannot remove the earlier file name as it starts (a file it removes by that name
// and makes anew, as a dataset's), looked at where whyRunCannotWrite looks (a run's file that the
// emptying of dirToEnter removes is gone by then): a link there, which no run made (it is
// neither removed nor followed, nor replaced), or a regular file this process cannot remove, as
// findObstacle finds it (a folder it may not write, the sticky bit, a mount point, an immutable
// or append-only file or folder). Empty when there is no entry of that name, it can go, or it is
// another entry that is no regular file (a folder, a pipe: it is not removed, and whether the run
// can write into it is whyRunCannotWrite's question); the check changes nothing.
std::string whyRunCannotRemove(const std::string& name,
                               const std::string& dirToEnter = std::string());

// Why the run cannot write the file name because standard output or standard error goes to it
// (empty when neither does; see whyRunCannotWrite), looked at where the name stands now: a
// relative name in dirToEnter when that is not empty. Start-up asks it before it reads an answer.
std::string whyStreamGoesTo(const std::string& name, const std::string& dirToEnter);
// The same for the file of status st (a name's own entry, a link not followed).
std::string whyStreamGoesTo(const struct stat& st);

// Whether the folders a and b are the same folder of the file system. A name in a folder that is
// not there yet is known by the nearest folder above it that is there and the names below that
// one, the system's way ("new/.." is the folder that holds new, once new is made).
bool sameFolder(const std::string& a, const std::string& b);
// Whether the folder inner (there) lies in the folder outer or is it; outer is known as
// sameFolder knows it, and a folder still to be made holds none that is there.
bool folderWithin(const std::string& inner, const std::string& outer);

} // namespace casedirectory
