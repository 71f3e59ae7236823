#include "bt/CaseDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The folder of the file system a name stands for: its device and inode when it is there,
// otherwise its parent's with its last name (a folder that is still to be made). False when
// neither is there.
struct FolderId {
  FileId id{};
  std::string name; // empty when the folder is there
  bool operator==(const FolderId&) const = default;
};
bool folderId(const std::string& path, FolderId& out) {
  const std::string p = withoutTrailingSlashes(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) {
    out = {{st.st_dev, st.st_ino}, std::string()};
    return true;
  }
  const std::size_t slash = p.rfind('/');
  const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  if (last == "." || last == "..")
    return false;
  const std::string parent =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : p.substr(0, slash));
  if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  out = {{st.st_dev, st.st_ino}, last};
  return true;
}

// The device and inode of a name that is there (links followed).
bool idOf(const std::string& path, FileId& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The mount points of this process's view of the file system (/proc/self/mountinfo, bind mounts
// included), with the escapes of their names undone.
std::vector<std::string> mountPoints() {
  std::vector<std::string> points;
  std::ifstream info("/proc/self/mountinfo");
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

// The device and inode of every mount point that lies in dir (not dir itself).
std::set<FileId> mountsWithin(const std::string& dir) {
  std::set<FileId> within;
  FolderId d;
  if (!folderId(dir, d) || !d.name.empty())
    return within;
  for (const std::string& point : mountPoints()) {
    FileId id;
    // (the folder that holds it: a file may be mounted too; the names in the table are whole)
    const std::size_t slash = point.rfind('/');
    if (slash == std::string::npos || !idOf(point, id) || id == d.id)
      continue;
    if (folderWithin(slash == 0 ? std::string("/") : point.substr(0, slash), dir))
      within.insert(id);
  }
  return within;
}

// Whether the flags of the file system keep the regular file or folder p from being removed,
// or its folder's entries from being removed (immutable, append-only). Entries whose flags
// cannot be read are left to the removal.
bool removalFlagged(const fs::path& p, const struct stat& st) {
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return false;
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  const bool flagged =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return flagged;
}

const char* const flaggedReason = "Operation not permitted (it is immutable or append-only)";

struct Walk {
  std::set<FileId> mounts;
  Obstacle input, blocked;
  void block(const std::string& why) {
    if (blocked.why.empty())
      blocked.why = why;
  }
  // Walks the folder d (with its status dst): the first input of the run found in it goes to
  // input, the first entry that cannot be removed to blocked. Stops at the first input.
  void folder(const fs::path& d, const struct stat& dst);
};

void Walk::folder(const fs::path& d, const struct stat& dst) {
  DIR* listing = ::opendir(d.c_str());
  if (listing == nullptr) {
    block("the entries of " + quoted(d) + " cannot be listed: " + std::strerror(errno));
    return;
  }
  const uid_t me = ::geteuid();
  bool any = false;
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    any = true;
    const fs::path p = d / name;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      block(quoted(p) + " cannot be looked at: " + std::strerror(errno));
      continue;
    }
    if (const runinputs::Input* in = runinputs::find(st.st_dev, st.st_ino)) {
      input.why = "it holds " + quoted(p) + ", " + in->what;
      if (in->name != p.string())
        input.why += " (" + in->name + ")";
      input.input = true;
      break;
    }
    // In a folder with the sticky bit only the owner of an entry or of the folder removes it.
    if ((dst.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dst.st_uid != me)
      block(quoted(p) + " cannot be removed: " + std::strerror(EPERM));
    // A mount point (of another device, or a bind mount of the same one) is never entered: its
    // files lie outside the folder.
    if (st.st_dev != dst.st_dev || mounts.count({st.st_dev, st.st_ino})) {
      block(quoted(p) + " cannot be removed: " + std::strerror(EBUSY) + " (it is a mount point)");
      continue;
    }
    if (removalFlagged(p, st))
      block(quoted(p) + " cannot be removed: " + flaggedReason);
    if (S_ISDIR(st.st_mode)) {
      folder(p, st);
      if (input.input)
        break;
    }
  }
  ::closedir(listing);
  if (any && ::access(d.c_str(), W_OK | X_OK) != 0)
    block("the entries of " + quoted(d) + " cannot be removed: " + std::strerror(errno));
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

// Whether the folder f lies in the folder d (not d itself): by the file system where both are
// there, otherwise by f's names above it.
bool inside(const fs::path& f, const std::string& d) {
  FileId fid, did;
  if (idOf(f.string(), fid) && idOf(d, did))
    return fid != did && folderWithin(f.string(), d);
  for (fs::path up = f; up.has_parent_path() && up.parent_path() != up;) {
    up = up.parent_path();
    if (sameFolder(up.string(), d))
      return true;
  }
  return false;
}

} // namespace

bool sameFolder(const std::string& a, const std::string& b) {
  FolderId x, y;
  return folderId(a, x) && folderId(b, y) && x == y;
}

bool folderWithin(const std::string& inner, const std::string& outer) {
  FileId target, here, above;
  if (!idOf(outer, target) || !idOf(inner, here))
    return false;
  std::string path = withoutTrailingSlashes(inner);
  // Up through "..", as the kernel resolves it (across mount points and links), to the root.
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

Obstacle findObstacle(const std::string& dir) {
  struct stat st {};
  // A link to a folder: the emptying works in the folder it names.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return {};
  Walk walk;
  walk.mounts = mountsWithin(dir);
  walk.folder(dir, st);
  if (!walk.input.input && removalFlagged(dir, st)) {
    DIR* listing = ::opendir(dir.c_str());
    bool any = false;
    while (listing && !any)
      if (const dirent* e = ::readdir(listing))
        any = std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
      else
        break;
    if (listing)
      ::closedir(listing);
    if (any)
      walk.block("the entries of " + quoted(fs::path(dir)) +
                 " cannot be removed: " + flaggedReason);
  }
  return walk.input.input ? walk.input : walk.blocked;
}

bool emptyEntries(const std::string& dir, std::string& why) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::remove_all(it->path(), ec);
    if (ec)
      break;
  }
  if (ec)
    why = ec.message();
  return !ec;
}

std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter) {
  const fs::path p = !dirToEnter.empty() && fs::path(name).is_relative()
                         ? fs::path(dirToEnter) / name
                         : fs::path(name);
  const fs::path folder = folderOf(p);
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
  }
  std::error_code ec;
  const bool exists = fs::exists(p, ec);
  if (exists) {
    if (std::string why = openProblem(p); !why.empty())
      return why;
  }
  if (!exists || throughTemporary) {
    const std::string why = folderProblem(p);
    if (!why.empty())
      return std::string(exists ? "it is written through a temporary file, and " : "") +
             "the folder " + shown(folder) + " takes no new files: " + why;
  }
  return std::string();
}

} // namespace casedirectory
