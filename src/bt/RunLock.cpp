#include "bt/RunLock.h"

#include "bt/CaseDirectory.h"
#include "bt/RealizationName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace runlock {

const char* const fileName = ".runlock";

namespace {

// The layout of the lock's file: byte 0 stands for the folder, byte 1 for its register of cases
// (held while a run looks its case up and records its entry), byte 2 for the fixed names every
// run writes in its folder, and from firstEntry on each run of a case has an entry of entrySize
// bytes, locked while it runs, that records the case's name (ending with a zero byte; a file's
// name has fewer bytes), or, for the realizations of its multiple answers, the case's name, a
// slash and their number ("s/2": the names s_m01 and s_m02; no file's name holds a slash). An
// entry no run holds is free, what ever it records.
constexpr off_t folderByte = 0, registerByte = 1, fixedNamesByte = 2, firstEntry = 256,
                entrySize = 256;

// What of a folder a run asks for.
enum class Part { whole, fixedNames, entry };

// A folder whose lock this run holds: the folder and the lock's file (open handles), the
// folder's device and inode, whether the run holds it whole or its fixed names, and the entries
// it holds (their places and what they record).
struct Held {
  int folder = -1;
  int file = -1;
  dev_t device = 0;
  ino_t inode = 0;
  bool whole = false;
  bool fixedNames = false;
  std::vector<off_t> entries;
  std::vector<std::string> records;
};
// The locks of this run and the process that took them (a child made by fork holds none and
// removes nothing).
struct Locks {
  std::vector<Held> held;
  pid_t owner = 0;
};
Locks& locks() {
  static Locks l;
  return l;
}

struct flock range(short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fl;
}

// Whether another process holds a lock that keeps the lock asked for (holder: its process).
bool conflict(int fd, struct flock asked, pid_t& holder) {
  if (::fcntl(fd, F_GETLK, &asked) != 0 || asked.l_type == F_UNLCK)
    return false;
  holder = asked.l_pid;
  return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock's file of the folder is still the open file fd.
bool stillNamed(int dirFd, int fd) {
  struct stat mine {
  }, there{};
  return ::fstat(fd, &mine) == 0 && ::fstatat(dirFd, fileName, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         sameFile(mine, there);
}

std::string reason(int error) {
  return std::strerror(error);
}

enum class Step { taken, refused, noLocks };

// Takes the lock asked for (waiting for it when wait): refused when another process holds one
// that keeps it (out.holder), noLocks when the file system takes none (out.why).
Step lockRange(int fd, const struct flock& asked, Outcome& out, bool wait = false) {
  for (;;) {
    if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &asked) == 0)
      return Step::taken;
    if (errno == EINTR)
      continue;
    if (errno == EACCES || errno == EAGAIN || errno == EDEADLK) {
      out.holder = 0;
      conflict(fd, asked, out.holder);
      return Step::refused;
    }
    out.why = "the file system of the folder takes no locks (" + reason(errno) +
              "): this run holds none, and a second run of its case there is not kept out";
    return Step::noLocks;
  }
}

// What an entry records: a case's name, or (count > 0) the realizations of a case.
struct Record {
  std::string name;
  unsigned long count = 0;
};
// (a text with a slash but no count after it stands for no file's name: it meets no name)
Record recordOf(const std::string& text) {
  const std::size_t slash = text.find('/');
  const std::string count = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != count.npos ||
      std::strtoul(count.c_str(), nullptr, 10) == 0)
    return {text, 0};
  return {text.substr(0, slash), std::strtoul(count.c_str(), nullptr, 10)};
}

// Whether name is one of the realizations of the case r (the name the loop gives one of them).
bool isRealizationOf(const std::string& name, const Record& r) {
  return r.count > 0 && realizationNumber(name, r.name, static_cast<long>(r.count)) > 0;
}

// Whether the files of the records a (asked for) and b (held by another run) meet: out names
// the files both would write and the case of the other run they are a realization of.
bool meet(const Record& a, const Record& b, Outcome& out) {
  if (a.count == 0 && b.count == 0 && a.name == b.name && !a.name.empty() &&
      a.name.find('/') == std::string::npos) {
    out.holderCase = a.name;
    return true;
  }
  if (a.count == 0 && isRealizationOf(a.name, b)) {
    out.holderCase = a.name;
    out.holderRealizationOf = b.name;
    return true;
  }
  if (b.count == 0 && isRealizationOf(b.name, a)) {
    out.holderCase = b.name;
    return true;
  }
  if (a.count > 0 && b.count > 0 && a.name == b.name) {
    out.holderCase = realizationName(a.name, 1, static_cast<long>(a.count));
    out.holderRealizationOf = b.name;
    return true;
  }
  return false;
}

// Looks the record up in the register of the lock's file fd (the register held; own: the
// entries this run holds there): false when another run holds an entry whose files meet its
// (out: that run's process and what meets); else entry is the first free one.
bool lookUp(int fd, const std::string& asked, const std::vector<off_t>& own, off_t& entry,
            Outcome& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    st.st_size = 0;
  entry = -1;
  off_t at = firstEntry;
  for (; at < st.st_size; at += entrySize) {
    // (the system reports no lock of this process: its own entries are not free)
    if (std::find(own.begin(), own.end(), at) != own.end())
      continue;
    pid_t by = 0;
    if (!conflict(fd, range(F_WRLCK, at, entrySize), by)) {
      if (entry < 0)
        entry = at;
      continue;
    }
    char text[entrySize] = {};
    const ssize_t n = ::pread(fd, text, entrySize - 1, at);
    if (n > 0 && entriesMeet(asked, std::string(text, ::strnlen(text, std::size_t(n))), out)) {
      out.holder = by;
      return false;
    }
  }
  if (entry < 0)
    entry = at;
  return true;
}

// Takes the part asked for of the open lock's file fd (first: the run holds nothing of it yet,
// and takes a share of the folder with any part but the whole; own: the entries it holds): the
// folder whole, the fixed names, or an entry that records text (none when another run holds
// one whose files meet its). entry: the entry taken.
Step lockIn(int fd, Part part, const std::string& text, bool first, const std::vector<off_t>& own,
            off_t& entry, Outcome& out) {
  if (part == Part::whole)
    return lockRange(fd, range(F_WRLCK, folderByte, 1), out);
  Step step = Step::taken;
  if (first) {
    step = lockRange(fd, range(F_RDLCK, folderByte, 1), out);
    out.holderWhole = step == Step::refused;
    if (step != Step::taken)
      return step;
  }
  if (part == Part::fixedNames) {
    step = lockRange(fd, range(F_WRLCK, fixedNamesByte, 1), out);
    out.holderFixedNames = step == Step::refused;
    return step;
  }
  if ((step = lockRange(fd, range(F_WRLCK, registerByte, 1), out, true)) != Step::taken)
    return step;
  step = Step::refused;
  if (lookUp(fd, text, own, entry, out) &&
      (step = lockRange(fd, range(F_WRLCK, entry, entrySize), out)) == Step::taken) {
    const std::string record = text.substr(0, entrySize - 1) + '\0';
    // (on a device without room, or past the file-size limit, the entry stays unrecorded: the
    // run stops at its first file)
    if (::pwrite(fd, record.data(), record.size(), entry) != ssize_t(record.size()) &&
        errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
      out.why = "this run's entry cannot be written in it (" + reason(errno) + ")";
      step = Step::refused;
    }
  }
  const struct flock open = range(F_UNLCK, registerByte, 1);
  ::fcntl(fd, F_SETLK, &open);
  return step;
}

// What an entry of the lock's name that is not a regular file or a link is.
std::string kindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode))
    return "it is a folder";
  if (S_ISFIFO(st.st_mode))
    return "it is a pipe (FIFO)";
  if (S_ISSOCK(st.st_mode))
    return "it is a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    return "it is a device";
  return "it is not a regular file";
}

// Replaces the entry of the lock's name (st: its status; a symbolic link, a hard link, or a file
// this user may not write because of cantWrite) by a new empty file every user may write, when
// no run holds the old one: true when it is replaced (or gone meanwhile), false with the reason
// in out.
bool replace(int dirFd, const struct stat& st, int cantWrite, Outcome& out) {
  const std::string owner = " (user id " + std::to_string(st.st_uid) + ")";
  const bool hardLink = S_ISREG(st.st_mode) && st.st_nlink > 1;
  const std::string hardLinkWhy =
      "it is a hard link (one of " + std::to_string(st.st_nlink) + " names of a file)";
  int old = -1;
  if (S_ISREG(st.st_mode)) {
    old = ::openat(dirFd, fileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now {};
    if (old < 0 || ::fstat(old, &now) != 0 || !sameFile(st, now)) {
      const bool gone = old >= 0 || errno == ENOENT || errno == ELOOP;
      if (!gone)
        out.why = "this user may neither write nor read it (" + reason(errno) + "): its owner" +
                  owner + " or root may remove it";
      if (old >= 0)
        ::close(old);
      return gone;
    }
    // (held for reading while it is replaced: a run that meanwhile asks for an entry waits
    // for it, then finds the name standing for another file and starts again)
    Outcome held;
    if (lockRange(old, range(F_RDLCK, 0, 0), held) == Step::refused ||
        conflict(old, range(F_WRLCK, 0, 0), held.holder)) {
      out.holder = held.holder;
      out.why = hardLink ? hardLinkWhy + ", and a run (process " + std::to_string(held.holder) +
                               ") holds that file: remove it when that run has ended"
                         : "this user may not write it (" + reason(cantWrite) +
                               "), and a run (process " + std::to_string(held.holder) +
                               ") holds it: its owner" + owner +
                               " may make it writable for all (chmod a+w), or run again when "
                               "that run has ended";
      ::close(old);
      return false;
    }
  }
  const std::string temporary = std::string(fileName) + "." + std::to_string(::getpid()) + ".new";
  ::unlinkat(dirFd, temporary.c_str(), 0); // (one left by a killed run of this process id)
  const int fd =
      ::openat(dirFd, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    ::fchmod(fd, 0666);
    ::close(fd);
    if (::renameat(dirFd, temporary.c_str(), dirFd, fileName) != 0) {
      error = errno;
      ::unlinkat(dirFd, temporary.c_str(), 0);
    }
  }
  if (old >= 0)
    ::close(old);
  if (error == 0)
    return true;
  out.why = S_ISLNK(st.st_mode) || hardLink
                ? (hardLink ? hardLinkWhy : std::string("it is a symbolic link")) +
                      ", which this user cannot replace (" + reason(error) + "): remove it"
                : "this user may not write it (" + reason(cantWrite) + ") nor replace it (" +
                      reason(error) + "), and no run holds it: it was left by a run of its owner" +
                      owner + ", who or root may remove it";
  return false;
}

enum class Opened { file, none, refused };

// Opens the lock's file of the folder for reading and writing, made when it is not there (a
// link of its name, or a file no run holds that this user may not write, replaced): none when
// no file can be made in the folder, refused (out.why) when the entry cannot serve.
Opened openFile(int dirFd, int& fd, Outcome& out) {
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // (an entry changed meanwhile is looked at again)
  for (int attempt = 0; attempt < 16; ++attempt) {
    struct stat st {};
    if (::fstatat(dirFd, fileName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        out.why = "it cannot be looked at (" + reason(errno) + ")";
        return Opened::refused;
      }
      fd = ::openat(dirFd, fileName, flags | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        // (every user who writes in the folder shares it, whatever the creator's umask)
        ::fchmod(fd, 0666);
        return Opened::file;
      }
      if (errno == EEXIST)
        continue;
      return Opened::none;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      out.why = kindOf(st) + ", where a run keeps an empty file: remove it";
      return Opened::refused;
    }
    // (the run writes its entries into the lock's file: not into a file it writes otherwise)
    if (const std::string why = casedirectory::whyStreamGoesTo(st); !why.empty()) {
      out.why = why;
      return Opened::refused;
    }
    // A link of the name, symbolic or hard, is replaced: the file it shares is not the lock's.
    if (S_ISLNK(st.st_mode) || st.st_nlink > 1) {
      if (!replace(dirFd, st, 0, out))
        return Opened::refused;
      continue;
    }
    fd = ::openat(dirFd, fileName, flags);
    if (fd >= 0)
      return Opened::file;
    if (errno == ENOENT || errno == ELOOP)
      continue;
    if (errno == EROFS)
      return Opened::none;
    if (errno != EACCES && errno != EPERM) {
      out.why = "it cannot be opened (" + reason(errno) + ")";
      return Opened::refused;
    }
    if (!replace(dirFd, st, errno, out))
      return Opened::refused;
  }
  out.why = "it was replaced again and again while this run opened it: run again";
  return Opened::refused;
}

// At the end of the run: each lock's file goes when no other run holds a part of it (the whole
// file locked first, so that a run that opens it meanwhile finds it gone and makes a new one).
void release() {
  Locks& l = locks();
  if (::getpid() != l.owner)
    return;
  for (const Held& h : l.held) {
    const struct flock all = range(F_WRLCK, 0, 0);
    if (::fcntl(h.file, F_SETLK, &all) == 0 && stillNamed(h.folder, h.file))
      ::unlinkat(h.folder, fileName, 0);
    ::close(h.file);
    ::close(h.folder);
  }
  l.held.clear();
}

// Takes the part asked for of the lock of the open folder dirFd (text: what an entry records):
// see take.
bool takePart(int dirFd, Part part, const std::string& text, Outcome& out) {
  out = Outcome{};
  Locks& l = locks();
  if (l.owner != ::getpid()) {
    l.held.clear();
    l.owner = ::getpid();
  }
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0) {
    out.why = "its folder cannot be looked at (" + reason(errno) + ")";
    return false;
  }
  for (Held& h : l.held)
    if (h.device == folder.st_dev && h.inode == folder.st_ino) {
      if (h.whole || (part == Part::fixedNames && h.fixedNames) ||
          (part == Part::entry &&
           std::find(h.records.begin(), h.records.end(), text) != h.records.end()))
        return true;
      // (a part of the folder held: now the whole folder, its fixed names or another entry)
      off_t entry = 0;
      const Step step = lockIn(h.file, part, text, false, h.entries, entry, out);
      if (step == Step::taken && part == Part::whole)
        h.whole = true;
      else if (step == Step::taken && part == Part::fixedNames)
        h.fixedNames = true;
      else if (step == Step::taken) {
        h.entries.push_back(entry);
        h.records.push_back(text);
      }
      return step != Step::refused;
    }
  // (a file that was replaced or removed between its opening and its locking is opened again)
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = -1;
    const Opened opened = openFile(dirFd, fd, out);
    if (opened != Opened::file)
      return opened == Opened::none;
    off_t entry = 0;
    const Step step = lockIn(fd, part, text, true, {}, entry, out);
    if (!stillNamed(dirFd, fd)) {
      ::close(fd);
      out = Outcome{};
      continue;
    }
    if (step != Step::taken) {
      ::close(fd);
      return step == Step::noLocks;
    }
    static const bool registered = std::atexit(release) == 0;
    (void)registered;
    Held h;
    h.folder = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    h.file = fd;
    h.device = folder.st_dev;
    h.inode = folder.st_ino;
    h.whole = part == Part::whole;
    h.fixedNames = part == Part::fixedNames;
    if (part == Part::entry) {
      h.entries.push_back(entry);
      h.records.push_back(text);
    }
    l.held.push_back(std::move(h));
    return true;
  }
  out.why = "it was replaced again and again while this run locked it: run again";
  return false;
}

} // namespace

bool entriesMeet(const std::string& asked, const std::string& recorded, Outcome& out) {
  return meet(recordOf(asked), recordOf(recorded), out);
}

bool take(int dirFd, const std::string& caseName, bool whole, Outcome& out) {
  return takePart(dirFd, whole ? Part::whole : Part::entry, caseName, out);
}

bool takeFixedNames(int dirFd, Outcome& out) {
  return takePart(dirFd, Part::fixedNames, std::string(), out);
}

bool takeRealizations(int dirFd, const std::string& caseName, int count, Outcome& out) {
  const std::string text = caseName + "/" + std::to_string(count);
  // (a name too long for an entry is too long for the realizations' files as well: none of
  // them can be made)
  if (count < 1 || text.size() >= std::size_t(entrySize)) {
    out = Outcome{};
    return true;
  }
  return takePart(dirFd, Part::entry, text, out);
}

bool heldFile(dev_t& device, ino_t& inode) {
  const std::vector<Held>& held = locks().held;
  if (held.empty() || locks().owner != ::getpid())
    return false;
  const Held* h = &held.front();
  for (const Held& each : held)
    if (each.whole)
      h = &each;
  struct stat st {};
  if (::fstat(h->file, &st) != 0)
    return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

bool heldByAnother(int dirFd, const char* name, pid_t& holder) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  holder = 0;
  const bool held = conflict(fd, range(F_WRLCK, 0, 0), holder);
  ::close(fd);
  return held;
}

} // namespace runlock
