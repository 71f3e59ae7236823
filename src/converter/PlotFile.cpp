#include "converter/PlotFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "converter/InterruptCleanup.h"

namespace {

// What a refusal of a plot's place advises: the option that gives the plots another.
const char* const otherPlace = " (-out gives the plots another name, in a folder this user may "
                               "write: -out /my/place/v)";

// A new empty file beside name ("<folder>/.<last part>.XXXXXX"), registered for the cleanup;
// its slot, or -1 (reported) when none can be made.
int makeTemporary(const String& name, String& temporary) {
  const std::string n = name.c_str();
  const std::size_t slash = n.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : n.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? n : n.substr(slash + 1);
  std::string pattern = folder + "." + last + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    errorFP("PlotFile", "the plot file %s cannot be written: %s%s", name.c_str(),
            std::strerror(errno), otherPlace);
    return -1;
  }
  ::close(fd);
  const int slot = mtv::cleanup::addFile(pattern);
  if (slot < 0) {
    ::unlink(pattern.c_str());
    errorFP("PlotFile", "the plot file %s cannot be written: no room for its temporary name",
            name.c_str());
    return -1;
  }
  temporary = pattern.c_str();
  return slot;
}

// Removes the temporary file of the slot.
void release(int slot, const String& temporary) {
  if (slot >= 0) {
    mtv::cleanup::release(slot);
    ::unlink(temporary.c_str());
  }
}

// Gives the complete temporary file of the slot its final name, with the permissions of a new
// file.
bool publish(int slot, const String& temporary, const String& name) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary.c_str(), 0666 & ~mask);
  // Released after the rename, so that an interrupt in between still removes the file.
  const bool renamed = ::rename(temporary.c_str(), name.c_str()) == 0;
  mtv::cleanup::release(slot);
  if (!renamed) {
    errorFP("PlotFile", "the plot file %s cannot be written: %s%s", name.c_str(),
            std::strerror(errno), otherPlace);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

} // namespace

namespace mtv {

PlotFile::PlotFile(const String& name) : finalName(name.pureCopy()) {
  slot = makeTemporary(finalName, temporaryName);
  if (slot < 0)
    return;
  stream.rebind(temporaryName, NEWFILE);
  // A failed write names the plot file, not its temporary name.
  stream->nameForReports(aform("\"%s\"", finalName.c_str()));
}

PlotFile::~PlotFile() {
  if (!committed) {
    if (stream.ok())
      stream->close();
    release(slot, temporaryName);
  }
}

bool PlotFile::commit() {
  if (!ok())
    return false;
  // The writers close the stream after their end line; a failed write or close shows in its
  // state (closing it once more would fail). A failed write ended the output with its one report
  // (naming the plot file and the reason); one that shows only now is reported so too.
  errno = 0;
  stream->flush();
  const bool good = stream->ok();
  if (!good)
    stream->endOutput(errno);
  stream->close();
  committed = true;
  if (!good) {
    release(slot, temporaryName);
    return false;
  }
  return publish(slot, temporaryName, finalName);
}

bool PlotFile::append(const String& name, const String& from) {
  return join(name, name, from);
}

bool PlotFile::join(const String& name, const String& first, const String& second) {
  String temporary;
  const int slot = makeTemporary(name, temporary);
  if (slot < 0)
    return false;
  bool good;
  int reason = 0;
  {
    std::ofstream out(temporary.c_str(), std::ios::binary | std::ios::trunc);
    std::ifstream a(first.c_str(), std::ios::binary), b(second.c_str(), std::ios::binary);
    errno = 0;
    out << a.rdbuf();
    if (b.peek() != std::ifstream::traits_type::eof())
      out << b.rdbuf();
    out.flush();
    good = a.good() && out.good();
    reason = errno;
  }
  if (!good) {
    errorFP("PlotFile", "the grid picture cannot be appended to the plot file %s (%s)",
            name.c_str(), reason ? std::strerror(reason) : "it could not be read or written");
    release(slot, temporary);
    return false;
  }
  return publish(slot, temporary, name);
}

} // namespace mtv
