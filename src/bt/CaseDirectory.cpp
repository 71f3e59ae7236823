#include "bt/CaseDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "bt/RunInputs.h"
#include "bt/RunLock.h"

namespace casedirectory {
namespace {

namespace fs = std::filesystem;

using FileId = std::pair<dev_t, ino_t>;

std::string quoted(const fs::path& p) {
  std::string q(1, '"');
  q.append(p.native());
  q.push_back('"');
  return q;
}

// The name without the separators that end it ("run1//" is "run1"; "/" stays).
std::string withoutTrailingSlashes(std::string name) {
  while (name.size() > 1 && name.back() == '/')
    name.pop_back();
  return name.empty() ? std::string(".") : name;
}

// Where a name lies in the file system: the nearest folder that is there (reached as the
// system goes through the names: links followed, ".." the folder above) and the names below it
// that are not there yet, a ".." after such a name taking it back. False when a name on the way
// cannot be looked up (a file that is no folder, a folder that may not be searched).
struct Place {
  std::string there; // a name of the folder that is there, for the system
  FileId id{};
  std::vector<std::string> below; // the names still to be made, outermost first
};
bool placeOf(const std::string& path, Place& out) {
  Place p;
  p.there = !path.empty() && path[0] == '/' ? "/" : ".";
  const auto join = [](const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
  };
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".")
      continue;
    if (name == ".." && !p.below.empty()) {
      p.below.pop_back();
      continue;
    }
    if (p.below.empty()) {
      struct stat st {};
      const std::string next = join(p.there, name);
      if (::stat(next.c_str(), &st) == 0) {
        p.there = next;
        continue;
      }
      if (errno != ENOENT || name == "..")
        return false;
    }
    p.below.push_back(name);
  }
  struct stat st {};
  if (::stat(p.there.c_str(), &st) != 0 || (!p.below.empty() && !S_ISDIR(st.st_mode)))
    return false;
  p.id = {st.st_dev, st.st_ino};
  out = std::move(p);
  return true;
}

// The name of a place for the system: the folder that is there and the names below it.
std::string nameOf(const Place& p) {
  std::string name = p.there;
  for (const std::string& n : p.below)
    name += "/" + n;
  return name;
}

// The device and inode of a name that is there (links followed).
bool idOf(const std::string& path, FileId& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

const char* const mountTable = "/proc/self/mountinfo";

// The mount points of this process's view of the file system (the mount table, bind mounts
// included), with the escapes of their names undone. unreadable: why the table cannot be read
// (then there are no points).
std::vector<std::string> mountPoints(std::string& unreadable) {
  std::vector<std::string> points;
  errno = 0;
  std::ifstream info(mountTable);
  if (!info.is_open()) {
    unreadable = errno ? std::strerror(errno) : "it cannot be opened";
    return points;
  }
  std::string line;
  while (std::getline(info, line)) {
    // mount id, parent id, major:minor, root, mount point, ...
    std::istringstream fields(line);
    std::string raw;
    for (int field = 0; field < 5; ++field)
      fields >> raw;
    if (!fields)
      continue;
    std::string point;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '3') {
        point.push_back(static_cast<char>((raw[i + 1] - '0') * 64 + (raw[i + 2] - '0') * 8 +
                                          (raw[i + 3] - '0')));
        i += 3;
      } else {
        point.push_back(raw[i]);
      }
    }
    points.push_back(point);
  }
  return points;
}

// Whether the folder inner (there) lies in the folder of the id target or is it: up through
// "..", as the kernel resolves it (across mount points and links), to the root.
bool within(const std::string& inner, const FileId& target) {
  FileId here, above;
  if (!idOf(inner, here))
    return false;
  std::string path = withoutTrailingSlashes(inner);
  for (int depth = 0; depth < 4096; ++depth) {
    if (here == target)
      return true;
    path += "/..";
    if (!idOf(path, above) || above == here)
      return false;
    here = above;
  }
  return false;
}

// The device and inode of every mount point that lies in the folder of the id dir (not dir
// itself). unreadable: why the mount table cannot be read.
std::set<FileId> mountsWithin(const FileId& dir, std::string& unreadable) {
  std::set<FileId> in;
  for (const std::string& point : mountPoints(unreadable)) {
    FileId id;
    // (the folder that holds it: a file may be mounted too; the names in the table are whole)
    const std::size_t slash = point.rfind('/');
    if (slash == std::string::npos || !idOf(point, id) || id == dir)
      continue;
    if (within(slash == 0 ? std::string("/") : point.substr(0, slash), dir))
      in.insert(id);
  }
  return in;
}

// Whether the flags of the file system keep the regular file or folder name (in the open folder
// at) from being removed, or its folder's entries from being removed (immutable, append-only).
// Entries whose flags cannot be read are left to the removal.
bool removalFlagged(int at, const char* name, const struct stat& st) {
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return false;
  const int fd = ::openat(at, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  const bool flagged =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return flagged;
}

const char* const flaggedReason = "Operation not permitted (it is immutable or append-only)";

// The names of the entries of the open folder fd ("." and ".." left out), sorted; false (errno
// set) when it cannot be listed.
bool entriesOf(int fd, std::vector<std::string>& names) {
  const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
  if (listing == nullptr) {
    const int err = errno;
    if (copy >= 0)
      ::close(copy);
    errno = err;
    return false;
  }
  errno = 0;
  while (const dirent* e = ::readdir(listing))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  const int err = errno;
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  errno = err;
  return err == 0;
}

// Whether the open file /proc/<pid>/fd/<fd> is open for writing, by the flags of its fdinfo.
bool openForWriting(const std::string& pid, const std::string& fd) {
  std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
  std::string key;
  unsigned long flags = 0;
  while (info >> key)
    if (key == "flags:")
      return bool(info >> std::oct >> flags) &&
             ((flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR);
  return false;
}

// The device and inode of every entry the emptying leaves (see emptyEntries): what standard output
// and standard error write to, and where either is a pipe, the regular files open for writing
// of the processes whose standard input is that pipe (found through /proc where it can be read;
// processes that cannot be looked at are passed over); and the run's lock file. Reads only.
std::set<FileId> keptFiles() {
  std::set<FileId> kept, pipes;
  struct stat st {};
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
    if (::fstat(fd, &st) == 0) {
      kept.insert({st.st_dev, st.st_ino});
      if (S_ISFIFO(st.st_mode))
        pipes.insert({st.st_dev, st.st_ino});
    }
  dev_t lockDevice = 0;
  ino_t lockInode = 0;
  if (runlock::heldFile(lockDevice, lockInode))
    kept.insert({lockDevice, lockInode});
  if (pipes.empty())
    return kept;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr)
    return kept;
  const std::string self = std::to_string(::getpid());
  while (const dirent* e = ::readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
      continue;
    const std::string fds = "/proc/" + pid + "/fd";
    if (::stat((fds + "/0").c_str(), &st) != 0 || !pipes.count({st.st_dev, st.st_ino}))
      continue;
    DIR* listing = ::opendir(fds.c_str());
    if (listing == nullptr)
      continue;
    while (const dirent* f = ::readdir(listing)) {
      const std::string fd = f->d_name;
      if (fd.find_first_not_of("0123456789") == std::string::npos &&
          ::stat((fds + "/" + fd).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          openForWriting(pid, fd))
        kept.insert({st.st_dev, st.st_ino});
    }
    ::closedir(listing);
  }
  ::closedir(proc);
  return kept;
}

// Why the open folder fd, named dir, may not be emptied: see whyNoRunsFolder.
// kept: the entries the emptying leaves.
std::string whyNoRunsFolder(int fd, const std::string& dir, const std::set<FileId>& kept) {
  std::vector<std::string> names;
  if (!entriesOf(fd, names))
    return std::string();
  std::set<std::string> files;
  std::string first;
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        kept.count({st.st_dev, st.st_ino}))
      continue;
    if (first.empty())
      first = name;
    if (S_ISREG(st.st_mode))
      files.insert(name);
  }
  const auto endsWith = [](const std::string& name, const std::string& end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  for (const std::string& name : files) {
    if (name == ".menutree" || name == "points.track" || name == runlock::fileName)
      return std::string();
    if (name[0] == '.' && endsWith(name, ".simres"))
      return std::string();
    if (endsWith(name, ".files") &&
        files.count(name.substr(0, name.size() - std::string(".files").size()) + ".qv"))
      return std::string();
  }
  if (first.empty())
    return std::string();
  return "it holds " + quoted(fs::path(dir) / first) +
         " and no earlier run made it (remove its entries or choose another folder)";
}

struct Walk {
  std::set<FileId> kept; // the entries the emptying leaves
  std::set<FileId> mounts;
  std::string noMountTable; // why the mount table cannot be read (empty when it can)
  Obstacle input, blocked;
  void block(const std::string& why) {
    if (blocked.why.empty())
      blocked.why = why;
  }
  // Walks the open folder fd, named d (with its status dst): the first input of the run found in
  // it goes to input, the first entry that cannot be removed to blocked. Stops at the first
  // input.
  void folder(int fd, const fs::path& d, const struct stat& dst);
};

void Walk::folder(int fd, const fs::path& d, const struct stat& dst) {
  std::vector<std::string> names;
  if (!entriesOf(fd, names)) {
    block("the entries of " + quoted(d) + " cannot be listed: " + std::strerror(errno));
    return;
  }
  const uid_t me = ::geteuid();
  bool any = false;
  for (const std::string& name : names) {
    const fs::path p = d / name;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      block(quoted(p) + " cannot be looked at: " + std::strerror(errno));
      continue;
    }
    if (kept.count({st.st_dev, st.st_ino}))
      continue;
    any = true;
    // An input, or a link on the way to one (the run reads through it).
    const runinputs::Input* in = runinputs::find(st.st_dev, st.st_ino);
    const char* through = "";
    if (in == nullptr && S_ISLNK(st.st_mode) &&
        (in = runinputs::findLink(st.st_dev, st.st_ino)) != nullptr)
      through = "a link through which the run reads ";
    if (in != nullptr) {
      input.why = "it holds " + quoted(p) + ", " + through + in->what;
      if (in->name != p.string())
        input.why += " (" + in->name + ")";
      input.refused = true;
      break;
    }
    // In a folder with the sticky bit only the owner of an entry or of the folder removes it.
    if ((dst.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dst.st_uid != me)
      block(quoted(p) + " cannot be removed: " + std::strerror(EPERM));
    // A mount point (a folder of another device, or one the mount table lists, bind mounts of
    // the same device included) is never entered: its files lie outside the folder. A file's
    // device says nothing (on an overlay it is its layer's).
    const bool isFolder = S_ISDIR(st.st_mode);
    if ((isFolder && st.st_dev != dst.st_dev) || mounts.count({st.st_dev, st.st_ino})) {
      block(quoted(p) + " cannot be removed: " + std::strerror(EBUSY) + " (it is a mount point)");
      continue;
    }
    if (isFolder && !noMountTable.empty()) {
      block(quoted(p) + " may be a mount point: the mount table " + mountTable +
            " cannot be read (" + noMountTable + ")");
      continue;
    }
    pid_t holder = 0;
    if (name == runlock::fileName && S_ISREG(st.st_mode) &&
        runlock::heldByAnother(fd, name.c_str(), holder))
      block(quoted(d) + " is written by another run (process " + std::to_string(holder) + ")");
    if (removalFlagged(fd, name.c_str(), st))
      block(quoted(p) + " cannot be removed: " + flaggedReason);
    if (isFolder) {
      const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        block("the entries of " + quoted(p) + " cannot be listed: " + std::strerror(errno));
        continue;
      }
      folder(sub, p, st);
      ::close(sub);
      if (input.refused)
        break;
    }
  }
  if (any && ::faccessat(fd, ".", W_OK | X_OK, 0) != 0)
    block("the entries of " + quoted(d) + " cannot be removed: " + std::strerror(errno));
}

// Removes the entries of the open folder fd but the kept ones (holds: a kept entry stays in
// it, or in a folder below); false with the system's reason on failure.
bool removeEntries(int fd, const std::set<FileId>& kept, bool& holds, std::string& why) {
  std::vector<std::string> names;
  if (!entriesOf(fd, names)) {
    why = std::strerror(errno);
    return false;
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT)
        continue;
      why = std::strerror(errno);
      return false;
    }
    if (kept.count({st.st_dev, st.st_ino})) {
      holds = true;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        why = std::strerror(errno);
        return false;
      }
      bool subHolds = false;
      const bool removed = removeEntries(sub, kept, subHolds, why);
      ::close(sub);
      if (!removed)
        return false;
      if (subHolds) {
        holds = true;
        continue;
      }
    }
    if (::unlinkat(fd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
      why = std::strerror(errno);
      return false;
    }
  }
  return true;
}

// The folder a file name lies in.
fs::path folderOf(const fs::path& p) {
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// Why the folder of p takes no new files (empty when it does).
std::string folderProblem(const fs::path& p) {
  return ::access(folderOf(p).c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

// Why the existing file p cannot be opened for writing (empty when it can); a pipe without a
// reader is not waited for.
std::string openProblem(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return std::strerror(errno);
  ::close(fd);
  return std::string();
}

// The folder p as the messages name it: absolute, without "." and "..".
std::string shown(const fs::path& p) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return withoutTrailingSlashes(full.string());
}

// Whether the folder f lies in the folder d (not d itself), by the file system, where either may
// be still to be made (see placeOf).
bool inside(const fs::path& f, const std::string& d) {
  Place pf, pd;
  if (!placeOf(f.string(), pf) || !placeOf(d, pd))
    return false;
  if (pd.below.empty())
    return pf.id == pd.id ? !pf.below.empty() : within(pf.there, pd.id);
  return pf.id == pd.id && pf.below.size() > pd.below.size() &&
         std::equal(pd.below.begin(), pd.below.end(), pf.below.begin());
}

} // namespace

bool sameFolder(const std::string& a, const std::string& b) {
  Place x, y;
  return placeOf(a, x) && placeOf(b, y) && x.id == y.id && x.below == y.below;
}

bool folderWithin(const std::string& inner, const std::string& outer) {
  FileId target;
  return idOf(outer, target) && within(inner, target);
}

std::string whyNoRunsFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return std::string();
  const std::string why = whyNoRunsFolder(fd, dir, keptFiles());
  ::close(fd);
  return why;
}

std::string whyCannotMakeOrEnter(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      return std::strerror(ENOTDIR);
    return ::access(dir.c_str(), X_OK) == 0 ? std::string() : std::strerror(errno);
  }
  if (errno != ENOENT)
    return std::strerror(errno);
  // Not there: it is made in its parent (the names before its last one, as the system goes
  // through them), which must be a folder that takes new folders.
  const std::string path = withoutTrailingSlashes(dir);
  const std::size_t slash = path.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (::stat(parent.c_str(), &st) != 0)
    return std::strerror(errno);
  if (!S_ISDIR(st.st_mode))
    return std::strerror(ENOTDIR);
  return ::access(parent.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

Obstacle findObstacle(int dirFd, const std::string& dir) {
  struct stat st {};
  if (::fstat(dirFd, &st) != 0 || !S_ISDIR(st.st_mode))
    return {};
  Walk walk;
  walk.kept = keptFiles();
  walk.mounts = mountsWithin({st.st_dev, st.st_ino}, walk.noMountTable);
  walk.folder(dirFd, dir, st);
  if (walk.input.refused)
    return walk.input;
  if (std::string why = whyNoRunsFolder(dirFd, dir, walk.kept); !why.empty())
    return {why, true};
  std::vector<std::string> names;
  if (removalFlagged(dirFd, ".", st) && entriesOf(dirFd, names)) {
    const bool any = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      struct stat e {};
      return ::fstatat(dirFd, name.c_str(), &e, AT_SYMLINK_NOFOLLOW) != 0 ||
             !walk.kept.count({e.st_dev, e.st_ino});
    });
    if (any)
      walk.block("the entries of " + quoted(fs::path(dir)) +
                 " cannot be removed: " + flaggedReason);
  }
  return walk.blocked;
}

bool emptyEntries(int dirFd, std::string& why) {
  bool holds = false;
  return removeEntries(dirFd, keptFiles(), holds, why);
}

std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter) {
  fs::path p = !dirToEnter.empty() && fs::path(name).is_relative() ? fs::path(dirToEnter) / name
                                                                   : fs::path(name);
  fs::path folder = folderOf(p);
  if (!dirToEnter.empty()) {
    // In the case directory itself: it takes new files when it is made, or when it may be
    // written. Below it: nothing is there once it is emptied.
    if (sameFolder(folder.string(), dirToEnter)) {
      struct stat st {};
      if (::stat(dirToEnter.c_str(), &st) != 0)
        return std::string();
      return ::access(dirToEnter.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
    }
    if (inside(folder, dirToEnter))
      return "the folder " + shown(folder) + " is not there: the case directory \"" + dirToEnter +
             "\" is emptied before the run writes into it";
    // Elsewhere: the folder as the system finds it once the case directory is made.
    if (Place place; placeOf(folder.string(), place)) {
      p = fs::path(nameOf(place)) / p.filename();
      folder = folderOf(p);
    }
  }
  std::error_code ec;
  const bool exists = fs::exists(p, ec);
  // A link in the file's place is replaced by a new file, never written through.
  const bool link = fs::is_symlink(p, ec);
  if (exists && !link) {
    if (std::string why = openProblem(p); !why.empty())
      return why;
  }
  if (!exists || throughTemporary || link) {
    const std::string why = folderProblem(p);
    if (!why.empty())
      return std::string(exists ? "it is written through a temporary file, and " : "") +
             "the folder " + shown(folder) + " takes no new files: " + why;
  }
  return std::string();
}

} // namespace casedirectory
