/*
 * Measures CPU time by subtracting readings of times(), counted in clock ticks; each getter takes
 * a new reading first.
 */
#include "bt/CPUclock.h"
#include <unistd.h>

CPUclock::CPUclock() : ticks_per_second_(sysconf(_SC_CLK_TCK)) {
  if (ticks_per_second_ <= 0)
    ticks_per_second_ = 100;
  times(&start_);
  current_ = start_;
}

void CPUclock::subt() {
  diff_.tms_utime = current_.tms_utime - start_.tms_utime;
  diff_.tms_stime = current_.tms_stime - start_.tms_stime;
  diff_.tms_cutime = current_.tms_cutime - start_.tms_cutime;
  diff_.tms_cstime = current_.tms_cstime - start_.tms_cstime;
}

void CPUclock::take() {
  times(&current_);
  subt();
  // getTime comes through here too, so unless the start is fixed it also restarts the interval
  // that getInterval measures next.
  if (!fixed_start_)
    start_ = current_;
}

double CPUclock::getInterval() {
  take();
  return double(diff_.tms_utime + diff_.tms_stime) / double(ticks_per_second_);
}

double CPUclock::getIntervalU() {
  take();
  return double(diff_.tms_utime) / double(ticks_per_second_);
}

double CPUclock::getTime() {
  take();
  return double(current_.tms_utime) / double(ticks_per_second_);
}
