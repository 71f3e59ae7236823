// The lock a run holds on its case: which second run it keeps out (the same case, or a whole
// case directory either way), by the same user and by another one (root runs the second as the
// user nobody), and the lock's file that goes with the last run that holds it.
#include "bt/RunLock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A child process that takes the lock of a case in the present folder and holds it until the
// test lets it go (it then ends as a run does, through exit).
class Holder {
public:
  Holder(const std::string& caseName, bool whole) {
    int taken[2], release[2];
    if (pipe(taken) != 0 || pipe(release) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      close(taken[0]);
      close(release[1]);
      const int folder = open(".", O_RDONLY | O_DIRECTORY);
      pid_t other = 0;
      const char held = runlock::take(folder, caseName, whole, other) ? 'y' : 'n';
      close(folder);
      char end = 0;
      if (write(taken[1], &held, 1) != 1 || read(release[0], &end, 1) < 0)
        _exit(1);
      std::exit(0);
    }
    close(taken[1]);
    close(release[0]);
    letGo = release[1];
    char c = 0;
    held = read(taken[0], &c, 1) == 1 && c == 'y';
    close(taken[0]);
  }
  ~Holder() { end(); }
  // Lets the holder go and waits for its end.
  void end() {
    if (letGo < 0)
      return;
    // (a byte: a holder forked later holds a copy of this pipe's end too)
    const char go = 'g';
    if (write(letGo, &go, 1) != 1)
      ADD_FAILURE() << "the holder could not be let go";
    close(letGo);
    letGo = -1;
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
  bool held = false;

private:
  int letGo = -1;
};

} // namespace

TEST(RunLock, ASecondRunThatWouldWriteTheSameFilesIsRefusedNamingTheFirst) {
  const struct {
    const char* trace;
    const char* firstCase;
    bool firstWhole;
    const char* secondCase;
    bool secondWhole;
    bool refused;
  } cases[] = {
      {"the same case", "s", false, "s", false, true},
      {"another case in the folder", "s", false, "t", false, false},
      {"a case directory where a case runs", "s", false, "t", true, true},
      {"a case in a case directory", "s", true, "t", false, true},
      {"the same case directory", "s", true, "s", true, true},
  };
  // (as root the second run is also the user nobody's, whose lock's file root made)
  std::vector<unsigned> users = {0};
  if (getuid() == 0)
    users.push_back(65534);
  else
    std::cout << "[ SKIPPED  ] another user's second run: the test does not run as root\n";
  for (const unsigned user : users) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.trace) + (user ? ", the second run another user's" : ""));
      qvtest::ScratchDir dir{"qvrunlock"};
      fs::permissions(dir.path, fs::perms::all);
      Holder first(c.firstCase, c.firstWhole);
      ASSERT_TRUE(first.held);
      const qvtest::ChildOutcome second = qvtest::inChild([&]() -> std::string {
        if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
          return "skip: the test cannot run a child as another user";
        const int folder = open(".", O_RDONLY | O_DIRECTORY);
        pid_t holder = 0;
        const bool taken = runlock::take(folder, c.secondCase, c.secondWhole, holder);
        return taken ? std::string("taken") : "refused by " + std::to_string(holder);
      });
      ASSERT_TRUE(second.exited && second.status == 0);
      if (second.out.rfind("skip: ", 0) == 0) {
        std::cout << "[ SKIPPED  ] " << c.trace << ": " << second.out.substr(6) << "\n";
        continue;
      }
      EXPECT_EQ(second.out, c.refused ? "refused by " + std::to_string(first.pid) : "taken");
    }
  }
}

TEST(RunLock, TheLocksFileGoesWithTheLastRunThatHoldsIt) {
  qvtest::ScratchDir dir{"qvrunlock"};
  Holder s("s", false);
  Holder t("t", false);
  ASSERT_TRUE(s.held && t.held);
  s.end();
  EXPECT_TRUE(fs::exists(".runlock"));
  t.end();
  EXPECT_FALSE(fs::exists(".runlock"));
  // A run that was killed leaves it: the next run takes it over.
  {
    const int fd = open(".runlock", O_RDWR | O_CREAT, 0644);
    close(fd);
  }
  Holder again("s", true);
  EXPECT_TRUE(again.held);
  again.end();
  EXPECT_FALSE(fs::exists(".runlock"));
}
