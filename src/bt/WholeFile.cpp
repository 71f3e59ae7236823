#include "bt/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wholefile {

namespace interruptCleanup {

namespace {

constexpr int slots = 16;
constexpr std::size_t pathSize = 4096;
constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Filled with the interrupts held back; read by the handler only.
struct State {
  char files[slots][pathSize] = {};
  bool used[slots] = {};
  char folder[pathSize] = {};
  pid_t child = 0;
};
State state;

bool copyPath(char* to, const std::string& from) {
  if (from.size() >= pathSize)
    return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

// Async-signal-safe calls only.
void interrupted(int sig) {
  if (state.child > 0) {
    kill(state.child, SIGKILL);
    while (waitpid(state.child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (int k = 0; k < slots; ++k)
    if (state.used[k])
      unlink(state.files[k]);
  if (state.folder[0])
    rmdir(state.folder);
  signal(sig, SIG_DFL);
  raise(sig);
}

} // namespace

Held::Held() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : interrupts)
    sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &old);
}

Held::~Held() {
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void catchInterrupts(bool keepIgnored) {
  struct sigaction action {};
  action.sa_handler = interrupted;
  sigemptyset(&action.sa_mask);
  for (int sig : interrupts)
    sigaddset(&action.sa_mask, sig);
  for (int sig : interrupts) {
    struct sigaction now {};
    if (keepIgnored && sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
      continue;
    sigaction(sig, &action, nullptr);
  }
}

void setChild(pid_t child) {
  Held held;
  state.child = child;
}

void setFolder(const std::string& folder, const std::vector<std::string>& files) {
  Held held;
  for (int k = 0; k < slots; ++k)
    if (state.used[k] && state.folder[0] &&
        std::strncmp(state.files[k], state.folder, std::strlen(state.folder)) == 0)
      state.used[k] = false;
  state.folder[0] = '\0';
  if (folder.empty() || !copyPath(state.folder, folder))
    return;
  for (const std::string& f : files)
    for (int k = 0; k < slots; ++k)
      if (!state.used[k]) {
        state.used[k] = copyPath(state.files[k], folder + "/" + f);
        break;
      }
}

void addFile(const std::string& file) {
  Held held;
  for (int k = 0; k < slots; ++k)
    if (!state.used[k]) {
      state.used[k] = copyPath(state.files[k], file);
      return;
    }
}

void dropFile(const std::string& file) {
  Held held;
  for (int k = 0; k < slots; ++k)
    if (state.used[k] && file == state.files[k])
      state.used[k] = false;
}

} // namespace interruptCleanup

namespace {

// The complete temporary renamed to name (good), or removed; false with why when it failed.
bool finish(const std::string& temporary, const std::string& name, bool good, std::string& why) {
  if (good && std::rename(temporary.c_str(), name.c_str()) != 0) {
    why = "cannot write " + name + ": " + std::strerror(errno);
    good = false;
  }
  if (!good)
    unlink(temporary.c_str());
  interruptCleanup::dropFile(temporary);
  return good;
}

// Whether name is a folder (not followed when a link).
bool isFolder(const std::string& name) {
  struct stat st {};
  return lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What became of the earlier file of a name that a temporary replaced.
enum class Earlier {
  failed,   // nothing replaced (errno says why)
  none,     // there was none
  kept,     // it lies under the temporary's name now
  replaced, // gone (the folder's file system cannot exchange two names)
};

// The temporary renamed to name, the earlier file of name exchanged into the temporary's name.
Earlier replace(const std::string& temporary, const std::string& name) {
  if (isFolder(name)) {
    errno = EISDIR;
    return Earlier::failed;
  }
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0)
    return Earlier::kept;
  const bool none = errno == ENOENT;
  if (std::rename(temporary.c_str(), name.c_str()) != 0)
    return Earlier::failed;
  return none ? Earlier::none : Earlier::replaced;
}

// The earlier file of name put back (the new one moved to the temporary's name), or the new
// file removed when name had none.
void putBack(const std::string& temporary, const std::string& name, Earlier earlier) {
  if (earlier == Earlier::kept)
    renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE);
  else if (earlier == Earlier::none)
    unlink(name.c_str());
}

// A new file of a unique name beside name (temporary) with the mode of a newly made file, which
// an interrupt removes; its descriptor, or -1 (nothing made) with why.
int makeTemporary(const std::string& name, std::string& temporary, std::string& why) {
  temporary = name + ".XXXXXX";
  int fd = -1;
  {
    interruptCleanup::Held held;
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0)
      interruptCleanup::addFile(temporary);
  }
  if (fd < 0) {
    why = "cannot make a file beside " + name + ": " + std::strerror(errno);
    return -1;
  }
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) {
    why = "cannot write " + name + ": " + std::strerror(errno);
    close(fd);
    finish(temporary, name, false, why);
    return -1;
  }
  return fd;
}

// What write puts into a new temporary beside name; false (the temporary gone) with why.
bool writeTemporary(const std::string& name, const FileWriter& write, std::string& temporary,
                    std::string& why) {
  const int fd = makeTemporary(name, temporary, why);
  if (fd < 0)
    return false;
  errno = 0;
  std::FILE* out = fdopen(fd, "w");
  bool good = out && write(out) && std::fflush(out) == 0 && !std::ferror(out);
  const int error = errno;
  good = (out ? std::fclose(out) : close(fd)) == 0 && good;
  if (!good) {
    why = "cannot write " + name + ": " + std::strerror(error ? error : errno);
    finish(temporary, name, false, why);
  }
  return good;
}

} // namespace

bool writeWholeFile(const std::string& name, const FileWriter& write, std::string& why) {
  std::string temporary;
  return writeTemporary(name, write, temporary, why) && finish(temporary, name, true, why);
}

bool writeWholeFiles(const std::vector<std::pair<std::string, FileWriter>>& files,
                     std::string& why) {
  std::vector<std::string> temporaries;
  auto removeTemporaries = [&]() {
    for (const std::string& t : temporaries) {
      unlink(t.c_str());
      interruptCleanup::dropFile(t);
    }
    return false;
  };
  for (const auto& [name, write] : files) {
    std::string temporary;
    if (!writeTemporary(name, write, temporary, why))
      return removeTemporaries();
    temporaries.push_back(temporary);
  }
  // Every name checked before the first is replaced.
  for (const auto& file : files)
    if (isFolder(file.first)) {
      why = "cannot write " + file.first + ": " + std::strerror(EISDIR);
      return removeTemporaries();
    }
  // The names replaced with the interrupts held back: each earlier file kept under its
  // temporary's name until every name is replaced, and put back when one of them cannot be.
  interruptCleanup::Held held;
  std::vector<Earlier> earlier;
  for (std::size_t k = 0; k < files.size(); ++k) {
    earlier.push_back(replace(temporaries[k], files[k].first));
    if (earlier.back() == Earlier::failed) {
      why = "cannot write " + files[k].first + ": " + std::strerror(errno);
      earlier.pop_back();
      for (std::size_t j = earlier.size(); j-- > 0;)
        putBack(temporaries[j], files[j].first, earlier[j]);
      return removeTemporaries();
    }
  }
  removeTemporaries();
  return true;
}

bool writeWholeFile(const std::string& name,
                    const std::function<bool(const std::string&, std::string&)>& writeNamed,
                    std::string& why) {
  std::string temporary;
  const int fd = makeTemporary(name, temporary, why);
  if (fd < 0)
    return false;
  close(fd);
  return finish(temporary, name, writeNamed(temporary, why), why);
}

bool writeWholeFile(const std::string& name, const std::string& text, std::string& why) {
  return writeWholeFile(
      name,
      [&](std::FILE* out) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); },
      why);
}

bool replaceLink(const std::string& name, std::string& why) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    return true;
  return writeWholeFile(name, std::string(), why);
}

std::string reasonAfterName(const std::string& name, const std::string& why) {
  const std::string prefix = "cannot write " + name + ": ";
  return why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why;
}

} // namespace wholefile
