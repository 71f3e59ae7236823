#include "bt/RunLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace runlock {

const char* const fileName = ".runlock";

namespace {

// The lock this run holds: the folder (an open handle), the lock's file and the process that
// took it (a child made by fork holds no lock and removes nothing).
struct Held {
  int folder = -1;
  int file = -1;
  pid_t owner = 0;
  dev_t folderDevice = 0;
  ino_t folderInode = 0;
};
Held& held() {
  static Held h;
  return h;
}

// Byte 0 of the lock's file stands for the folder; the case name has a byte of its own.
off_t caseByte(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (const unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return 1 + static_cast<off_t>(h & 0x3fffffffu);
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

// Takes the lock asked for; false when another process holds one that keeps it. A file system
// without locks takes none (true).
bool lock(int fd, const struct flock& asked, pid_t& holder) {
  if (::fcntl(fd, F_SETLK, &asked) == 0)
    return true;
  if (errno != EACCES && errno != EAGAIN)
    return true;
  holder = 0;
  conflict(fd, asked, holder);
  return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// At the end of the run: the file goes when no other run holds a part of it (the whole file
// locked first, so that a run that opens it meanwhile finds it gone and makes a new one).
void release() {
  Held& h = held();
  if (h.file < 0 || ::getpid() != h.owner)
    return;
  struct flock whole = range(F_WRLCK, 0, 0);
  struct stat mine {
  }, there{};
  if (::fcntl(h.file, F_SETLK, &whole) == 0 && ::fstat(h.file, &mine) == 0 &&
      ::fstatat(h.folder, fileName, &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(mine, there))
    ::unlinkat(h.folder, fileName, 0);
  ::close(h.file);
  ::close(h.folder);
  h = Held{};
}

} // namespace

bool take(int dirFd, const std::string& caseName, bool whole, pid_t& holder) {
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0)
    return true;
  Held& h = held();
  if (h.file >= 0) {
    if (h.folderDevice == folder.st_dev && h.folderInode == folder.st_ino)
      return true;
    release();
  }
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // (a file that was removed between its opening and its locking is made again)
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::openat(dirFd, fileName, O_RDWR | O_CREAT | flags, 0666);
    if (fd < 0) {
      // A lock's file of another user that this one may not write: it tells whether the case
      // is written.
      const int readOnly = ::openat(dirFd, fileName, O_RDONLY | flags);
      const bool kept =
          readOnly >= 0 &&
          (whole ? conflict(readOnly, range(F_WRLCK, 0, 0), holder)
                 : conflict(readOnly, range(F_RDLCK, 0, 1), holder) ||
                       conflict(readOnly, range(F_WRLCK, caseByte(caseName), 1), holder));
      if (readOnly >= 0)
        ::close(readOnly);
      return !kept;
    }
    struct stat st {
    }, now{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return true;
    }
    const bool locked = whole ? lock(fd, range(F_WRLCK, 0, 0), holder)
                              : lock(fd, range(F_RDLCK, 0, 1), holder) &&
                                    lock(fd, range(F_WRLCK, caseByte(caseName), 1), holder);
    if (!locked) {
      ::close(fd);
      return false;
    }
    if (::fstatat(dirFd, fileName, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, now)) {
      static const bool registered = std::atexit(release) == 0;
      (void)registered;
      h = {::fcntl(dirFd, F_DUPFD_CLOEXEC, 0), fd, ::getpid(), folder.st_dev, folder.st_ino};
      return true;
    }
    ::close(fd);
  }
  return true;
}

bool heldFile(dev_t& device, ino_t& inode) {
  struct stat st {};
  if (held().file < 0 || ::fstat(held().file, &st) != 0)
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
