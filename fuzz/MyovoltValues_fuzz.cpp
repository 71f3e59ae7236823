// Fuzz target: the menu values the monodomain simulator reads itself (time parameters, diffusion
// coefficient, theta; one per line, a missing line keeps the menu's default), checked as a run
// checks them. What is accepted is used: the time loop runs and must end within the steps the
// check counted, the diffusion and theta lie within their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "didivutor/RunParameters.h"
#include "gen/TimePrm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // "FILE=" would make the answer a file name (a user's choice in a run, not the target's).
  if (input.find('\0') != std::string::npos || input.find("FILE") != std::string::npos)
    return 0;
  std::istringstream lines(input);
  std::string time = "dt =0.1 t in [0,1]", k = "1.0", theta = "1.0";
  if (std::getline(lines, time) && std::getline(lines, k))
    std::getline(lines, theta);
  return qvfuzz::run([&] {
    TimePrm tp(5000, 100);
    runparameters::readTimeParameters(String(time.c_str()), tp);
    const Interval_double span = tp.getTimeInterval();
    const double diffusion =
        runparameters::readDiffusion(String(k.c_str()), span.upper - span.lower);
    const double th = runparameters::readTheta(String(theta.c_str()));
    if (!(diffusion >= 0 && diffusion * (span.upper - span.lower) <= 1e150 && th >= 0 && th <= 1))
      std::abort();
    if (!(span.lower < span.upper) || tp.stationary())
      std::abort();
    // A run of the accepted time parameters ends; checked where the count is small.
    double smallest = 0;
    const double steps = runparameters::stepsToCover(span.upper - span.lower, tp.Delta(),
                                                     tp.getGradingFactor(1), smallest);
    tp.initTimeLoop();
    int taken = 0;
    while (!tp.finished() && taken < 100000) {
      tp.increaseTime();
      ++taken;
    }
    if (tp.constDelta() && steps < 1000 && taken > 2 * steps + 10)
      std::abort();
  });
}
