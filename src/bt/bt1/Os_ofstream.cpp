#include "bt/bt1/Os_ofstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

Os_ofstream::Os_ofstream(std::ofstream& f) : Os_ostream(f), file(&f) {}

Os_ofstream::Os_ofstream(std::unique_ptr<std::ofstream> f)
    : Os_ostream(*f), file(f.get()), ownedFile(std::move(f)) {}

Os_ofstream::~Os_ofstream() = default;

bool Os_ofstream::ok() {
  return file->good();
}

namespace {
// Runs step on the file; the system's reason of its failure kept in reason (the first one). The
// caller's errno stays unless the step set one.
template <class Step> void keepingReason(std::ofstream& file, int& reason, Step step) {
  const int before = errno;
  errno = 0;
  step();
  const int now = errno;
  if (!file.good() && now && !reason)
    reason = now;
  if (!now)
    errno = before;
}
} // namespace

void Os_ofstream::flush() {
  keepingReason(*file, refusedWith, [&] { file->flush(); });
}

void Os_ofstream::close() {
  keepingReason(*file, refusedWith, [&] { file->close(); });
}

std::unique_ptr<std::ofstream> Os_ofstream::openFile(const char* name, bool append) {
  // Create the file with the library's permission bits before the stream opens it.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC),
                        static_cast<mode_t>(Os_base::protection));
  if (fd >= 0)
    ::close(fd);
  auto f = std::make_unique<std::ofstream>();
  f->open(name, append ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
  return f;
}
