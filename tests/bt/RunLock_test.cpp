// The lock a run holds on its case: which second run it keeps out (the same case, the fixed
// names of its folder, a realization's name, or a whole case directory either way; never
// another name), by the same user and by another one (root runs the second as the user nobody),
// the lock's file that goes with the last run that holds it, and one that cannot serve as it is
// (another user's, a symbolic or hard link, a folder, a FIFO).
#include "bt/RunLock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Asks for the lock of a run in the open folder as a run does: the whole folder when whole,
// else what the run writes there (what: the case's name; "NAME*N" also the names of its N
// realizations; "NAME+fixed" also the fixed names; "+fixed" the fixed names alone).
bool ask(int folder, const std::string& what, bool whole, runlock::Outcome& out) {
  const std::size_t plus = what.find("+fixed"), star = what.find('*');
  const std::string caseName = what.substr(0, std::min(plus, star));
  if (!caseName.empty() && !runlock::take(folder, caseName, whole, out))
    return false;
  if (star != std::string::npos &&
      !runlock::takeRealizations(folder, caseName, std::stoi(what.substr(star + 1)), out))
    return false;
  return plus == std::string::npos || runlock::takeFixedNames(folder, out);
}

// What a run of the case gets when it asks for the lock in the present folder (as the user; see
// ask): "taken", "refused by PID", "refused by PID (the whole folder)", "refused by PID (the
// fixed names)", "refused by PID (NAME)" naming the files both would write (NAME of CASE: a
// realization of that run's case), or "refused: WHY".
std::string takeAs(unsigned user, const std::string& caseName, bool whole) {
  const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
    if (!becomeUser(user))
      return "skip: the test cannot run a child as another user";
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    runlock::Outcome out;
    if (ask(folder, caseName, whole, out))
      return out.why.empty() ? "taken" : "taken without a lock: " + out.why;
    if (!out.why.empty())
      return "refused: " + out.why;
    std::string met = out.holderCase;
    if (!out.holderRealizationOf.empty())
      met += " of " + out.holderRealizationOf;
    return "refused by " + std::to_string(out.holder) +
           (out.holderWhole        ? " (the whole folder)"
            : out.holderFixedNames ? " (the fixed names)"
            : !met.empty() && met != caseName.substr(0, caseName.find_first_of("+*"))
                ? " (" + met + ")"
                : "");
  });
  return outcome.exited && outcome.status == 0 ? outcome.out : "the child failed";
}

// A child process that takes the lock of a case in the present folder (as the user; see ask)
// and holds it until the test lets it go.
class Holder : public qvtest::HeldInChild {
public:
  Holder(const std::string& caseName, bool whole, unsigned user = 0)
      : qvtest::HeldInChild([&] {
          const int folder = open(".", O_RDONLY | O_DIRECTORY);
          runlock::Outcome out;
          const bool taken =
              becomeUser(user) && ask(folder, caseName, whole, out) && out.why.empty();
          close(folder);
          return taken;
        }) {}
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
      // The files every run writes under fixed names in its folder: one run at a time.
      {"another case writing the fixed names", "s+fixed", false, "t+fixed", false,
       " (the fixed names)"},
      {"the same case writing the fixed names", "s+fixed", false, "s+fixed", false, ""},
      {"a case whose fixed names go elsewhere", "s+fixed", false, "t", false, nullptr},
      {"fixed names beside such a case", "s", false, "t+fixed", false, nullptr},
      {"fixed names alone beside a case", "+fixed", false, "t", false, nullptr},
      {"fixed names in a case directory", "s", true, "+fixed", false, " (the whole folder)"},
      {"a case directory where the fixed names are written", "+fixed", false, "t", true, ""},
      // A case of multiple answers holds its realizations' names: both orders meet.
      {"a realization's name of a running case", "s*2", false, "s_m01", false, " (s_m01 of s)"},
      {"the last realization's name", "s*12", false, "s_m12", false, " (s_m12 of s)"},
      {"a running case named as a realization", "s_m02", false, "s*2", false, " (s_m02)"},
      {"the same case beside its realizations", "s*2", false, "s", false, ""},
      {"two cases of one name's realizations", "s*2", false, "s*3", false, ""},
      {"a number past the realizations", "s*2", false, "s_m03", false, nullptr},
      {"a name that only begins as a realization's", "s*2", false, "s_m01x", false, nullptr},
      {"another case's realizations", "s*2", false, "t*2", false, nullptr},
      {"a realization of a realization's name", "s_m01*2", false, "s_m01_m02", false,
       " (s_m01_m02 of s_m01)"},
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

TEST(RunLock, AnEntryFreedByOneNameAndTakenByAShorterOneRecordsThatNameAlone) {
  // The entry of "run1", freed at that run's end, is the first free one: "run" takes it (a run
  // of another case keeps the lock's file).
  qvtest::ScratchDir dir{"qvrunlock"};
  Holder other("s", false);
  Holder first("run1", false);
  ASSERT_TRUE(first.held);
  first.end();
  Holder shorter("run", false);
  ASSERT_TRUE(shorter.held);
  EXPECT_EQ(takeAs(0, "run", false), "refused by " + std::to_string(shorter.pid));
  EXPECT_EQ(takeAs(0, "run1", false), "taken");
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
  // A run whose file was removed meanwhile, and made anew by a later run, leaves the new one
  // (and its lock) at its end.
  Holder early("s", false);
  ASSERT_TRUE(early.held);
  fs::remove(".runlock");
  Holder later("t", false);
  ASSERT_TRUE(later.held);
  early.end();
  EXPECT_TRUE(fs::exists(".runlock"));
  EXPECT_EQ(takeAs(0, "t", false), "refused by " + std::to_string(later.pid));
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
      {"a hard link", 0, false, "hard link", false, "taken"},
      {"a hard link in a sticky folder, another user's", 65534, true, "hard link", false,
       "refused: it is a hard link (one of 2 names of a file), which this user cannot replace "
       "(Operation not permitted): remove it"},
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
    } else if (entry == "hard link") {
      fs::create_hard_link("victim.txt", ".runlock");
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
      EXPECT_EQ(fs::symlink_status(".runlock").type(),
                entry == "file" || entry == "hard link" ? fs::file_type::regular
                : entry == "link"                       ? fs::file_type::symlink
                : entry == "folder"                     ? fs::file_type::directory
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
    EXPECT_EQ(fs::hard_link_count("victim.txt"),
              entry == "hard link" && c.outcome != "taken" ? 2u : 1u);
    EXPECT_FALSE(fs::exists(".runlock." + std::to_string(getpid()) + ".new"));
  }
}

TEST(RunLock, TheFileAStandardStreamGoesToIsNoLock) {
  // "2> .runlock", "> .runlock": the run would write its entries into its own output, and remove
  // it at its end; refused, the file left as the stream wrote it.
  for (const int stream : {STDERR_FILENO, STDOUT_FILENO}) {
    qvtest::ScratchDir dir{"qvrunlock"};
    const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
      const int file = open(".runlock", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0 || dup2(file, stream) < 0 || write(stream, "said", 4) != 4)
        return "the stream could not be sent to the file";
      const int folder = open(".", O_RDONLY | O_DIRECTORY);
      runlock::Outcome out;
      return runlock::take(folder, "s", false, out) ? "taken" : "refused: " + out.why;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.out, std::string("refused: ") +
                               (stream == STDERR_FILENO ? "standard error" : "standard output") +
                               " goes to it, a file this run writes: send it to another file");
    EXPECT_EQ(qvtest::readFile(".runlock"), "said");
  }
}

TEST(RunLock, WhatAnEntryRecordsMeetsTheNamesItsRunWrites) {
  // asked: what the second run asks for; recorded: the entry another run holds; met: the files
  // both would write ("" when they do not meet) and, after "of", the case they are a realization
  // of.
  const struct {
    const char* asked;
    const char* recorded;
    std::string met;
  } cases[] = {
      {"s", "s", "s"},
      {"s", "t", ""},
      {"run", "run1", ""},
      {"s_m01", "s/2", "s_m01 of s"},
      // Only the names the loop gives: s_m01..s_m03 of three realizations, s_m01, s_m002..
      // s_m120 of 120; other spellings of their numbers are other files.
      {"s_m2", "s/2", ""},
      {"s_m0000001", "s/1", ""},
      {"s_m1", "s/3", ""},
      {"s_m001", "s/3", ""},
      {"s_m03", "s/3", "s_m03 of s"},
      {"s_m01", "s/120", "s_m01 of s"},
      {"s_m001", "s/120", ""},
      {"s_m002", "s/120", "s_m002 of s"},
      {"s_m02", "s/120", ""},
      {"s_m0002", "s/120", ""},
      {"s_m120", "s/120", "s_m120 of s"},
      {"s_m121", "s/120", ""},
      {"s_m00", "s/2", ""},
      {"s_m03", "s/2", ""},
      {"s_m", "s/2", ""},
      {"s_m1x", "s/2", ""},
      {"t_m01", "s/2", ""},
      {"s/2", "s_m02", "s_m02"},
      {"s/2", "s/3", "s_m01 of s"},
      {"s/2", "t/2", ""},
      // A text with a slash but no count after it meets no name.
      {"s_m01", "s/x", ""},
      {"s/x", "s/x", ""},
      {"s_m01", "s/0", ""},
      {"s", "s/0", ""},
      {"", "", ""},
      {"s_m01", "s/", ""},
      {"s_m1", "s/4294967296", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.asked) + " against " + c.recorded);
    runlock::Outcome out, back;
    const bool met = runlock::entriesMeet(c.asked, c.recorded, out);
    EXPECT_EQ(met ? out.holderCase +
                        (out.holderRealizationOf.empty() ? "" : " of " + out.holderRealizationOf)
                  : "",
              c.met);
    EXPECT_EQ(runlock::entriesMeet(c.recorded, c.asked, back), met);
  }
}
