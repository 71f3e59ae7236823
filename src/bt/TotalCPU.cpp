/*
 * Measures the CPU time of the run and appends it to the log file when the global object is
 * destroyed at program exit, unless that is suppressed or this process is known not to be the
 * master. Until init gives a log name, writeTotalLine does nothing.
 */
#include "bt/TotalCPU.h"
#include "bt/ProcManager.h"
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

TotalCPU total_CPU;

void TotalCPU::init(const String& logname) {
  logname_ = logname;
  clock_.getInterval();
  clock_.setFixedStart(true);
}

void TotalCPU::writeTotalLine() {
  if (logname_.empty())
    return;
  std::ostringstream line;
  line << "\n\nTotal CPU time (user time + system time) = " << clock_.getInterval() << "\n";
  const std::string text = line.str();
  const int fd = ::open(logname_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0664);
  if (fd < 0)
    return;
  const char* p = text.data();
  std::size_t left = text.size();
  // write may take fewer bytes than asked, so the loop goes on from where it stopped.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0)
      break;
    p += n;
    left -= std::size_t(n);
  }
  ::close(fd);
}

TotalCPU::~TotalCPU() {
  if (suppress_)
    return;
  // Once per run: only the master writes (the handle may already be gone at exit).
  if (proc_manager.ok() && !proc_manager->master())
    return;
  writeTotalLine();
}
