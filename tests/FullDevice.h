// A genuinely full device for the tests of what writers do when it is full: a tmpfs of a few
// pages mounted on a folder in a mount namespace of a forked child's own (the test's process and
// the machine never see it), then filled. Where the namespace or the mount cannot be made (a
// container that forbids them) the test is skipped.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "TestSupport.h"

namespace qvtest {

namespace fulldevice {

// Writes text into a file of /proc/self (the maps of a new user namespace).
inline bool writeProcSelf(const char* name, const std::string& text) {
  std::ofstream f(std::string("/proc/self/") + name);
  f << text;
  f.flush();
  return bool(f);
}

} // namespace fulldevice

// Gives the calling process a mount namespace of its own (as root when it may make one, else in
// a user namespace of its own that maps the user to itself), its mounts kept from spreading back
// to the machine's namespace; "" when done, else why not. Meant for a forked child (inChild).
inline std::string ownMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no mount namespace of its own (") + std::strerror(errno) + ")";
    if (!fulldevice::writeProcSelf("setgroups", "deny") ||
        !fulldevice::writeProcSelf("uid_map",
                                   std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !fulldevice::writeProcSelf("gid_map",
                                   std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
      return "the user namespace's maps could not be written";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("the mounts could not be made private (") + std::strerror(errno) + ")";
  return "";
}

// In a mount namespace of the calling process's own (ownMountNamespace), mounts a tmpfs of at
// most bytes (whole pages) on folder; "" when done, else why not. Meant for a forked child.
inline std::string mountTmpfs(const std::string& folder, std::size_t bytes) {
  if (const std::string why = ownMountNamespace(); !why.empty())
    return why;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return std::string("no tmpfs could be mounted (") + std::strerror(errno) + ")";
  return "";
}

// Fills the device of file with file: written until a write fails. True when it failed because
// the device is full.
inline bool fillDevice(const std::string& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  const std::string page(4096, 'f');
  ssize_t n = 0;
  while ((n = write(fd, page.data(), page.size())) > 0) {
  }
  const bool full = n < 0 && errno == ENOSPC;
  close(fd);
  return full;
}

// What runs body() in a forked child on a tmpfs of bytes mounted on folder: the text body gives,
// or "skip: <why>" when the mount could not be made.
template <class Body>
ChildOutcome onTmpfs(const std::string& folder, std::size_t bytes, Body&& body) {
  return inChild([&]() -> std::string {
    const std::string why = mountTmpfs(folder, bytes);
    if (!why.empty())
      return "skip: " + why;
    return body();
  });
}

// The start of what onTmpfs gives when the tmpfs could not be made.
inline bool tmpfsRefused(const ChildOutcome& outcome) {
  return outcome.exited && outcome.status == 0 && outcome.out.rfind("skip: ", 0) == 0;
}

} // namespace qvtest
