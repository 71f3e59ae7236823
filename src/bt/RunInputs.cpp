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

std::vector<Known>& known() {
  static std::vector<Known> k;
  return k;
}

void add(const struct stat& st, const std::string& name, const char* what) {
  if (!S_ISREG(st.st_mode) || find(st.st_dev, st.st_ino))
    return;
  known().push_back({st.st_dev, st.st_ino, {name, what}});
}

} // namespace

void note(const std::string& name, const char* what) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0)
    add(st, name, what);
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
}

} // namespace runinputs
