// RunLock: the lock a run holds on the files it writes while it runs, so that a second run
// that would write them (the same case name in the same folder, by any spelling, a realization's
// name of a case with multiple answers, the files every run writes under fixed names in its
// folder, or a case directory it empties) is refused before it starts its work. It is an
// advisory lock of the system (fcntl) on the file ".runlock" in each folder the run writes in:
// its byte 0 is the folder (held shared by every run that writes there, whole by a run that
// empties it), byte 2 the fixed names (held by the one run whose folder it is), and each run of
// a case holds an entry of its own that records the case's name (and one that records the
// number of its realizations), so that names never share a lock. The system drops the locks
// when the run ends, also when it is killed; the file is removed when the run ends and no other
// run holds it.
#pragma once
#include <string>
#include <sys/types.h>

namespace runlock {

// The name of the lock's file in a run's folder.
extern const char* const fileName;

// Why a lock was not taken, or (taken) why the run holds none.
struct Outcome {
  pid_t holder = 0;         // the run that holds what was asked for (0: the system does not tell)
  bool holderWhole = false; // that run holds the whole folder (it empties it as its case directory)
  bool holderFixedNames = false; // that run writes the folder's fixed names (its own folder)
  // The name of the case's files both runs would write (a case's or a realization's name), and
  // the case of that run whose realization it is (empty: that run's own case).
  std::string holderCase, holderRealizationOf;
  // Refused: why the lock's file cannot serve and what to do (empty: a run holds the lock).
  // Taken: why the run goes without a lock (a file system without locks), said once as a warning.
  std::string why;
};

// Takes the lock of the case caseName (the name its files take in the folder, without a folder)
// in the open folder dirFd: the whole folder when whole (a case directory the run empties; no
// other run may write in it), else the case's entry and a share of the folder. A folder this run
// already holds whole, or a case it holds, is taken again at no cost. False when another run
// holds what is asked for, or when the lock's file cannot serve (a folder, a FIFO, another
// user's file this one may not write that cannot be replaced, the file standard output or
// standard error goes to): out says which. A link of the file's name (symbolic, or a name of a
// file that has others), or a file no run holds that this user may not write, is replaced where
// the folder allows. A folder in which no file can be made takes no lock (true): nothing of the run
// can be written there either.
bool take(int dirFd, const std::string& caseName, bool whole, Outcome& out);
// Takes, in the same way, the lock of the files every run writes under fixed names in the folder
// it runs in (points.track, lineplots, .menutree, errors): one run at a time holds them.
bool takeFixedNames(int dirFd, Outcome& out);
// Takes the entry of the realizations of the case caseName, the names realizationName gives
// realizations 1 to count (as a run of multiple answers names their files), where the case's own
// entry is taken: refused where another run holds the entry of such a name, or of a case whose
// realizations meet these.
bool takeRealizations(int dirFd, const std::string& caseName, int count, Outcome& out);
// Whether the files of a run asking for the entry that records asked (take: a case's name;
// takeRealizations: "NAME/N") meet those of the run whose entry records recorded (as read from
// the lock's file, up to its zero byte): out names the files both would write and, when they are
// a realization of the other's case, that case.
bool entriesMeet(const std::string& asked, const std::string& recorded, Outcome& out);
// The device and inode of the lock's file this run holds in the folder it holds whole, else in
// its case's folder (false when it holds none): an entry the emptying of the case directory leaves.
bool heldFile(dev_t& device, ino_t& inode);
// Whether another process holds a lock on a part of the lock's file name in the open folder
// dirFd (holder: its process id, 0 when the system does not tell); false when the file is not
// there or no lock is held on it.
bool heldByAnother(int dirFd, const char* name, pid_t& holder);

} // namespace runlock
