#include "bt/RunInputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace runinputs {
namespace {

struct Known {
  dev_t device;
  ino_t inode;
  Input input;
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

void add(const struct stat& st, const std::string& name, const char* what) {
  if (!S_ISREG(st.st_mode))
    return;
  for (Known& k : known())
    if (k.device == st.st_dev && k.inode == st.st_ino) {
      if (k.input.what == anAnswersFile)
        k.input = {name, what};
      return;
    }
  known().push_back({st.st_dev, st.st_ino, {name, what}});
}

} // namespace

std::string place(const std::string& name) {
  if (startFolder().empty() || name.empty() || name[0] == '/')
    return name;
  const std::string fromStart = startFolder() + "/" + name;
  struct stat st {};
  if (::stat(fromStart.c_str(), &st) == 0 || ::stat(name.c_str(), &st) != 0)
    return fromStart;
  return name;
}

void leaveStartFolder() {
  if (!startFolder().empty())
    return;
  char here[4096];
  if (::getcwd(here, sizeof here) != nullptr)
    startFolder() = here;
}

void note(const std::string& name, const char* what) {
  struct stat st {};
  if (::stat(place(name).c_str(), &st) == 0)
    add(st, name, what);
}

void noteRead(const std::string& name) {
  struct stat st {};
  if (::stat(place(name).c_str(), &st) == 0 && !find(st.st_dev, st.st_ino))
    add(st, name, anAnswersFile);
}

void noteStandardInput() {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0) {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/fd/0", path, sizeof path - 1);
    add(st, n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("<stdin>"),
        "the file standard input reads from");
  }
}

const Input* find(dev_t device, ino_t inode) {
  for (const Known& k : known())
    if (k.device == device && k.inode == inode)
      return &k.input;
  return nullptr;
}

void clear() {
  known().clear();
  startFolder().clear();
}

} // namespace runinputs
