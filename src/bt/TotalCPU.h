// TotalCPU: the one stopwatch of the whole run (global total_CPU); appends the total CPU time to
// the log file when the program ends.
#pragma once
#include "bt/CPUclock.h"
#include "bt/String.h"

class TotalCPU {
public:
  TotalCPU() = default;
  ~TotalCPU(); // writes the total line to the log file unless suppressed or not initialised
  TotalCPU(const TotalCPU&) = delete;
  TotalCPU& operator=(const TotalCPU&) = delete;

  // Stores the log file name and measures from now on (fixed start).
  void init(const String& logname);
  // A temporary run writes no exit-time line.
  void suppressExitLine(bool on) { suppress_ = on; }
  bool exitLineSuppressed() const { return suppress_; }
  const String& logName() const { return logname_; }
  CPUclock& clock() { return clock_; }
  // Appends "\n\nTotal CPU time (user time + system time) = <seconds>\n" to the log file.
  void writeTotalLine();

private:
  String logname_;
  CPUclock clock_;
  bool suppress_ = false;
};

extern TotalCPU total_CPU;
