// Fuzz target: the time-parameter answer reader, followed by a bounded run of the time loop. The
// reader leaves its stream where the answer ends: an answer read without a report reads the same
// from the text up to there (what follows is no part of it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "gen/TimePrm.h"

namespace timeprmfuzz {

// What tp prints.
std::string printedTimes(const TimePrm& tp) {
  Os out(String(""));
  tp.print(out);
  return out.getString().c_str();
}

} // namespace timeprmfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        TimePrm tp;
        const Is is = qvfuzz::textStream(text);
        bool quiet = false;
        {
          ReportCapture reports;
          tp.scan(is);
          quiet = reports.empty();
        }
        const std::size_t end = std::size_t(is->cast2Is_String()->getIndx());
        if (end > text.size())
          std::abort();
        if (quiet) {
          TimePrm answer;
          answer.scan(qvfuzz::textStream(text.substr(0, end)));
          if (timeprmfuzz::printedTimes(answer) != timeprmfuzz::printedTimes(tp))
            std::abort();
        }
        tp.initTimeLoop();
        for (int i = 0; i < 1000 && !tp.finished(); ++i)
          tp.increaseTime();
        timeprmfuzz::printedTimes(tp);
      },
      true);
}
