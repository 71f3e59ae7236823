#include "bt/RunMain.h"

#include <memory>
#include <new>
#include <string>

#include "bt/Errors.h"
#include "bt/QvException.h"
#include "bt/StopReason.h"

std::string thrownReport(const QvException& e) {
  if (e.location == "endRun")
    return {};
  const std::string report = e.message.c_str();
  const std::string header = " reports:\n";
  const std::size_t at = report.find(header);
  stopreason::note(e.location.c_str(),
                   at == std::string::npos ? report : report.substr(at + header.size()));
  return report;
}

int runMain(const std::function<int()>& body) {
  // A little memory held while the body runs, given back for the report of memory that ran out
  // where nothing of the run caught it (the program's start-up: its menus and objects).
  std::unique_ptr<char[]> reserve(new (std::nothrow) char[64 << 10]);
  try {
    return body();
  } catch (const QvException& e) {
    const std::string report = thrownReport(e);
    report_io.write(report.data(), report.size());
    report_io.flush();
    abnormal_exit = 1;
    return finishRun(1);
  } catch (const std::bad_alloc&) {
    reserve.reset();
    // The stop is reported as any fatal error is (its report, status 1 and the closing line),
    // which gives this reason after the failed allocation's own report, where one was given.
    return runMain([] {
      const char* const text = "there is not memory enough to start the program (its menus and "
                               "start-up objects); the run is stopped (the address space or "
                               "memory it may use is too small)";
      stopreason::restate("runMain", text);
      fatalerrorFP("runMain", "%s", text);
      return 1;
    });
  }
}
