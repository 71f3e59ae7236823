#include "converter/PlotFile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bt/Errors.h"

namespace {

// The temporary files being written, for the cleanup at an interrupt or a fatal exit: fixed
// storage that a signal handler may read.
constexpr int slots = 4;
constexpr std::size_t nameRoom = 4096;
char pending[slots][nameRoom];
volatile sig_atomic_t used[slots];

void removePending() {
  for (int i = 0; i < slots; ++i)
    if (used[i])
      ::unlink(pending[i]);
}

void onSignal(int sig) {
  removePending();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Installs the cleanup once: at exit, and for the interrupts whose action is the default.
void installCleanup() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  std::atexit(removePending);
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

// A new empty file beside name ("<folder>/.<last part>.XXXXXX"), registered for the cleanup;
// its slot, or -1 (reported) when none can be made.
int makeTemporary(const String& name, String& temporary) {
  const std::string n = name.c_str();
  const std::size_t slash = n.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : n.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? n : n.substr(slash + 1);
  std::string pattern = folder + "." + last + ".XXXXXX";
  int slot = -1;
  for (int i = 0; i < slots && slot < 0; ++i)
    if (!used[i])
      slot = i;
  if (slot < 0 || pattern.size() >= nameRoom) {
    errorFP("PlotFile", "the plot file %s cannot be written: no room for its temporary name",
            name.c_str());
    return -1;
  }
  installCleanup();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    errorFP("PlotFile", "the plot file %s cannot be written: %s", name.c_str(),
            std::strerror(errno));
    return -1;
  }
  ::close(fd);
  std::memcpy(pending[slot], pattern.c_str(), pattern.size() + 1);
  used[slot] = 1;
  temporary = pattern.c_str();
  return slot;
}

void release(int slot) {
  if (slot >= 0) {
    used[slot] = 0;
    ::unlink(pending[slot]);
  }
}

// Gives the complete temporary file of the slot its final name, with the permissions of a new
// file; an incomplete one (a plot, or a plot with a picture appended) is reported and removed.
bool publish(int slot, const String& temporary, const String& name, bool complete, bool appended) {
  if (!complete) {
    if (appended)
      errorFP("PlotFile", "the grid picture cannot be appended to the plot file %s", name.c_str());
    else
      errorFP("PlotFile", "the plot file %s could not be written completely", name.c_str());
    release(slot);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary.c_str(), 0666 & ~mask);
  used[slot] = 0;
  if (::rename(temporary.c_str(), name.c_str()) != 0) {
    errorFP("PlotFile", "the plot file %s cannot be written: %s", name.c_str(),
            std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

} // namespace

namespace mtv {

PlotFile::PlotFile(const String& name) : finalName(name.pureCopy()) {
  slot = makeTemporary(finalName, temporaryName);
  if (slot >= 0)
    stream.rebind(temporaryName, NEWFILE);
}

PlotFile::~PlotFile() {
  if (!committed) {
    if (stream.ok())
      stream->close();
    release(slot);
  }
}

bool PlotFile::commit() {
  if (!ok())
    return false;
  // The writers close the stream after their end line; a failed write or close shows in its
  // state (closing it once more would fail).
  stream->flush();
  const bool good = stream->ok();
  stream->close();
  committed = true;
  return publish(slot, temporaryName, finalName, good, false);
}

bool PlotFile::append(const String& name, const String& from) {
  String temporary;
  const int slot = makeTemporary(name, temporary);
  if (slot < 0)
    return false;
  bool good;
  {
    std::ofstream out(temporary.c_str(), std::ios::binary | std::ios::trunc);
    std::ifstream a(name.c_str(), std::ios::binary), b(from.c_str(), std::ios::binary);
    out << a.rdbuf();
    if (b.peek() != std::ifstream::traits_type::eof())
      out << b.rdbuf();
    out.flush();
    good = a.good() && out.good();
  }
  return publish(slot, temporary, name, good, true);
}

} // namespace mtv
