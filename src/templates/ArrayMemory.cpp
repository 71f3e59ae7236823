#include "templates/ArrayMemory.h"
#include "bt/Format.h"
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include "bt/RunSettings.h"

void arrayMemoryLine(ArrayFamily family, bool allocated, double mb, long long count, double totalMb) {
  const bool vec = family == ArrayFamily::Vector;
  const char* format;
  if (vec)
    format = allocated ? "  Memory report:   allocated %5.1f Mb vector - now %lld (=%6.1f Mb) vectors\n"
                       : "  Memory report: deallocated %5.1f Mb vector - now %lld (=%6.1f Mb) vectors\n";
  else
    format = allocated ? "  Memory report:   allocated %5.1f Mb matrix - now %lld (=%6.1f Mb) matrices\n"
                       : "\n  Memory report: deallocated %5.1f Mb matrix - now %lld (=%6.1f Mb) matrices\n";
  std::fputs(oform(format, mb, count, totalMb), stdout);
  std::fflush(stdout);
}

void setArrayReportThreshold(double mb) {
  VecMemory_double::report_ifgt = mb;
  VecMemory_int::report_ifgt = mb;
  MatMemory_double::report_ifgt = mb;
  MatMemory_int::report_ifgt = mb;
}

namespace {
void put(int fd, const char* text) {
  size_t n = std::strlen(text);
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= size_t(w);
  }
}
template<class Counters> void counterLines(int fd, const char* family) {
  put(fd, oform("%s: %15lld arrays allocated, %15lld deleted\n", family, Counters::narrays,
                Counters::narrays_dealloc));
  put(fd, oform("%s: %15lld bytes  allocated, %15lld deleted\n", family, Counters::nbytes,
                Counters::nbytes_dealloc));
}
} // namespace

void arrayMemoryReport(const char* title) {
  const int fd = ::open(logfile_name.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0664);
  if (fd < 0) return;
  if (title != nullptr) {
    put(fd, "\n\n");
    put(fd, title);
    put(fd, "\n\n");
  }
  put(fd, "\n\nStatus of array allocation and deallocation\n"
          "NOTE: Very often this report is written at the end of main\n"
          "before the didivutor object and its arrays are deleted.\n"
          "Hence, there may be a mismatch between allocated/deallocated\n"
          "bytes/arrays in the table below. (F.ex. the global_menu\n"
          "object will allocate int-arrays that are not deallocated\n"
          "before main is finished.)\n\n");
  counterLines<VecMemory_double>(fd, "VecSimplest(real)");
  counterLines<VecMemory_int>(fd, "VecSimplest(int) ");
  counterLines<MatMemory_double>(fd, "MatSimplest(real)");
  counterLines<MatMemory_int>(fd, "MatSimplest(int) ");
  ::close(fd);
}
