#include "converter/InterruptCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int slots = 8;
constexpr std::size_t nameRoom = 4096;
char names[slots][nameRoom];
volatile sig_atomic_t used[slots]; // 0 free, 1 a file, 2 a folder

// The entry of the directory-reading system call.
struct DirEntry {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Removes the files of the folder and the folder (async-signal-safe calls only).
void removeFolder(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // Removing entries while reading may skip some: read again until a pass finds none.
    for (int pass = 0; pass < 8; ++pass) {
      bool removed = false;
      ::lseek(fd, 0, SEEK_SET);
      alignas(8) char buffer[4096];
      for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
          break;
        for (long at = 0; at < n;) {
          const DirEntry* d = reinterpret_cast<const DirEntry*>(buffer + at);
          at += d->length;
          const char* name = d->name;
          if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
          if (::unlinkat(fd, name, 0) == 0 || ::unlinkat(fd, name, AT_REMOVEDIR) == 0)
            removed = true;
        }
      }
      if (!removed)
        break;
    }
    ::close(fd);
  }
  ::rmdir(path);
}

void removeAll() {
  for (int i = 0; i < slots; ++i) {
    if (used[i] == 1)
      ::unlink(names[i]);
    else if (used[i] == 2)
      removeFolder(names[i]);
  }
}

void onSignal(int sig) {
  const int saved = errno;
  removeAll();
  errno = saved;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Installs the cleanup once: at exit, and for the interrupts whose action is the default.
void install() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  std::atexit(removeAll);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction act;
      std::memset(&act, 0, sizeof act);
      act.sa_handler = onSignal;
      sigemptyset(&act.sa_mask);
      ::sigaction(sig, &act, nullptr);
    }
  }
}

int add(const std::string& path, int kind) {
  if (path.size() >= nameRoom)
    return -1;
  for (int i = 0; i < slots; ++i)
    if (!used[i]) {
      install();
      std::memcpy(names[i], path.c_str(), path.size() + 1);
      used[i] = kind;
      return i;
    }
  return -1;
}

} // namespace

namespace mtv::cleanup {

int addFile(const std::string& path) {
  return add(path, 1);
}

int addFolder(const std::string& path) {
  return add(path, 2);
}

void release(int slot) {
  if (slot >= 0 && slot < slots)
    used[slot] = 0;
}

} // namespace mtv::cleanup
