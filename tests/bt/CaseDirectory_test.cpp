// The case directory's checks by the file system: names in a folder still to be made, the
// folder no run made, the entries the emptying leaves (the files standard output and standard
// error write to, and those the reader of a piped one writes to), links through which an input
// is read, and mount points on an overlay and without a mount table (in a mount namespace of a
// child's own, skipped where none can be made).
#include "bt/CaseDirectory.h"
#include "bt/RunInputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "FullDevice.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The obstacle to emptying the folder dir (why, and "refused: " before it when it is refused).
std::string obstacleOf(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return std::string("cannot open ") + dir;
  const casedirectory::Obstacle o = casedirectory::findObstacle(fd, dir);
  close(fd);
  return (o.refused ? "refused: " : "") + o.why;
}

// A case folder an earlier run made (its menu tree), with the entries given ("x/": a folder).
void makeRunsFolder(const fs::path& dir, const std::vector<std::string>& entries) {
  fs::create_directories(dir);
  qvtest::writeFile(dir / ".menutree", "menu");
  for (const std::string& e : entries)
    if (e.back() == '/')
      fs::create_directories(dir / e);
    else
      qvtest::writeFile(dir / e, "an earlier file");
}

// What a child reports when it skips (its reason), as the suite shows a skipped case.
bool skipped(const qvtest::ChildOutcome& outcome, const char* trace) {
  if (outcome.out.rfind("skip: ", 0) != 0)
    return false;
  std::cout << "[ SKIPPED  ] " << trace << ": " << outcome.out.substr(6) << "\n";
  return true;
}

} // namespace

TEST(CaseDirectory, ANameInAFolderStillToBeMadeIsFoundThroughTheNearestFolderThatIsThere) {
  // "new/.." is the present folder once new is made, as the system goes through the names; a
  // link on the way is followed and ".." after it is the folder above its target.
  qvtest::ScratchDir dir;
  fs::create_directories("a/b");
  fs::create_directory("runs");
  fs::create_directory_symlink("a/b", "lnk");
  const std::string here = dir.path.filename().string();
  const struct {
    std::string a, b;
    bool same;
  } folders[] = {
      {"new/..", ".", true},
      {"new/../x", "x", true},
      {"new/../x", "new/x", false},
      {"a/new/..", "a", true},
      {"lnk/new/..", "a/b", true},
      {"lnk/..", "a", true},
      {"new1/new2/../..", ".", true},
      {"new/x/..", "new", true},
      {"new", "new/", true},
      {"new/..", "new", false},
      {"../" + here + "/new/..", ".", true},
      {"runs/r1/..", "runs", true},
      {"new/../../" + here, ".", true},
      {"a/../new", "new", true},
  };
  for (const auto& f : folders)
    EXPECT_EQ(casedirectory::sameFolder(f.a, f.b), f.same) << f.a << " and " << f.b;
  // The files of a run whose case name leads out of a case directory still to be made, or there.
  const std::string top = fs::canonical(dir.path).string();
  const struct {
    const char* name;
    const char* dirToEnter;
    std::string why;
  } files[] = {
      {"../s.files", "run1", ""},
      {"s.files", "run1", ""},
      {"../s.files", "runs/r1", ""},
      {"../../s.files", "runs/r1", ""},
      {"../run1/s.files", "run1", ""},
      {"sub/s.files", "run1",
       "the folder " + top +
           "/run1/sub is not there: the case directory \"run1\" is emptied before the run writes "
           "into it"},
      {"../run1/sub/s.files", "run1",
       "the folder " + top +
           "/run1/sub is not there: the case directory \"run1\" is emptied before the run writes "
           "into it"},
      {"../nodir/s.files", "run1",
       "the folder " + top + "/nodir takes no new files: No such file or directory"},
  };
  for (const bool there : {false, true}) {
    if (there) {
      makeRunsFolder("run1", {"sub/"});
      makeRunsFolder("runs/r1", {});
    }
    for (const auto& f : files)
      EXPECT_EQ(casedirectory::whyRunCannotWrite(f.name, true, f.dirToEnter), f.why)
          << f.name << " with the case directory " << f.dirToEnter << (there ? " there" : " new");
  }
}

TEST(CaseDirectory, AFolderIsEmptiedOnlyWhenItIsEmptyOrAnEarlierRunMadeIt) {
  // A run's folder is known by what every run leaves there, runs made before the check
  // included: its menu tree, its file list with its log, its dataset, the track file, the lock.
  qvtest::ScratchDir dir;
  const std::string foreign = " and no earlier run made it (remove its entries or choose another "
                              "folder)";
  const struct {
    std::vector<std::string> entries; // "x/": a folder
    std::string why;
  } cases[] = {
      {{}, ""},
      {{".menutree"}, ""},
      {{"s.files", "s.qv", "notes.txt"}, ""},
      {{".s.simres", "x"}, ""},
      {{"points.track"}, ""},
      {{".runlock"}, ""},
      {{"s.files"}, "it holds \"d/s.files\"" + foreign},
      {{"s.qv", "t.files"}, "it holds \"d/s.qv\"" + foreign},
      {{"chapter1.tex", "figs/"}, "it holds \"d/chapter1.tex\"" + foreign},
      {{"figs/", "zz"}, "it holds \"d/figs\"" + foreign},
      {{".menutree/"}, "it holds \"d/.menutree\"" + foreign},
  };
  EXPECT_EQ(casedirectory::whyNoRunsFolder("d"), "");
  for (const auto& c : cases) {
    fs::remove_all("d");
    fs::create_directory("d");
    std::string shown;
    for (const std::string& e : c.entries) {
      shown += e + " ";
      if (e.back() == '/')
        fs::create_directory("d/" + e);
      else
        qvtest::writeFile("d/" + e, "x");
    }
    EXPECT_EQ(casedirectory::whyNoRunsFolder("d"), c.why) << shown;
    EXPECT_EQ(obstacleOf("d"), c.why.empty() ? "" : "refused: " + c.why) << shown;
  }
}

TEST(CaseDirectory, TheFilesStandardOutputAndStandardErrorWriteToStayWhenTheFolderIsEmptied) {
  // A shell opens "> run1/out.txt 2> run1/logs/err.txt" before the run starts: those entries
  // (and the folder that holds one) stay, and the run writes on into them. A folder holding
  // nothing else counts as empty.
  qvtest::ScratchDir dir;
  makeRunsFolder("run1", {"old/", "old/x.txt", "logs/", "logs/old.txt", "points.track"});
  fs::create_directory("fresh");
  const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
    const int out = open("run1/out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("run1/logs/err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int freshOut = open("fresh/out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || freshOut < 0 || write(out, "before ", 7) != 7)
      return "the files could not be made";
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::string text = obstacleOf("run1") + "|";
    const int fd = open("run1", O_RDONLY | O_DIRECTORY);
    std::string why;
    text += casedirectory::emptyEntries(fd, why) ? "emptied|" : "not emptied: " + why + "|";
    close(fd);
    if (write(STDOUT_FILENO, "after", 5) != 5)
      return "the run could not write on";
    dup2(freshOut, STDOUT_FILENO);
    return text + casedirectory::whyNoRunsFolder("fresh");
  });
  ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
  EXPECT_EQ(outcome.out, "|emptied|");
  EXPECT_EQ(qvtest::pathsUnder("run1"),
            (std::vector<std::string>{"logs", "logs/err.txt", "out.txt"}));
  EXPECT_EQ(qvtest::readFile("run1/out.txt"), "before after");
}

TEST(CaseDirectory, TheFilesTheReaderOfAPipedStandardOutputOrErrorWritesToStay) {
  // "| tee run1/logs/log.txt" (or "2>&1 |"): the shell starts tee, which makes its file, before
  // the run empties run1. The files a process reading the run's standard output or standard
  // error as its standard input holds open for writing stay (and the folder that holds one), and
  // the reader writes the run's whole text into them; a file it only reads goes with the rest.
  qvtest::ScratchDir dir;
  for (const int piped : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(piped == STDOUT_FILENO ? "standard output piped" : "standard error piped");
    fs::remove_all("run1");
    makeRunsFolder("run1", {"old/", "old/x.txt", "logs/", "logs/old.txt", "input.txt"});
    const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
      int run[2], ready[2];
      if (pipe(run) != 0 || pipe(ready) != 0)
        return "no pipes";
      const pid_t reader = fork();
      if (reader == 0) {
        dup2(run[0], STDIN_FILENO);
        close(run[0]);
        close(run[1]);
        close(ready[0]);
        const int log = open("run1/logs/log.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int input = open("run1/input.txt", O_RDONLY);
        if (log < 0 || input < 0 || write(ready[1], "r", 1) != 1)
          _exit(1);
        close(ready[1]);
        char text[64];
        for (ssize_t n; (n = read(STDIN_FILENO, text, sizeof text)) > 0;)
          if (write(log, text, std::size_t(n)) != n)
            _exit(1);
        _exit(0);
      }
      close(run[0]);
      close(ready[1]);
      char started = 0;
      if (read(ready[0], &started, 1) != 1)
        return "the reader did not start";
      close(ready[0]);
      dup2(run[1], piped);
      close(run[1]);
      std::string text = obstacleOf("run1") + "|";
      const int fd = open("run1", O_RDONLY | O_DIRECTORY);
      std::string why;
      text += casedirectory::emptyEntries(fd, why) ? "emptied|" : "not emptied: " + why + "|";
      close(fd);
      if (write(piped, "the run's text", 14) != 14)
        return "the run could not write on";
      const int none = open("/dev/null", O_WRONLY);
      dup2(none, piped); // the reader sees the end of the pipe
      int status = -1;
      waitpid(reader, &status, 0);
      return text + (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "read" : "reader failed");
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
    EXPECT_EQ(outcome.out, "|emptied|read");
    EXPECT_EQ(qvtest::pathsUnder("run1"), (std::vector<std::string>{"logs", "logs/log.txt"}));
    EXPECT_EQ(qvtest::readFile("run1/logs/log.txt"), "the run's text");
  }
}

TEST(CaseDirectory, ALinkInTheFolderThroughWhichAnInputIsReadIsAnInput) {
  // An input is known by the file it opens (links followed), and every link on its way counts:
  // the folder that holds one is refused, before anything is removed.
  qvtest::ScratchDir dir;
  qvtest::writeFile("g.grid", "a grid");
  fs::create_directory("inputs");
  qvtest::writeFile("inputs/stim.txt", "0");
  const struct {
    const char* trace;
    std::function<void()> plant;
    const char* input; // the name the run was given
    const char* what;
    std::string why;
  } cases[] = {
      {"a link to the input", [] { fs::create_symlink("../g.grid", "run1/g.grid"); }, "run1/g.grid",
       "the grid file of the run",
       "refused: it holds \"run1/g.grid\", a link through which the run reads the grid file of "
       "the run"},
      {"a link to the folder of the input",
       [] { fs::create_directory_symlink("../inputs", "run1/in"); }, "run1/in/stim.txt",
       "the stimulus file of \"Cells ICfile\"",
       "refused: it holds \"run1/in\", a link through which the run reads the stimulus file of "
       "\"Cells ICfile\" (run1/in/stim.txt)"},
      {"a link on the way of a link outside",
       [] {
         fs::create_directory("run1/deep");
         fs::create_symlink("../../g.grid", "run1/deep/l2");
         fs::create_symlink("run1/deep/l2", "l1");
       },
       "l1", "the grid file of the run",
       "refused: it holds \"run1/deep/l2\", a link through which the run reads the grid file of "
       "the run (l1)"},
      {"a link to an input the run reads by its own name",
       [] { fs::create_symlink("../g.grid", "run1/g.grid"); }, "g.grid", "the grid file of the run",
       ""},
      {"the input itself", [] { fs::copy_file("g.grid", "run1/g.grid"); }, "run1/g.grid",
       "the grid file of the run", "refused: it holds \"run1/g.grid\", the grid file of the run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    fs::remove_all("run1");
    fs::remove("l1");
    makeRunsFolder("run1", {"s.dat"});
    c.plant();
    runinputs::clear();
    runinputs::note(c.input, c.what);
    const auto before = qvtest::pathsUnder("run1");
    EXPECT_EQ(obstacleOf("run1"), c.why);
    EXPECT_EQ(qvtest::pathsUnder("run1"), before);
  }
  runinputs::clear();
}

TEST(CaseDirectory, MountPointsOnAnOverlayAndWithoutAMountTable) {
  // On an overlay whose layers lie on two file systems a file reports its layer's device: only
  // what the mount table lists (or a folder of another device) is a mount point, so an earlier
  // run's folder is emptied. Where the mount table cannot be read (no /proc), a folder in the
  // case directory may be a mount point: the folder is refused, naming the reason; one that
  // holds only files is emptied.
  qvtest::ScratchDir dir;
  const std::string noTable = "\"run1/shared\" may be a mount point: the mount table "
                              "/proc/self/mountinfo cannot be read (No such file or directory)";
  const struct {
    const char* trace;
    bool overlay;      // the case folder lies on an overlay of two tmpfs layers
    bool fileMount;    // a file of the case folder has another file bound on it
    bool hideTable;    // /proc is hidden under a tmpfs
    bool folderInside; // the case folder holds the folder "shared"
    bool bindShared;   // the folder outside is bound on it
    std::string why;
  } cases[] = {
      {"an earlier run on an overlay", true, false, false, true, false, ""},
      {"a file mounted on an overlay", true, true, false, false, false,
       "\"run1/s.qv\" cannot be removed: Device or resource busy (it is a mount point)"},
      {"a bind mount without a mount table", false, false, true, true, true, noTable},
      {"a plain folder without a mount table", false, false, true, true, false, noTable},
      {"files only without a mount table", false, false, true, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
      if (const std::string why = qvtest::ownMountNamespace(); !why.empty())
        return "skip: " + why;
      fs::path top = dir.path;
      if (c.overlay) {
        for (const char* f : {"l", "u", "m"})
          fs::create_directory(top / f);
        if (mount("lower", (top / "l").c_str(), "tmpfs", 0, nullptr) != 0 ||
            mount("upper", (top / "u").c_str(), "tmpfs", 0, nullptr) != 0)
          return std::string("skip: no tmpfs (") + std::strerror(errno) + ")";
        fs::create_directories(top / "u/up");
        fs::create_directories(top / "u/work");
        const std::string options = "lowerdir=" + (top / "l").string() +
                                    ",upperdir=" + (top / "u/up").string() +
                                    ",workdir=" + (top / "u/work").string();
        if (mount("overlay", (top / "m").c_str(), "overlay", 0, options.c_str()) != 0)
          return std::string("skip: no overlay mount (") + std::strerror(errno) + ")";
        top /= "m";
      }
      const fs::path run1 = top / "run1";
      fs::remove_all(run1);
      makeRunsFolder(run1, {"s.files", "s.qv", "s.dat"});
      fs::create_directories(top / "data");
      qvtest::writeFile(top / "data/keep.txt", "outside");
      if (c.folderInside) {
        fs::create_directory(run1 / "shared");
        qvtest::writeFile(run1 / "shared/x.txt", "inside");
        if (c.bindShared && mount((top / "data").c_str(), (run1 / "shared").c_str(), nullptr,
                                  MS_BIND, nullptr) != 0)
          return std::string("skip: no bind mount (") + std::strerror(errno) + ")";
      }
      if (c.fileMount && mount((top / "data/keep.txt").c_str(), (run1 / "s.qv").c_str(), nullptr,
                               MS_BIND, nullptr) != 0)
        return std::string("skip: no bind mount of a file (") + std::strerror(errno) + ")";
      if (c.hideTable && mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        return std::string("skip: /proc cannot be hidden (") + std::strerror(errno) + ")";
      fs::current_path(top);
      const std::string why = obstacleOf("run1");
      if (why != c.why)
        return "obstacle: " + why;
      std::string emptied;
      if (why.empty()) {
        const int fd = open(run1.c_str(), O_RDONLY | O_DIRECTORY);
        std::string failed;
        emptied = casedirectory::emptyEntries(fd, failed) ? "" : " not emptied: " + failed;
        close(fd);
        emptied += fs::is_empty(run1) ? "" : " left entries";
      }
      return "ok" + emptied + (qvtest::readFile(top / "data/keep.txt") == "outside" ? "" : " lost");
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
    if (skipped(outcome, c.trace))
      continue;
    EXPECT_EQ(outcome.out, "ok");
  }
}
