// Recording stand-ins first on PATH: each named program is a link to the argument recorder,
// which appends "name<TAB>arg..." lines to a file; the test waits for the lines it expects.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace menutest {

class ProgramRecorder {
public:
  // Links the programs into a fresh directory put first on PATH (alone when onlyThese).
  explicit ProgramRecorder(const std::vector<std::string>& programs, bool onlyThese = false)
      : record_((dir_.path / "record.txt").string()) {
    std::filesystem::create_directory(dir_.path / "bin");
    for (const auto& p : programs)
      std::filesystem::create_symlink(std::string(QV_TEST_PROGS_DIR) + "/argrecorder",
                                      dir_.path / "bin" / p);
    const char* old = std::getenv("PATH");
    oldPath_ = old ? old : "";
    const std::string bin = (dir_.path / "bin").string();
    // The shell stays reachable for commands run through it.
    const std::string path = onlyThese ? bin : bin + ":" + oldPath_;
    setenv("PATH", path.c_str(), 1);
    setenv("QV_ARGRECORD", record_.c_str(), 1);
  }
  ~ProgramRecorder() {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("QV_ARGRECORD");
  }
  // The recorded lines once there are at least n of them (or after 10 s).
  std::vector<std::string> waitFor(size_t n) const {
    for (int i = 0; i < 1000; ++i) {
      auto l = qvtest::lines(qvtest::readFile(record_));
      if (l.size() >= n)
        return l;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return qvtest::lines(qvtest::readFile(record_));
  }
  std::vector<std::string> now() const { return qvtest::lines(qvtest::readFile(record_)); }

private:
  qvtest::ScratchDir dir_{"qvrec", false};
  std::string record_;
  std::string oldPath_;
};

} // namespace menutest
