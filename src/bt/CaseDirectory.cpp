#include "bt/CaseDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bt/RunInputs.h"

namespace casedirectory {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) {
  std::string q(1, '"');
  q.append(p.native());
  q.push_back('"');
  return q;
}

// Walks the folder d (with its status dst): the first input of the run found in it goes to
// input, the first entry that cannot be removed to blocked. Stops at the first input.
void walk(const fs::path& d, const struct stat& dst, Obstacle& input, Obstacle& blocked) {
  DIR* listing = ::opendir(d.c_str());
  if (listing == nullptr) {
    if (blocked.why.empty())
      blocked.why = "the entries of " + quoted(d) + " cannot be listed: " + std::strerror(errno);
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
      if (blocked.why.empty())
        blocked.why = quoted(p) + " cannot be looked at: " + std::strerror(errno);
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
    if ((dst.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dst.st_uid != me &&
        blocked.why.empty())
      blocked.why = quoted(p) + " cannot be removed: " + std::strerror(EPERM);
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != dst.st_dev) {
        if (blocked.why.empty())
          blocked.why = quoted(p) + " cannot be removed: " + std::strerror(EBUSY);
        continue;
      }
      walk(p, st, input, blocked);
      if (input.input)
        break;
    }
  }
  ::closedir(listing);
  if (any && blocked.why.empty() && ::access(d.c_str(), W_OK | X_OK) != 0)
    blocked.why = "the entries of " + quoted(d) + " cannot be removed: " + std::strerror(errno);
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

// Whether p lies in base or below it (both absolute and normal).
bool within(const fs::path& p, const fs::path& base) {
  const fs::path r = p.lexically_relative(base);
  return !r.empty() && *r.begin() != "..";
}

} // namespace

Obstacle findObstacle(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    // A link to a folder: the emptying works in the folder it names.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return {};
  }
  Obstacle input, blocked;
  walk(dir, st, input, blocked);
  return input.input ? input : blocked;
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

std::string fileProblem(const std::string& name, bool throughTemporary) {
  const fs::path p(name);
  std::error_code ec;
  const bool exists = fs::exists(p, ec);
  if (exists) {
    if (std::string why = openProblem(p); !why.empty())
      return why;
  }
  if (!exists || throughTemporary) {
    const std::string why = folderProblem(p);
    if (!why.empty()) {
      const fs::path folder = fs::weakly_canonical(folderOf(p), ec);
      return std::string(exists ? "it is written through a temporary file, and " : "") +
             "the folder " + folder.string() + " takes no new files: " + why;
    }
  }
  return std::string();
}

std::string whyNotWritable(const std::string& name) {
  const fs::path p(name);
  std::error_code ec;
  return fs::exists(p, ec) ? openProblem(p) : folderProblem(p);
}

std::string fileProblemIn(const std::string& dir, const std::string& name, bool throughTemporary) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  const fs::path p = (base / name).lexically_normal();
  const fs::path folder = p.parent_path();
  if (folder != base && !within(folder, base))
    return fileProblem(p.string(), throughTemporary);
  if (folder != base)
    return "the folder " + folder.string() + " is not there: the case directory \"" + dir +
           "\" is emptied before the run writes into it";
  // In the case directory itself: it takes new files when it is made, or when it may be written.
  if (!fs::exists(base, ec))
    return std::string();
  return ::access(base.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

} // namespace casedirectory
