/*
 * Keeps a table of the regular files a run reads, so that a file can be recognised by device and
 * inode whatever name it is reached by. The note functions find a file's status and add it to the
 * table together with the symbolic links passed on the way; find and findLink look up a file or
 * such a link. Relative names are resolved through place, which depends on the folder remembered
 * by leaveStartFolder.
 */
#include "bt/RunInputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace runinputs {
namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Known {
  dev_t device;
  ino_t inode;
  Input input;
  std::vector<FileId> links; // the symbolic links on the way to it
};

std::string& startFolder() {
  static std::string folder;
  return folder;
}

std::vector<Known>& known() {
  static std::vector<Known> k;
  return k;
}

const char* const anAnswersFile = "a file an answer reads";

// The symbolic links the system goes through to open path (a link in a link's target too), as
// the device and inode of each link itself.
std::vector<FileId> linksOnTheWay(const std::string& path) {
  std::vector<FileId> links;
  walkPath(path, [&](const std::string&, const std::string&, const struct stat& st) {
    if (S_ISLNK(st.st_mode))
      links.push_back({st.st_dev, st.st_ino});
    return true;
  });
  return links;
}

// Records the file of status st, opened as name (where place puts it; named as the run was
// given it).
void add(const struct stat& st, const std::string& name, const std::string& opened,
         const char* what) {
  // Terminals, pipes and folders are not recorded.
  if (!S_ISREG(st.st_mode))
    return;
  for (Known& k : known())
    if (k.device == st.st_dev && k.inode == st.st_ino) {
      // A more specific description replaces the general one, never the reverse, so the order of
      // the notes does not matter here.
      if (k.input.what == anAnswersFile && what != anAnswersFile)
        k.input = {name, what};
      // The same file may be reached again by another way, whose links count too.
      for (const FileId& link : linksOnTheWay(opened))
        if (std::find(k.links.begin(), k.links.end(), link) == k.links.end())
          k.links.push_back(link);
      return;
    }
  known().push_back({st.st_dev, st.st_ino, {name, what}, linksOnTheWay(opened)});
}

} // namespace

void walkPath(std::string path, const PathVisit& visit) {
  // (as the system does: at most 40 links)
  for (int hops = 0; hops < 40; ++hops) {
    // done is the part already walked. It holds no links, because each link restarts the walk on a
    // rewritten path.
    std::string done = !path.empty() && path[0] == '/' ? "/" : "";
    std::size_t start = 0;
    bool followed = false;
    while (start < path.size() && !followed) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos)
        end = path.size();
      const std::string name = path.substr(start, end - start);
      start = end + 1;
      if (name.empty())
        continue;
      const std::string at = done.empty() ? name : (done.back() == '/' ? done : done + "/") + name;
      struct stat st {};
      if (::lstat(at.c_str(), &st) != 0 || !visit(done, name, st))
        return;
      if (!S_ISLNK(st.st_mode)) {
        done = at;
        continue;
      }
      char target[4096];
      const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
      if (n <= 0)
        return;
      std::string next(target, static_cast<std::size_t>(n));
      // A relative target starts from the link's own folder. With l in a/l/f pointing to b, the
      // next path is a/b/f; were the target /b, it would be /b/f. Components before the link are
      // visited again.
      if (next[0] != '/' && !done.empty())
        next = (done.back() == '/' ? done : done + "/") + next;
      // After a last component start lies beyond the end of path, where append would throw.
      if (start < path.size())
        next.append(1, '/').append(path, start, std::string::npos);
      path = next;
      followed = true;
    }
    if (!followed)
      return;
  }
}

std::string place(const std::string& name) {
  if (startFolder().empty() || name.empty() || name[0] == '/')
    return name;
  const std::string fromStart = startFolder() + "/" + name;
  struct stat st {};
  // The start folder wins when both places have the file and also when neither has; the current
  // folder counts only if the file exists there alone.
  if (::stat(fromStart.c_str(), &st) == 0 || ::stat(name.c_str(), &st) != 0)
    return fromStart;
  return name;
}

// Has to be called before the run changes its folder. Later calls keep the first folder, and if
// getcwd fails place goes on returning names unchanged.
void leaveStartFolder() {
  if (!startFolder().empty())
    return;
  char here[4096];
  if (::getcwd(here, sizeof here) != nullptr)
    startFolder() = here;
}

void note(const std::string& name, const char* what) {
  struct stat st {};
  const std::string opened = place(name);
  // stat follows links, so the entry is for the file at their end; a name that cannot be found is
  // passed over.
  if (::stat(opened.c_str(), &st) == 0)
    add(st, name, opened, what);
}

void noteRead(const std::string& name) {
  struct stat st {};
  const std::string opened = place(name);
  if (::stat(opened.c_str(), &st) == 0)
    add(st, name, opened, anAnswersFile);
}

void noteStandardInput() {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0) {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/fd/0", path, sizeof path - 1);
    // The empty opened name gives no links to record.
    add(st, n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("<stdin>"),
        std::string(), "the file standard input reads from");
  }
}

// The result points into the table, so it holds only until the next file is added or clear() is
// called.
const Input* find(dev_t device, ino_t inode) {
  for (const Known& k : known())
    if (k.device == device && k.inode == inode)
      return &k.input;
  return nullptr;
}

// Takes the identity of the link itself, as lstat gives it, not that of its target.
const Input* findLink(dev_t device, ino_t inode) {
  for (const Known& k : known())
    if (std::find(k.links.begin(), k.links.end(), FileId{device, inode}) != k.links.end())
      return &k.input;
  return nullptr;
}

void clear() {
  known().clear();
  // Lets the next leaveStartFolder record a folder afresh.
  startFolder().clear();
}

} // namespace runinputs
