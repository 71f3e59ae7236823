// Plot files with a grid picture ("-G") appear under their name only complete, picture joined:
// an interrupt while the picture is drawn, or a picture that cannot be made, leaves neither the
// plot file (an earlier one stays as it was) nor the private folder in TMPDIR.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"

using qvtest::readFile;

namespace {

// A copy of the converter in bin/ whose tools folder bin/tools holds this build's stand-ins,
// with the helper named replaced by the script given.
void converterWithHelper(const std::string& helper, const std::string& script) {
  namespace fs = std::filesystem;
  fs::create_directories("bin/tools");
  fs::copy_file(convtest::plotsmith(), "bin/Plotsmith");
  for (const auto& e : fs::directory_iterator(QV_TOOLS_DIR))
    if (e.path().filename() != helper)
      fs::create_symlink(e.path(), fs::path("bin/tools") / e.path().filename());
  qvtest::writeFile("bin/tools/" + helper, script);
  fs::permissions("bin/tools/" + helper, fs::perms::owner_all);
}

// Starts the program in a process group of its own, interrupts the group (as Ctrl-C does) once
// the file marker exists, and returns the wait status (-1 when the marker never appeared).
int interruptWhenMarked(const std::vector<std::string>& words, const std::string& marker) {
  std::vector<char*> argv;
  std::vector<std::string> copy = words;
  for (std::string& w : copy)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0)
    return -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  bool marked = false;
  for (int i = 0; i < 2000 && !marked; ++i) {
    marked = std::filesystem::exists(marker);
    if (!marked)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, marked ? SIGINT : SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return marked ? status : -1;
}

// The names in a folder, sorted.
std::vector<std::string> names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The plot files and their temporaries in the working folder.
std::vector<std::string> plotFiles() {
  std::vector<std::string> out;
  for (const std::string& n : names("."))
    if (n.find(".mtv") != std::string::npos)
      out.push_back(n);
  return out;
}

} // namespace

TEST(PlotsmithGridPicture, AnInterruptWhileThePictureIsDrawnLeavesNothingBehind) {
  qvtest::ScratchDir dir;
  convtest::writeDataset();
  std::filesystem::create_directory("tmp");
  converterWithHelper("meshsketch", "#!/bin/sh\ntouch \"" + dir.file("drawing") +
                                        "\"\nsleep 60\nexec \"" + QV_TOOLS_DIR +
                                        "/meshsketch\" \"$@\"\n");
  qvtest::writeFile("RUN.v_f00001.mtv", "an earlier plot\n");
  const std::string old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", dir.file("tmp").c_str(), 1);
  const int status = interruptWhenMarked(
      {dir.file("bin/Plotsmith"), "-f", "RUN", "-r", "1", "-s", "-a", "-G", "0"}, "drawing");
  if (old.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", old.c_str(), 1);
  ASSERT_NE(status, -1) << readFile("run.out");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(names("tmp").empty()) << names("tmp")[0];
  EXPECT_EQ(plotFiles(), std::vector<std::string>{"RUN.v_f00001.mtv"});
  EXPECT_EQ(readFile("RUN.v_f00001.mtv"), "an earlier plot\n");
}

TEST(PlotsmithGridPicture, APictureThatCannotBeMadeLeavesNoPlotFile) {
  qvtest::ScratchDir dir;
  convtest::writeDataset();
  std::filesystem::create_directory("tmp");
  converterWithHelper("glyph2mtv", "#!/bin/sh\nexit 1\n");
  qvtest::writeFile("RUN.v_f00001.mtv", "an earlier plot\n");
  const std::string old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", dir.file("tmp").c_str(), 1);
  std::string out;
  const int status = convtest::run(
      {dir.file("bin/Plotsmith"), "-f", "RUN", "-r", "1", "-s", "-a", "-G", "0"}, out);
  if (old.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", old.c_str(), 1);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("no grid picture was made for RUN.v_f00001.mtv"), std::string::npos) << out;
  EXPECT_TRUE(names("tmp").empty());
  EXPECT_EQ(plotFiles(), std::vector<std::string>{"RUN.v_f00001.mtv"});
  EXPECT_EQ(readFile("RUN.v_f00001.mtv"), "an earlier plot\n");
}
