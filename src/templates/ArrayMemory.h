// ArrayMemory: the memory counters that every accounted array class (each VecSimplest_T and
// MatSimplest_T) keeps of its own allocations, the report lines for large blocks, and
// arrayMemoryReport, which appends the counters of the int and real vectors and matrices to
// the log file.
#pragma once
#include "bt/Errors.h"

enum class ArrayFamily { Vector, Matrix };

// Writes to s_o the report line of one allocation (allocated = true) or deallocation of a block
// of mb megabytes; count and totalMb are the arrays and megabytes of the class still in use.
void arrayMemoryLine(ArrayFamily family, bool allocated, double mb, long long count,
                     double totalMb);

// Counters of one array class. The accounted class derives from ArrayMemory<its family, T>, so
// that VecSimplest_int::report_ifgt and MatSimplest_double::narrays name its own counters.
// The counters only grow; what is in use is narrays - narrays_dealloc and
// nbytes - nbytes_dealloc. They are 64-bit so that a long run cannot overflow them.
template <ArrayFamily F, class T> class ArrayMemory {
public:
  static inline long long nbytes = 0;          // bytes allocated since start
  static inline long long nbytes_dealloc = 0;  // bytes freed since start
  static inline long long narrays = 0;         // allocations since start
  static inline long long narrays_dealloc = 0; // frees since start
  static inline double report_ifgt = 10000.0; // report blocks above this many Mb (1 Mb = 1e6 bytes)

  // Counts one block of the given size in bytes and writes its report line when it is larger
  // than the threshold and the run is verbose.
  static void countAllocation(long long bytes) {
    nbytes += bytes;
    narrays += 1;
    reportIfLarge(true, bytes);
  }
  static void countDeallocation(long long bytes) {
    nbytes_dealloc += bytes;
    narrays_dealloc += 1;
    reportIfLarge(false, bytes);
  }

private:
  static void reportIfLarge(bool allocated, long long bytes) {
    const double mb = double(bytes) / 1e6;
    if (mb > report_ifgt && verbose > 0)
      arrayMemoryLine(F, allocated, mb, narrays - narrays_dealloc,
                      double(nbytes - nbytes_dealloc) / 1e6);
  }
};

// The counters that the start-up option --allocreport and arrayMemoryReport work on.
using VecMemory_double = ArrayMemory<ArrayFamily::Vector, double>;
using VecMemory_int = ArrayMemory<ArrayFamily::Vector, int>;
using MatMemory_double = ArrayMemory<ArrayFamily::Matrix, double>;
using MatMemory_int = ArrayMemory<ArrayFamily::Matrix, int>;

// Sets report_ifgt of VecSimplest_int, VecSimplest_double, MatSimplest_int and
// MatSimplest_double (the start-up option --allocreport); every other class keeps its own.
void setArrayReportThreshold(double mb);

// Appends to the log file (logfile_name) an optional title, a fixed explanation and the
// counters of the real and int vectors and matrices.
void arrayMemoryReport(const char* title);
