#include "bt/RunMain.h"

#include <string>

#include "bt/Errors.h"
#include "bt/QvException.h"
#include "bt/StopReason.h"

int runMain(const std::function<int()>& body) {
  try {
    return body();
  } catch (const QvException& e) {
    // endRun's own exception follows reports already shown.
    if (e.location != "endRun") {
      const std::string report = e.message.c_str();
      const std::string header = " reports:\n";
      const std::size_t at = report.find(header);
      stopreason::note(e.location.c_str(),
                       at == std::string::npos ? report : report.substr(at + header.size()));
      report_io.write(report.data(), report.size());
      report_io.flush();
    }
    abnormal_exit = 1;
    return finishRun(1);
  }
}
