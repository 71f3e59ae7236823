// The lock a run holds on its case: which second run it keeps out (the same case, or a whole
// case directory either way; never another name), by the same user and by another one (root
// runs the second as the user nobody), the lock's file that goes with the last run that holds
// it, and one that cannot serve as it is (another user's, a link, a folder, a FIFO).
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
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Makes the present process the user's (0: stays as it is); false when it cannot.
bool becomeUser(unsigned user) {
  return user == 0 || (setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0);
}

// The users the tests run a second run as: the test's own, and as root also the user nobody.
std::vector<unsigned> secondUsers() {
  std::vector<unsigned> users = {0};
  if (getuid() == 0)
    users.push_back(65534);
  else
    std::cout << "[ SKIPPED  ] another user's second run: the test does not run as root\n";
  return users;
}

// What a run of the case gets when it asks for the lock in the present folder (as the user):
// "taken", "refused by PID", "refused by PID (the whole folder)", or "refused: WHY".
std::string takeAs(unsigned user, const std::string& caseName, bool whole) {
  const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
    if (!becomeUser(user))
      return "skip: the test cannot run a child as another user";
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    runlock::Outcome out;
    if (runlock::take(folder, caseName, whole, out))
      return out.why.empty() ? "taken" : "taken without a lock: " + out.why;
    if (!out.why.empty())
      return "refused: " + out.why;
    return "refused by " + std::to_string(out.holder) +
           (out.holderWhole ? " (the whole folder)" : "");
  });
  return outcome.exited && outcome.status == 0 ? outcome.out : "the child failed";
}

// A child process that takes the lock of a case in the present folder (as the user) and holds
// it until the test lets it go (it then ends as a run does, through exit).
class Holder {
public:
  Holder(const std::string& caseName, bool whole, unsigned user = 0) {
    int taken[2], release[2];
    if (pipe(taken) != 0 || pipe(release) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      close(taken[0]);
      close(release[1]);
      const int folder = open(".", O_RDONLY | O_DIRECTORY);
      runlock::Outcome out;
      const char held =
          becomeUser(user) && runlock::take(folder, caseName, whole, out) && out.why.empty() ? 'y'
                                                                                             : 'n';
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
    const char* refusal; // after "refused by PID" (null: taken)
  } cases[] = {
      {"the same case", "s", false, "s", false, ""},
      {"another case in the folder", "s", false, "t", false, nullptr},
      // (the two names' hashes of 30 bits meet: no name shares another's lock)
      {"names whose hashes meet", "run178724", false, "run588200", false, nullptr},
      {"a name that begins as another", "run", false, "run1", false, nullptr},
      {"a case directory where a case runs", "s", false, "t", true, ""},
      {"a case in a case directory", "s", true, "t", false, " (the whole folder)"},
      {"the same case directory", "s", true, "s", true, ""},
  };
  // (as root the second run is also the user nobody's, in a lock's file root made)
  for (const unsigned user : secondUsers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.trace) + (user ? ", the second run another user's" : ""));
      qvtest::ScratchDir dir{"qvrunlock"};
      fs::permissions(dir.path, fs::perms::all);
      Holder first(c.firstCase, c.firstWhole);
      ASSERT_TRUE(first.held);
      const std::string second = takeAs(user, c.secondCase, c.secondWhole);
      if (second.rfind("skip: ", 0) == 0) {
        std::cout << "[ SKIPPED  ] " << c.trace << ": " << second.substr(6) << "\n";
        continue;
      }
      EXPECT_EQ(second,
                c.refusal ? "refused by " + std::to_string(first.pid) + c.refusal : "taken");
    }
  }
}

TEST(RunLock, ManyCasesInOneFolderEachMeetOnlyTheirOwnName) {
  // Entries freed by runs that ended are taken again; a name is found among many.
  qvtest::ScratchDir dir{"qvrunlock"};
  std::vector<std::unique_ptr<Holder>> holders;
  for (const char* name : {"a", "b", "c", "d"})
    holders.push_back(std::make_unique<Holder>(name, false));
  holders[1]->end();
  holders[2]->end();
  Holder again("e", false);
  ASSERT_TRUE(again.held);
  for (const auto& h : holders)
    EXPECT_TRUE(h->held);
  EXPECT_EQ(takeAs(0, "d", false), "refused by " + std::to_string(holders[3]->pid));
  EXPECT_EQ(takeAs(0, "e", false), "refused by " + std::to_string(again.pid));
  EXPECT_EQ(takeAs(0, "b", false), "taken");
  // (the folder's bytes and four entries, the last one "d" with its end: no entry more)
  EXPECT_EQ(fs::file_size(".runlock"), 256u * 4 + 2);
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

TEST(RunLock, ALocksFileThatCannotServeAsItIsIsReplacedOrRefusedNamingWhatToDo) {
  // Each entry of the lock's name as a killed run, another user or a mistake leaves it; the run
  // as the test's user or (as root) the user nobody. A lock taken is then met by a second run.
  const std::string leftBy = "this user may not write it (Permission denied)";
  const struct {
    const char* trace;
    unsigned user;       // the run's (65534: only as root)
    bool sticky;         // the folder (writable by all) has the sticky bit
    const char* entry;   // "file": root's, mode 644; "link", "folder", "fifo"
    bool held;           // a run of root holds the file (case "x")
    std::string outcome; // "taken" or the refusal's reason
  } cases[] = {
      {"another user's file left by a killed run", 65534, false, "file", false, "taken"},
      {"another user's file left in a sticky folder", 65534, true, "file", false,
       "refused: " + leftBy +
           " nor replace it (Operation not permitted), and no run holds it: it was left by a "
           "run of its owner (user id 0), who or root may remove it"},
      {"another user's file a run holds", 65534, false, "file", true,
       "refused: " + leftBy +
           ", and a run (process %d) holds it: its owner (user id 0) may make "
           "it writable for all (chmod a+w), or run again when that run has "
           "ended"},
      {"a link", 0, false, "link", false, "taken"},
      {"a link in a sticky folder, another user's", 65534, true, "link", false,
       "refused: it is a symbolic link, which this user cannot replace (Operation not "
       "permitted): remove it"},
      {"a folder", 0, false, "folder", false,
       "refused: it is a folder, where a run keeps an empty file: remove it"},
      {"a FIFO", 0, false, "fifo", false,
       "refused: it is a pipe (FIFO), where a run keeps an empty file: remove it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    if (c.user != 0 && getuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.trace << ": the test does not run as root\n";
      continue;
    }
    qvtest::ScratchDir dir{"qvrunlock"};
    fs::permissions(dir.path,
                    fs::perms::all | (c.sticky ? fs::perms::sticky_bit : fs::perms::none));
    qvtest::writeFile("victim.txt", "kept");
    const std::string entry = c.entry;
    if (entry == "file") {
      close(open(".runlock", O_RDWR | O_CREAT, 0644));
      fs::permissions(".runlock", fs::perms(0644));
    } else if (entry == "link") {
      fs::create_symlink("victim.txt", ".runlock");
    } else if (entry == "folder") {
      fs::create_directory(".runlock");
    } else {
      ASSERT_EQ(mkfifo(".runlock", 0666), 0);
    }
    std::unique_ptr<Holder> holder;
    if (c.held) {
      holder = std::make_unique<Holder>("x", false);
      ASSERT_TRUE(holder->held);
    }
    std::string outcome = c.outcome;
    if (const std::size_t at = outcome.find("%d"); at != std::string::npos)
      outcome.replace(at, 2, std::to_string(holder->pid));
    if (c.outcome != "taken") {
      EXPECT_EQ(takeAs(c.user, "s", false), outcome);
      EXPECT_EQ(fs::symlink_status(".runlock").type(), entry == "file"   ? fs::file_type::regular
                                                       : entry == "link" ? fs::file_type::symlink
                                                       : entry == "folder"
                                                           ? fs::file_type::directory
                                                           : fs::file_type::fifo);
    } else {
      // Replaced by a file every user may write, which the next run of the case meets.
      Holder first("s", false, c.user);
      ASSERT_TRUE(first.held);
      EXPECT_EQ(fs::symlink_status(".runlock").type(), fs::file_type::regular);
      EXPECT_EQ(fs::status(".runlock").permissions(), fs::perms(0666));
      EXPECT_EQ(takeAs(c.user, "s", false), "refused by " + std::to_string(first.pid));
      EXPECT_EQ(takeAs(0, "s", true), "refused by " + std::to_string(first.pid));
    }
    EXPECT_EQ(qvtest::readFile("victim.txt"), "kept");
    EXPECT_FALSE(fs::exists(".runlock." + std::to_string(getpid()) + ".new"));
  }
}
