// Fuzz target: the menu values the monodomain simulator reads itself (time parameters, diffusion
// coefficient, theta; one per line, a missing line keeps the menu's default), checked as a run
// checks them. What is accepted is used: the time loop runs and must end within the steps the
// check counted, the diffusion and theta lie within their bounds. The same values then go to the
// Myovolt program as a case file (the built program beside this one's folder), run as a process:
// refused values end it with status 1 before anything is written, its last line on standard
// error naming the refusal; accepted values of a short run (a few steps on the default grid) end
// it with status 0, or with status 1 and a named error, never by a signal or another status.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "didivutor/RunParameters.h"
#include "gen/TimePrm.h"

namespace myovoltvalues {

// What a run of the program gave: exit status (-1 after a signal) and standard error.
struct Run {
  bool ran = false; // a process was started
  int status = -1;
  std::string err;
};

// The Myovolt program of this build: <build>/Myovolt beside <build>/fuzz, where this program is.
std::string program() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("Myovolt") : (self.parent_path().parent_path() / "Myovolt").string();
}

// Runs the program on the case text in a folder of its own, emptied first; a program that does
// not end within a minute is ended by SIGALRM (a finding).
Run runProgram(const std::string& answers, const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  qvfuzz::putFile(folder + "/case.i", answers);
  const std::string path = program(), errFile = folder + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((folder + "/case.i").c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0)
      _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ASAN_OPTIONS", "detect_leaks=0:exitcode=86", 1);
    alarm(60);
    execl(path.c_str(), path.c_str(), "--nomenudump", static_cast<char*>(nullptr));
    _exit(127);
  }
  Run r;
  if (pid < 0) // no process to be had: nothing to wait for, and nothing known of the run
    return r;
  r.ran = true;
  int status = 0;
  pid_t waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR) // libFuzzer's timer signal interrupts the wait
    waited = waitpid(pid, &status, 0);
  if (waited == pid && WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  std::ifstream e(errFile);
  std::ostringstream text;
  text << e.rdbuf();
  r.err = text.str();
  return r;
}

std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n')
    t.pop_back();
  const std::size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

// A value the menu hands over unchanged: no comment, multiple-answer braces, control
// characters or blanks at its ends, and not longer than a menu line.
bool plainAnswer(const std::string& v) {
  if (v.empty() || v.size() > 200 || v.front() == ' ' || v.back() == ' ')
    return false;
  for (char c : v)
    if (c == '!' || c == '{' || c == '}' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  return true;
}

} // namespace myovoltvalues

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace myovoltvalues;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // "FILE=" would make the answer a file name (a user's choice in a run, not the target's).
  if (input.find('\0') != std::string::npos || input.find("FILE") != std::string::npos)
    return 0;
  std::istringstream lines(input);
  std::string time = "dt =0.1 t in [0,1]", k = "1.0", theta = "1.0";
  if (std::getline(lines, time) && std::getline(lines, k))
    std::getline(lines, theta);
  bool accepted = false;
  double steps = 0;
  qvfuzz::run([&] {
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
    steps = runparameters::stepsToCover(span.upper - span.lower, tp.Delta(), tp.getGradingFactor(1),
                                        smallest);
    tp.initTimeLoop();
    int taken = 0;
    while (!tp.finished() && taken < 100000) {
      tp.increaseTime();
      ++taken;
    }
    if (tp.constDelta() && steps < 1000 && taken > 2 * steps + 10)
      std::abort();
    accepted = true;
  });
  // The program, as a user runs it on the same values (a long run is left to the check above).
  if (!plainAnswer(time) || !plainAnswer(k) || !plainAnswer(theta) || (accepted && !(steps <= 5)))
    return 0;
  const std::string folder = qvfuzz::privateFolder() + "/myovolt";
  const Run run =
      runProgram("set time parameters = " + time + "\nset diffusion coefficient = " + k +
                     "\nset theta = " + theta + "\n",
                 folder);
  if (!run.ran)
    return 0;
  const std::string last = lastLine(run.err);
  if (accepted) {
    if (run.status != 0 &&
        !(run.status == 1 && last.rfind("Myovolt: stopped by the error at ", 0) == 0))
      std::abort();
  } else {
    if (run.status != 1 || last.rfind("Myovolt: stopped by the error at Myovolt::scan: ", 0) != 0 ||
        std::filesystem::exists(folder + "/points.track") ||
        std::filesystem::exists(folder + "/.DIDIVUTION.simres"))
      std::abort();
  }
  return 0;
}
