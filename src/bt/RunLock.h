// RunLock: the lock a run holds on the files of its case while it runs, so that a second run
// that would write them (the same case name in the same folder, or the same case directory) is
// refused before it starts its work. It is an advisory lock of the system (fcntl) on the file
// ".runlock" in the folder the run writes in: the system drops it when the run ends, also when
// it is killed; the file is removed when the run ends and no other run holds it.
#pragma once
#include <string>
#include <sys/types.h>

namespace runlock {

// The name of the lock's file in a run's folder.
extern const char* const fileName;

// Takes the lock of the case caseName in the open folder dirFd: the whole folder when whole (a
// case directory the run empties; no other run may write in it), else the part of the case (and
// a share of the folder). Taken once: a later call for the same folder does nothing. False when
// another run holds what is asked for (holder: its process id, 0 when the system does not tell).
// A folder in which the lock's file cannot be made takes no lock (true): nothing of the run can
// be written there either.
bool take(int dirFd, const std::string& caseName, bool whole, pid_t& holder);
// The device and inode of the lock's file this run holds (false when it holds none): an entry
// the emptying of the case directory leaves.
bool heldFile(dev_t& device, ino_t& inode);
// Whether another process holds a lock on a part of the lock's file name in the open folder
// dirFd (holder: its process id, 0 when the system does not tell); false when the file is not
// there or no lock is held on it.
bool heldByAnother(int dirFd, const char* name, pid_t& holder);

} // namespace runlock
