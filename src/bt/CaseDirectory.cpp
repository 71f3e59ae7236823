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
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bt/RealizationName.h"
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

// Whether the regular file name (in the open folder at, of status st) is a mount point, a file
// bound on it (on an overlay a file's device is its layer's, so the device says nothing). The
// system tells; where it does not, the mount table does, and unknown says why that cannot be
// read.
bool mountedOn(int at, const char* name, const struct stat& st, std::string& unknown) {
  struct statx sx {};
  if (::statx(at, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  for (const std::string& point : mountPoints(unknown)) {
    FileId id;
    if (idOf(point, id) && id == FileId{st.st_dev, st.st_ino})
      return true;
  }
  return false;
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

// What keeps this process from removing the entry name of the open folder dirFd (st: the entry's
// own status, a link not followed; dst: the folder's), as the rest of a sentence that names the
// entry (" cannot be removed: ..."); empty when nothing of the entry does (the folder's own
// obstacles are whyEntriesStay's). In a folder with the sticky bit only the owner of an entry or
// of the folder removes it; a regular file may be a mount point, or immutable or append-only.
std::string whyEntryStays(int dirFd, const struct stat& dst, const std::string& name,
                          const struct stat& st) {
  const uid_t me = ::geteuid();
  if ((dst.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dst.st_uid != me)
    return std::string(" cannot be removed: ") + std::strerror(EPERM);
  if (!S_ISREG(st.st_mode))
    return std::string();
  std::string unknown;
  if (mountedOn(dirFd, name.c_str(), st, unknown))
    return std::string(" cannot be removed: ") + std::strerror(EBUSY) + " (it is a mount point)";
  if (!unknown.empty())
    return std::string(" may be a mount point: the mount table ") + mountTable +
           " cannot be read (" + unknown + ")";
  if (removalFlagged(dirFd, name.c_str(), st))
    return std::string(" cannot be removed: ") + flaggedReason;
  return std::string();
}

// What keeps this process from removing any entry of the open folder dirFd (of status dst), as
// the rest of a sentence that names its entries (" cannot be removed: ..."): a folder it may not
// write or search, an immutable or append-only folder. Empty when nothing does.
std::string whyEntriesStay(int dirFd, const struct stat& dst) {
  if (::faccessat(dirFd, ".", W_OK | X_OK, 0) != 0)
    return std::string(" cannot be removed: ") + std::strerror(errno);
  if (removalFlagged(dirFd, ".", dst))
    return std::string(" cannot be removed: ") + flaggedReason;
  return std::string();
}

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

bool endsWith(const std::string& name, const std::string& end) {
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

bool allDigits(const std::string& text, std::size_t from, std::size_t to) {
  return from < to && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                                  text.begin() + static_cast<std::ptrdiff_t>(to),
                                  [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the rest of an entry's name (from at on) is the end of a name of the table (after its
// NAME, or all of it): letter for letter, a final "_N" standing for "_" and a number.
bool restMatches(const std::string& entry, std::size_t at, const std::string& end) {
  if (end.size() >= 2 && end.compare(end.size() - 2, 2, "_N") == 0) {
    const std::size_t stem = end.size() - 1;
    return entry.compare(at, stem, end, 0, stem) == 0 && allDigits(entry, at + stem, entry.size());
  }
  return entry.compare(at, std::string::npos, end) == 0;
}

// Whether entry is the name of the table pattern for the case name (or for one of its
// realizations, name_mNN).
bool matches(const std::string& entry, const std::string& pattern, const std::string& name) {
  const std::size_t at = pattern.find("NAME");
  if (at == std::string::npos)
    return restMatches(entry, 0, pattern);
  const std::string end = pattern.substr(at + 4);
  std::size_t from = at + name.size();
  if (entry.compare(0, at, pattern, 0, at) != 0 || entry.compare(at, name.size(), name) != 0)
    return false;
  if (restMatches(entry, from, end))
    return true;
  // a realization: name_mNN, as the loop names them
  if (entry.compare(from, 2, "_m") != 0)
    return false;
  std::size_t digits = from + 2;
  while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9')
    ++digits;
  for (std::size_t to = from + 4; to <= digits; ++to)
    if (realizationNumber(entry.substr(at, to - at), name, 0) > 0 && restMatches(entry, to, end))
      return true;
  return false;
}

// Where the final digits of text begin (text.size() when it ends in none).
std::size_t finalDigits(const std::string& text) {
  const std::size_t last = text.find_last_not_of("0123456789");
  return last == std::string::npos ? 0 : last + 1;
}

// Where in entry the end of a table name (what follows its NAME, or all of it) begins when the
// rest of entry is that end (see restMatches); npos when it begins nowhere. It begins at one place
// at most: an end is letter for letter, or its final "_" stands just before the entry's final
// digits.
std::size_t endAt(const std::string& entry, const std::string& end) {
  if (end.size() >= 2 && end.compare(end.size() - 2, 2, "_N") == 0) {
    const std::size_t digits = finalDigits(entry);
    const std::size_t stem = end.size() - 1;
    return digits < entry.size() && digits >= stem ? digits - stem : std::string::npos;
  }
  return entry.size() >= end.size() ? entry.size() - end.size() : std::string::npos;
}

// A name of the table with NAME in it, split where NAME stands.
struct CasePattern {
  const std::string* pattern;
  std::size_t at;  // where NAME stands
  std::string end; // what follows it
};

// Whether entry is the name of the table pattern p for a case of cases or one of its
// realizations (see matches), without trying each case: the names NAME can stand for in entry
// are at most two, the text from where NAME stands to where the pattern's end begins (endAt),
// and that text without a realization's final "_mNN"; those that are cases are asked of matches.
bool matchesACase(const std::string& entry, const CasePattern& p,
                  const std::unordered_set<std::string>& cases) {
  const std::size_t to = endAt(entry, p.end);
  if (to == std::string::npos || to < p.at || entry.compare(0, p.at, *p.pattern, 0, p.at) != 0)
    return false;
  const std::string named = entry.substr(p.at, to - p.at);
  if (cases.count(named) != 0 && matches(entry, *p.pattern, named))
    return true;
  const std::size_t digits = finalDigits(named);
  if (digits < 2 || named.size() - digits < 2 || named.compare(digits - 2, 2, "_m") != 0)
    return false;
  const std::string realizationOf = named.substr(0, digits - 2);
  return cases.count(realizationOf) != 0 && matches(entry, *p.pattern, realizationOf);
}

// The case whose file list the regular file name (in the open folder fd) is: name without
// ".files" when the file begins as the file list of that case does (a case named with a folder
// before it counts by its last name); empty when it is no file list. recorded: the names its
// lines record.
std::string fileListCase(int fd, const std::string& name, std::vector<std::string>& recorded) {
  const std::string caseName = name.substr(0, name.size() - std::string(".files").size());
  const int file = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0)
    return std::string();
  // The whole list (a run of many realizations records each of them): read as it comes, once
  // its first block shows it is a file list.
  const std::string head = "\nFiles generated by the didivution ";
  std::string text;
  char block[1 << 16];
  for (ssize_t n; (n = ::read(file, block, sizeof block)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 ||
        (text.empty() &&
         std::string_view(block, static_cast<std::size_t>(n)).compare(0, head.size(), head) != 0))
      break;
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(file);
  const std::size_t colon = text.find(":\n", head.size());
  if (text.compare(0, head.size(), head) != 0 || colon == std::string::npos)
    return std::string();
  const std::string spelt = text.substr(head.size(), colon - head.size());
  if (spelt != caseName && !endsWith(spelt, "/" + caseName))
    return std::string();
  // Each record is "NAME - what it is" (a case name may hold " - ": the name ends at the first
  // " - " after the case name).
  std::istringstream lines(text.substr(colon + 2));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t own = line.find(spelt);
    const std::size_t dash = own == std::string::npos ? own : line.find(" - ", own + spelt.size());
    if (dash != std::string::npos)
      recorded.push_back(line.substr(0, dash));
  }
  return caseName;
}

// The file the standard stream fd writes to (false when it is closed).
bool streamFile(int fd, FileId& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The entries a run's files may be kept by: the files standard output and standard error write
// to, and the run's lock file.
std::set<FileId> keptFiles() {
  std::set<FileId> kept;
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
    if (FileId id; streamFile(fd, id))
      kept.insert(id);
  dev_t lockDevice = 0;
  ino_t lockInode = 0;
  if (runlock::heldFile(lockDevice, lockInode))
    kept.insert({lockDevice, lockInode});
  return kept;
}

// An entry of the case directory that the emptying removes.
struct Going {
  std::string name;
  struct stat st;
};

// The entries of the open folder fd that the emptying removes: the regular files and links named
// as a run's files (see runEntries) but those kept (see keptFiles). false (errno set) when the
// folder cannot be listed.
bool goingEntries(int fd, std::vector<Going>& going) {
  std::vector<std::string> names;
  if (!runEntries(fd, names))
    return false;
  const std::set<FileId> kept = keptFiles();
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && !kept.count({st.st_dev, st.st_ino}))
      going.push_back({name, st});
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

// Why the run cannot write the entry p because standard output or standard error writes to it
// (empty when neither does): the run would replace or mix what goes there. A link in p's place is
// replaced, never written through, so it is looked at itself (it is no stream's file).
std::string streamProblem(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0)
    return std::string();
  return whyStreamGoesTo(st);
}

// Whether the system, going through the names of path, goes through an entry of the open folder
// dirFd that the emptying removes (a link: nothing else can be gone through).
bool throughGoing(const std::string& path, int dirFd) {
  std::vector<Going> going;
  struct stat dir {};
  if (::fstat(dirFd, &dir) != 0 || !goingEntries(dirFd, going) || going.empty())
    return false;
  bool through = false;
  runinputs::walkPath(path, [&](const std::string& folder, const std::string& name,
                                const struct stat& st) {
    struct stat in {};
    through =
        std::any_of(going.begin(), going.end(),
                    [&](const Going& g) {
                      return g.st.st_dev == st.st_dev && g.st.st_ino == st.st_ino && g.name == name;
                    }) &&
        ::stat(folder.empty() ? "." : folder.c_str(), &in) == 0 && in.st_dev == dir.st_dev &&
        in.st_ino == dir.st_ino;
    return !through;
  });
  return through;
}

// Closes the descriptor fd (when one is open) as it goes out of scope.
struct ClosedAtEnd {
  int fd;
  ~ClosedAtEnd() {
    if (fd >= 0)
      ::close(fd);
  }
};

// Where the run finds the file name (see whyRunCannotWrite): p, the name as the system finds it
// once the case directory dirToEnter (when not empty) is emptied and entered; or decided, with
// the answer why, when that folder settles it: a run's file in it that the emptying removes (the
// folder must then take new files), a case directory still to be made, a folder reached through
// an entry the emptying removes.
struct Target {
  fs::path p;
  bool decided = false;
  std::string why;
};
Target targetOf(const std::string& name, const std::string& dirToEnter) {
  Target t;
  t.p = !dirToEnter.empty() && fs::path(name).is_relative() ? fs::path(dirToEnter) / name
                                                            : fs::path(name);
  if (dirToEnter.empty())
    return t;
  const fs::path folder = folderOf(t.p);
  const int dirFd = ::open(dirToEnter.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const ClosedAtEnd closed{dirFd};
  if (sameFolder(folder.string(), dirToEnter)) {
    // In the case directory itself: it takes new files when it is made, or when it may be
    // written, and a run's file there now is gone by then. Another entry of that name stays.
    if (dirFd < 0) {
      t.decided = true;
      return t;
    }
    std::vector<Going> going;
    goingEntries(dirFd, going);
    const std::string base = t.p.filename().string();
    if (std::any_of(going.begin(), going.end(), [&](const Going& g) { return g.name == base; })) {
      t.decided = true;
      if (::access(dirToEnter.c_str(), W_OK | X_OK) != 0)
        t.why = std::strerror(errno);
    }
  } else if (dirFd >= 0 && throughGoing(folder.string(), dirFd)) {
    // (named as given: the link it goes through is gone)
    const fs::path named = fs::absolute(folder).lexically_normal();
    t.decided = true;
    t.why = "the folder " + withoutTrailingSlashes(named.string()) +
            " is not there: the case directory \"" + dirToEnter +
            "\" is emptied before the run writes into it";
  } else if (Place place; placeOf(folder.string(), place)) {
    // Elsewhere: the folder as the system finds it once the case directory is made.
    t.p = fs::path(nameOf(place)) / t.p.filename();
  }
  return t;
}

} // namespace

bool sameFolder(const std::string& a, const std::string& b) {
  Place x, y;
  return placeOf(a, x) && placeOf(b, y) && x.id == y.id && x.below == y.below;
}

bool folderWithin(const std::string& inner, const std::string& outer) {
  // (a folder still to be made holds none that is there)
  Place place;
  return placeOf(outer, place) && place.below.empty() && within(inner, place.id);
}

std::string folderToBe(const std::string& dir) {
  Place place;
  return placeOf(dir, place) ? nameOf(place) : std::string();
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
  // Not there: it is made, with the folders on the way that are not there either, in the
  // nearest folder above it that is there (the names before, as the system goes through them),
  // which must be a folder that takes new folders.
  std::string parent = withoutTrailingSlashes(dir);
  for (;;) {
    const std::size_t slash = parent.find_last_of('/');
    parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : parent.substr(0, slash));
    parent = withoutTrailingSlashes(parent);
    if (::stat(parent.c_str(), &st) == 0)
      break;
    if (errno != ENOENT || parent == "." || parent == "/")
      return std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode))
    return std::strerror(ENOTDIR);
  return ::access(parent.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

bool makeFolders(const std::string& dir) {
  const std::string path = withoutTrailingSlashes(dir);
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0 &&
        (errno != ENOENT || (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)))
      return false;
    if (at == std::string::npos)
      return true;
  }
}

const std::vector<std::string>& runFileNames() {
  static const std::vector<std::string> names = {
      // every run's
      ".menutree", "lineplots", "points.track", "errors", "tmp.convhist_figures.pl.map",
      ".tmp.convhist_figures.pl_N", runlock::fileName,
      // every case's (and its realizations', NAME_mNN)
      "NAME.files", "NAME.qv", "NAME.dat", "NAME.ml", "NAME.unix", "NAME.makegraphics",
      ".NAME.simres", ".NAME.field", ".NAME.grid", ".NAME.field_ix", ".NAME.grid_ix",
      ".NAME.nonlinconv", "tmp.LinEqConvMonitorData.NAME.map", ".tmp.LinEqConvMonitorData.NAME_N",
      ".PreproStdGeom.NAME.geom.tmp", ".PreproStdGeom.NAME.part.tmp", ".tmp.NAME.poly"};
  return names;
}

namespace {
// The names of the table with NAME in them.
const std::vector<CasePattern>& casePatterns() {
  static const std::vector<CasePattern> patterns = [] {
    std::vector<CasePattern> found;
    for (const std::string& pattern : runFileNames())
      if (const std::size_t at = pattern.find("NAME"); at != std::string::npos)
        found.push_back({&pattern, at, pattern.substr(at + 4)});
    return found;
  }();
  return patterns;
}

// The cases of the folder dirFd whose entries are all: by their file lists and datasets, in the
// order of the entries (recorded: the names their file lists record; realizations: the
// realizations a case's file list records, "*NAME_mNN*", as the loop names that case's).
std::vector<std::string> casesAmong(int dirFd, const std::vector<std::string>& all,
                                    std::vector<std::string>& recorded,
                                    std::vector<std::string>* realizations = nullptr) {
  std::vector<std::string> cases;
  std::unordered_set<std::string> seen;
  for (const std::string& name : all) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    std::string found;
    if (endsWith(name, ".files")) {
      const std::size_t before = recorded.size();
      found = fileListCase(dirFd, name, recorded);
      for (std::size_t r = before; realizations && r < recorded.size(); ++r) {
        const std::string& text = recorded[r];
        if (text.size() > 2 && text.front() == '*' && text.back() == '*' &&
            realizationNumber(text.substr(1, text.size() - 2), found, 0) > 0)
          realizations->push_back(text.substr(1, text.size() - 2));
      }
    } else if (name[0] == '.' && endsWith(name, ".simres"))
      found = name.substr(1, name.size() - 1 - std::string(".simres").size());
    if (!found.empty() && seen.insert(found).second)
      cases.push_back(found);
  }
  return cases;
}
} // namespace

std::vector<std::string> casesOf(int dirFd) {
  std::vector<std::string> all, recorded, realizations;
  if (!entriesOf(dirFd, all))
    return {};
  std::vector<std::string> cases = casesAmong(dirFd, all, recorded, &realizations);
  const std::unordered_set<std::string> recordedRealizations(realizations.begin(),
                                                             realizations.end());
  cases.erase(
      std::remove_if(cases.begin(), cases.end(),
                     [&](const std::string& c) { return recordedRealizations.count(c) != 0; }),
      cases.end());
  std::sort(cases.begin(), cases.end());
  return cases;
}

bool runEntries(int dirFd, std::vector<std::string>& names) {
  std::vector<std::string> all;
  if (!entriesOf(dirFd, all))
    return false;
  std::vector<std::string> recorded;
  const std::vector<std::string> found = casesAmong(dirFd, all, recorded);
  const std::unordered_set<std::string> cases(found.begin(), found.end());
  // A recorded name "*NAME_mNN*" stands for the realization's files (the table's), ".F_1,.F_2,..."
  // for the files .F_N; a name with a folder is not in this one.
  std::unordered_set<std::string> exact, families;
  for (const std::string& r : recorded) {
    if (r.find('/') != std::string::npos || r == "." || r == ".." || r[0] == '*')
      continue;
    const std::size_t comma = r.find(',');
    if (comma == std::string::npos)
      exact.insert(r);
    else if (endsWith(r.substr(0, comma), "_1") && endsWith(r, ",..."))
      families.insert(r.substr(0, comma - 1) + "N");
  }
  // Each entry is looked up, never compared with every case or recorded name: a family ".F_N"
  // it can be of is its name up to its final digits and "N".
  const auto ofFamily = [&](const std::string& name) {
    const std::size_t digits = finalDigits(name);
    if (digits == name.size() || digits == 0 || name[digits - 1] != '_')
      return false;
    const std::string family = name.substr(0, digits) + "N";
    return families.count(family) != 0 && restMatches(name, 0, family);
  };
  for (const std::string& name : all) {
    const auto byTable = [&](const std::string& pattern) {
      return pattern.find("NAME") == std::string::npos && restMatches(name, 0, pattern);
    };
    if (std::any_of(runFileNames().begin(), runFileNames().end(), byTable) ||
        std::any_of(casePatterns().begin(), casePatterns().end(),
                    [&](const CasePattern& p) { return matchesACase(name, p, cases); }) ||
        exact.count(name) != 0 || ofFamily(name))
      names.push_back(name);
  }
  return true;
}

Obstacle findObstacle(int dirFd, const std::string& dir) {
  struct stat dst {};
  if (::fstat(dirFd, &dst) != 0 || !S_ISDIR(dst.st_mode))
    return {};
  std::vector<Going> going;
  if (!goingEntries(dirFd, going))
    return {"the entries of " + quoted(fs::path(dir)) +
            " cannot be listed: " + std::strerror(errno)};
  Obstacle blocked;
  const auto block = [&](const std::string& why) {
    if (blocked.why.empty())
      blocked.why = why;
  };
  for (const Going& g : going) {
    const fs::path p = fs::path(dir) / g.name;
    const struct stat& st = g.st;
    // An input, or a link on the way to one (the run reads through it).
    const runinputs::Input* in = runinputs::find(st.st_dev, st.st_ino);
    const char* through = "";
    if (in == nullptr && S_ISLNK(st.st_mode) &&
        (in = runinputs::findLink(st.st_dev, st.st_ino)) != nullptr)
      through = "a link through which the run reads ";
    if (in != nullptr) {
      Obstacle input{"it holds " + quoted(p) + ", " + through + in->what, true};
      if (in->name != p.string())
        input.why += " (" + in->name + ")";
      return input;
    }
    if (const std::string why = whyEntryStays(dirFd, dst, g.name, st); !why.empty())
      block(quoted(p) + why);
    pid_t holder = 0;
    if (g.name == runlock::fileName && runlock::heldByAnother(dirFd, g.name.c_str(), holder))
      block(quoted(fs::path(dir)) + " is written by another run (process " +
            std::to_string(holder) + ")");
  }
  if (const std::string why = going.empty() ? std::string() : whyEntriesStay(dirFd, dst);
      !why.empty())
    block("the entries of " + quoted(fs::path(dir)) + why);
  return blocked;
}

bool emptyEntries(int dirFd, std::string& why) {
  std::vector<Going> going;
  if (!goingEntries(dirFd, going)) {
    why = std::strerror(errno);
    return false;
  }
  for (const Going& g : going)
    if (::unlinkat(dirFd, g.name.c_str(), 0) != 0 && errno != ENOENT) {
      why = quoted(fs::path(g.name)) + " cannot be removed: " + std::strerror(errno);
      return false;
    }
  return true;
}

std::string whyStreamGoesTo(const struct stat& st) {
  const FileId entry{st.st_dev, st.st_ino};
  FileId out, err;
  const bool toOut = streamFile(STDOUT_FILENO, out) && out == entry;
  const bool toErr = streamFile(STDERR_FILENO, err) && err == entry;
  if (toOut && toErr)
    return "standard output and standard error go to it, a file this run writes: send them to "
           "another file";
  if (toOut || toErr)
    return std::string(toOut ? "standard output" : "standard error") +
           " goes to it, a file this run writes: send it to another file";
  return std::string();
}

std::string whyStreamGoesTo(const std::string& name, const std::string& dirToEnter) {
  return streamProblem(!dirToEnter.empty() && fs::path(name).is_relative()
                           ? fs::path(dirToEnter) / name
                           : fs::path(name));
}

std::string whyRunCannotWrite(const std::string& name, bool throughTemporary,
                              const std::string& dirToEnter) {
  const Target t = targetOf(name, dirToEnter);
  if (t.decided)
    return t.why;
  const fs::path& p = t.p;
  const fs::path folder = folderOf(p);
  if (std::string why = streamProblem(p); !why.empty())
    return why;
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

std::string whyRunCannotRemove(const std::string& name, const std::string& dirToEnter) {
  const Target t = targetOf(name, dirToEnter);
  if (t.decided)
    return t.why;
  const fs::path& p = t.p;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0)
    return errno == ENOENT ? std::string() : std::strerror(errno);
  if (S_ISLNK(st.st_mode))
    return "it is a link, which no run makes there and the run neither removes nor writes "
           "through: remove or rename it, or give the run another case name";
  // (another entry that is no regular file stays: whyRunCannotWrite says whether it is written)
  if (!S_ISREG(st.st_mode))
    return std::string();
  const fs::path folder = folderOf(p);
  const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const ClosedAtEnd closed{dirFd};
  struct stat dst {};
  if (dirFd < 0 || ::fstat(dirFd, &dst) != 0)
    return "the folder " + shown(folder) + " cannot be looked at: " + std::strerror(errno);
  const std::string base = p.filename().string();
  std::string why = whyEntryStays(dirFd, dst, base, st);
  if (!why.empty())
    why = "the earlier file of this name, which the run removes as it starts," + why;
  else if (why = whyEntriesStay(dirFd, dst); !why.empty())
    why = "the run removes the earlier file of this name as it starts, and the entries of the "
          "folder " +
          shown(folder) + why;
  return why;
}

} // namespace casedirectory
