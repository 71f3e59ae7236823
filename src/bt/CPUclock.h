// CPUclock: CPU-time stopwatch over the process times the operating system reports.
#pragma once
#include <sys/times.h>

class CPUclock {
public:
  CPUclock();
  // Time (user + system) since the start; moves the start to now unless the start is fixed.
  double getInterval();
  // User time since the start; moves the start like getInterval.
  double getIntervalU();
  // User time of the process since it started.
  double getTime();
  // Start = the current times of the last reading.
  void swap() { start_ = current_; }
  // Difference = current - start, without taking new times.
  void subt();
  void setFixedStart(bool on) { fixed_start_ = on; }
  bool fixedStart() const { return fixed_start_; }

private:
  void take();
  bool fixed_start_ = false;
  long ticks_per_second_;
  struct tms start_ {
  }, current_{}, diff_{};
};
