/*
 * Turns the allocation counters into text: one line on s_o for a single large block, and a table
 * appended to the log file on request. The counters and thresholds are static members, one set for
 * each pair of family and element type. Nothing here resets the counters, so the table shows
 * totals since the start of the run.
 */
#include "templates/ArrayMemory.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/RunSettings.h"

void arrayMemoryLine(ArrayFamily family, bool allocated, double mb, long long count,
                     double totalMb) {
  const bool vec = family == ArrayFamily::Vector;
  const char* format;
  if (vec)
    format = allocated
                 ? "  Memory report:   allocated %5.1f Mb vector - now %lld (=%6.1f Mb) vectors\n"
                 : "  Memory report: deallocated %5.1f Mb vector - now %lld (=%6.1f Mb) vectors\n";
  else
    format =
        allocated
            ? "  Memory report:   allocated %5.1f Mb matrix - now %lld (=%6.1f Mb) matrices\n"
            : "\n  Memory report: deallocated %5.1f Mb matrix - now %lld (=%6.1f Mb) matrices\n";
  s_o << oform(format, mb, count, totalMb);
}

// Each class has a threshold of its own, hence four assignments. A block is reported only when it
// is strictly larger than the threshold and verbose is above 0.
void setArrayReportThreshold(double mb) {
  VecMemory_double::report_ifgt = mb;
  VecMemory_int::report_ifgt = mb;
  MatMemory_double::report_ifgt = mb;
  MatMemory_int::report_ifgt = mb;
}

namespace {
// The class is passed as a type alone, since its counters are static and no object is needed.
template <class Counters> void counterLines(Os& log, const char* family) {
  log << oform("%s: %15lld arrays allocated, %15lld deleted\n", family, Counters::narrays,
               Counters::narrays_dealloc);
  log << oform("%s: %15lld bytes  allocated, %15lld deleted\n", family, Counters::nbytes,
               Counters::nbytes_dealloc);
}
} // namespace

void arrayMemoryReport(const char* title) {
  // Opened for appending, so that earlier log text and earlier reports stay.
  Os log(logfile_name, APPEND);
  if (title != nullptr)
    log << "\n\n" << title << "\n\n";
  log << "\n\nStatus of array allocation and deallocation\n"
      << "NOTE: Very often this report is written at the end of main\n"
      << "before the didivutor object and its arrays are deleted.\n"
      << "Hence, there may be a mismatch between allocated/deallocated\n"
      << "bytes/arrays in the table below. (F.ex. the global_menu\n"
      << "object will allocate int-arrays that are not deallocated\n"
      << "before main is finished.)\n\n";
  counterLines<VecMemory_double>(log, "VecSimplest(real)");
  counterLines<VecMemory_int>(log, "VecSimplest(int) ");
  counterLines<MatMemory_double>(log, "MatSimplest(real)");
  counterLines<MatMemory_int>(log, "MatSimplest(int) ");
}
