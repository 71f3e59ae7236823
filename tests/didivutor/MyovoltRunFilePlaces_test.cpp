// Where the program's files go: a link in the place of a file the run writes is replaced by the
// run's own file (the file it names stays as it was), but for the dataset's files, which the run
// removes as it starts (a link there stops it before anything), a standard stream sent to a file of
// the run stops it before anything, and the standard shapes hand their region to the mesher through
// a folder of the run's own in the system's temporary folder, so that runs started side by side
// from one folder each mesh their own region and leave nothing behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MyovoltProcess.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using qvtest::ProcessRun;

// Runs the program (the build's, or another) in dir on the answers of the file input; standard
// output and standard error go to the files of outDir.
ProcessRun runIn(const fs::path& dir, const fs::path& input, const fs::path& outDir,
                 const std::vector<std::string>& args,
                 const std::string& program = std::string(QV_BINARY_DIR) + "/Myovolt") {
  return qvtest::runProcess(program, args, input.string(), dir.string(), outDir.string());
}

// Sets an environment variable for the life of the object.
class EnvFor {
public:
  EnvFor(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvFor() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvFor(const EnvFor&) = delete;
  EnvFor& operator=(const EnvFor&) = delete;

private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

} // namespace

TEST(MyovoltRunFilePlaces, ALinkInThePlaceOfARunFileIsReplaced) {
  // Each file the run writes, in turn, is a link to a file outside the run's folder, to a name
  // that is not there, or to a folder: the run writes its own file in the link's place, and what
  // the link names stays as it was (points.track, which runs append to, starts anew: the earlier
  // lines stay in the file the link named). The dataset's files are removed by their names as
  // the run starts, and a link there is no run's: the run stops before anything, naming it, and
  // the link stays.
  enum Target { file, none, folder };
  const struct {
    const char* name;
    Target target;
  } cases[] = {
      {".DIDIVUTION.simres", file},  {".DIDIVUTION.field", file},
      {".DIDIVUTION.grid", file},    {".DIDIVUTION.field_ix", file},
      {".DIDIVUTION.grid_ix", file}, {"points.track", file},
      {"lineplots", file},           {"DIDIVUTION.dat", file},
      {"DIDIVUTION.files", file},    {"DIDIVUTION.qv", file},
      {".menutree", file},           {"points.track", none},
      {".DIDIVUTION.simres", none},  {"points.track", folder},
      {".DIDIVUTION.grid", folder},
  };
  const std::string victimText = "0.1 1 2 3\nthe user's text\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.target == none     ? " (a dangling link)"
                                        : c.target == folder ? " (a link to a folder)"
                                                             : ""));
    qvtest::ScratchDir scratch{"qvmyovoltlinks"};
    const fs::path run = scratch.path / "run", victim = scratch.path / "victim";
    fs::create_directory(run);
    if (c.target == file)
      qvtest::writeFile(victim, victimText);
    if (c.target == folder) {
      fs::create_directory(victim);
      qvtest::writeFile(victim / "notes.txt", victimText);
    }
    fs::create_symlink("../victim", run / c.name);
    qvtest::writeFile(scratch.file("case.i"), "set time parameters = dt=0.1 t in [0,0.3]\n");
    const ProcessRun r = runIn(run, scratch.file("case.i"), scratch.path, {});
    const std::string name = c.name;
    const bool dataset = name.rfind(".DIDIVUTION.", 0) == 0;
    EXPECT_EQ(r.exitCode, dataset ? 1 : 0) << r;
    if (c.target == none) {
      EXPECT_FALSE(fs::exists(victim));
    } else if (c.target == folder) {
      EXPECT_EQ(qvtest::namesIn(victim), std::vector<std::string>{"notes.txt"});
      EXPECT_EQ(qvtest::readFile(victim / "notes.txt"), victimText);
    } else {
      EXPECT_EQ(qvtest::readFile(victim), victimText);
    }
    if (dataset) {
      EXPECT_NE(qvtest::lastLine(r.err).find("could not write \"" + name +
                                             "\" (it is a link, which no run makes there and the "
                                             "run neither removes nor writes through: "),
                std::string::npos)
          << r;
      EXPECT_TRUE(fs::is_symlink(run / c.name));
      EXPECT_EQ(qvtest::namesIn(run), std::vector<std::string>{name});
      continue;
    }
    EXPECT_FALSE(fs::is_symlink(run / c.name));
    ASSERT_TRUE(fs::is_regular_file(run / c.name));
    // (the cell model's result file stays empty; the track holds this run's three lines)
    const std::string text = qvtest::readFile(run / c.name);
    EXPECT_EQ(text.empty(), name == "DIDIVUTION.dat");
    if (name == "points.track") {
      EXPECT_EQ(qvtest::lines(text).size(), 3u) << text;
    }
  }
}

TEST(MyovoltRunFilePlaces, AStandardStreamSentToAFileOfThisRunStopsItBeforeAnything) {
  // "> run1/t.qv", "2> run1/lineplots", "> run1/points.track" with --casename t --casedir run1,
  // and "> t.qv" in a plain run's folder: the run would replace or mix what goes there, so it
  // stops before anything, naming the file, and the earlier run's files stay as they were.
  // Files of no run's name ("> run1/out.txt 2> run1/err.txt") take the run's output as before.
  // A file start-up writes (the log, the menu tree, the run lock's file) stops the run before it
  // reads an answer: its refused run is given an answer that would stop it otherwise.
  const struct {
    const char* out; // where standard output goes (in the scratch folder)
    const char* err; // where standard error goes ("": stderr.txt beside the run)
    bool caseDir;
    const char* refused; // the file named ("": the run goes ahead)
    const char* who;
    bool atStartUp; // refused before the answers are read
  } cases[] = {
      {"run1/t.qv", "", true, "t.qv", "standard output", true},
      {"run1/o.txt", "run1/.menutree", true, ".menutree", "standard error", true},
      {"run1/o.txt", "run1/lineplots", true, "lineplots", "standard error", false},
      {"run1/points.track", "", true, "points.track", "standard output", false},
      {"run1/.t.simres", "", true, ".t.simres", "standard output", false},
      {"t.qv", "", false, "t.qv", "standard output", true},
      {"run1/o.txt", "run1/.runlock", true, ".runlock", "standard error", true},
      {"o.txt", ".runlock", false, ".runlock", "standard error", true},
      {"run1/out.txt", "run1/err.txt", true, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("> ") + c.out + (*c.err ? std::string(" 2> ") + c.err : ""));
    qvtest::ScratchDir scratch{"qvmyovoltstreams"};
    const fs::path where = c.caseDir ? scratch.path / "run1" : scratch.path;
    std::vector<std::string> args = {"--casename", "t"};
    if (c.caseDir) {
      args.push_back("--casedir");
      args.push_back("run1");
    }
    const std::string answers = "set time parameters = dt=0.1 t in [0,0.3]\n";
    qvtest::writeFile(scratch.file("case.i"), answers);
    const std::string program = std::string(QV_BINARY_DIR) + "/Myovolt";
    const auto run = [&](const std::string& out, const std::string& err) {
      return qvtest::runProcess(program, args, scratch.file("case.i"), scratch.path.string(),
                                scratch.path.string(), 300, 0, out, 0, 0, err);
    };
    ASSERT_EQ(run("", "").exitCode, 0);
    if (c.atStartUp)
      qvtest::writeFile(scratch.file("case.i"), answers + "set theta = 2\n");
    const std::string out = (scratch.path / c.out).string(),
                      err = *c.err ? (scratch.path / c.err).string() : std::string();
    const std::set<std::string> streams = {"stdout.txt", "stderr.txt", "case.i", c.out, c.err};
    const qvtest::FolderContents before = qvtest::folderContents(scratch.path, streams);
    const qvtest::ProcessRun r = run(out, err);
    const qvtest::FolderContents after = qvtest::folderContents(scratch.path, streams);
    if (!*c.refused) {
      EXPECT_EQ(r.exitCode, 0) << r;
      EXPECT_EQ(qvtest::lines(qvtest::readFile(where / "points.track")).size(), 3u);
      EXPECT_NE(qvtest::occurrences(qvtest::readFile(out), "t=0.2"), 0);
      EXPECT_NE(qvtest::occurrences(r.err, "CPU seconds: cells"), 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.signal, 0) << r;
    EXPECT_EQ(r.exitCode, 1) << r;
    const std::string last = qvtest::lastLine(r.err);
    EXPECT_EQ(qvtest::occurrences(last, std::string("could not write \"") + c.refused + "\""), 1)
        << last;
    EXPECT_EQ(qvtest::occurrences(last, std::string(" (") + c.who +
                                            " goes to it, a file this run writes: send it to "
                                            "another file); the run is stopped (full report on "),
              1)
        << last;
    EXPECT_EQ(qvtest::folderChanges(before, after), "");
  }
}

TEST(MyovoltRunFilePlaces, StandardShapesStartedSideBySideMeshTheirOwnRegion) {
  // Two runs of a sweep started at once from one folder, with one case name and two case
  // directories (disks of radius 1 and 3): each meshes its own disk, as it does alone, and
  // neither leaves a file in the folder it started in or in the temporary folder; also when the
  // mesher fails. Both mesher routes, GeomPack's and Triangle's.
  const struct {
    const char* route;  // the argument of DISK(...)
    const char* mesher; // the program the route runs
  } routes[] = {{"Geompack", "TessDrive2D"}, {"triangle", "triangle"}};
  for (const auto& route : routes) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string(route.route) + (fails ? ", the mesher fails" : ""));
      qvtest::ScratchDir scratch{"qvmyovoltshapes"};
      const fs::path start = scratch.path / "start", temp = scratch.path / "tmp",
                     prog = scratch.path / "prog";
      for (const fs::path& f : {start, temp, prog / "tools"})
        fs::create_directories(f);
      // The program takes its helpers from the tools beside it first: a program beside a mesher
      // that fails (the build's program under another name; the other helpers from the path).
      std::string program = std::string(QV_BINARY_DIR) + "/Myovolt";
      if (fails) {
        fs::create_hard_link(program, prog / "Myovolt");
        program = (prog / "Myovolt").string();
        qvtest::writeFile(prog / "tools" / route.mesher, "#!/bin/sh\nexit 3\n");
        fs::permissions(prog / "tools" / route.mesher, fs::perms::owner_all);
      }
      const std::string path =
          std::string(QV_TOOLS_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
      const EnvFor pathFor("PATH", path), tmpFor("TMPDIR", temp.string());
      for (int radius : {1, 3})
        qvtest::writeFile(scratch.file(("r" + std::to_string(radius) + ".i").c_str()),
                          "set gridfile = P=PreproStdGeom | DISK(" + std::string(route.route) +
                              ") R=" + std::to_string(radius) +
                              " degrees=90 | e=ElmT3n2D nel=200 npts=41\n"
                              "set time parameters = dt=0.1 t in [0,0.1]\n");
      // Each run alone first, for the grids the disks give.
      const fs::path alone = scratch.path / "alone";
      fs::create_directory(alone);
      if (!fails)
        for (const char* dir : {"a", "b"}) {
          const fs::path input = scratch.file(dir == std::string("a") ? "r1.i" : "r3.i");
          ASSERT_EQ(runIn(alone, input, scratch.path,
                          {"--nomenudump", "--casename", "s", "--casedir", dir})
                        .exitCode,
                    0);
        }
      // Then both at once.
      std::vector<pid_t> children;
      for (const char* dir : {"a", "b"}) {
        const fs::path input = scratch.file(dir == std::string("a") ? "r1.i" : "r3.i");
        const fs::path out = scratch.path / (std::string("out-") + dir);
        fs::create_directory(out);
        const pid_t pid = fork();
        if (pid == 0)
          _exit(runIn(start, input, out, {"--nomenudump", "--casename", "s", "--casedir", dir},
                      program)
                    .exitCode);
        children.push_back(pid);
      }
      for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), fails ? 1 : 0);
      }
      // (a run whose mesher fails stops before it makes its case directory)
      const std::vector<std::string> made =
          fails ? std::vector<std::string>() : std::vector<std::string>({"a", "b"});
      EXPECT_EQ(qvtest::namesIn(start), made);
      EXPECT_TRUE(qvtest::namesIn(temp).empty());
      for (const char* dir : {"a", "b"}) {
        if (!fails) {
          EXPECT_TRUE(qvtest::sameBytes(qvtest::readFile(start / dir / ".s.grid"),
                                        qvtest::readFile(alone / dir / ".s.grid")))
              << dir;
        }
      }
    }
  }
}
