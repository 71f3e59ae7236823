#include "bt/RunMain.h"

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
  try {
    return body();
  } catch (const QvException& e) {
    const std::string report = thrownReport(e);
    report_io.write(report.data(), report.size());
    report_io.flush();
    abnormal_exit = 1;
    return finishRun(1);
  }
}
