// Helpers shared by the test programs: whole files as bytes and the names in a folder, fixtures
// under the tests folder, what an object prints as text, long texts in failure reports (bounded), a
// scratch directory that is removed with its files, the flags of the file system of a file, s_o and
// standard output captured, a program command line, the standard reporters into memory, scoped
// settings of globals, and a function run in a child process under an address-space limit, and how
// much of an array is resident.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/RunSettings.h"
#include "bt/String.h"
#include "bt/initQuvera.h"

namespace qvtest {

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces the file with exactly these bytes.
inline void writeFile(const std::filesystem::path& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}

// Part k of n of a long table test: the rows i with i % n == k. A table whose rows take tens of
// seconds together runs as n tests, TEST_P of a fixture of qvtest::TableParts instantiated with
// qvtest::tableParts(n), which the checking tree's shards and the plain tree's processes share.
struct TablePart {
  int k;
  int n;
  bool holds(std::size_t row) const { return static_cast<int>(row % n) == k; }
};
inline void PrintTo(const TablePart& p, std::ostream* os) {
  *os << "part " << p.k + 1 << " of " << p.n;
}
using TableParts = testing::TestWithParam<TablePart>;
inline auto tableParts(int n) {
  std::vector<TablePart> parts;
  for (int k = 0; k < n; ++k)
    parts.push_back({k, n});
  return testing::ValuesIn(parts);
}

// A fixture file: folder is relative to the tests source folder (e.g. "templates/data").
inline std::string fixture(const std::string& folder, const std::string& name) {
  return readFile(std::string(QV_TEST_DATA_DIR) + "/" + folder + "/" + name);
}

#ifdef QV_TOOLS_DIR
// The stand-in tools of this build first on PATH while it lives.
class ToolsOnPath {
public:
  ToolsOnPath() : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (std::string(QV_TOOLS_DIR) + ":" + old).c_str(), 1);
  }
  ~ToolsOnPath() { setenv("PATH", old.c_str(), 1); }
  ToolsOnPath(const ToolsOnPath&) = delete;
  ToolsOnPath& operator=(const ToolsOnPath&) = delete;

private:
  std::string old;
};
#endif

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}

// A multiple menu answer of n alternatives: "{p0&p1&...&p<n-1>}" with p the prefix.
inline std::string alternatives(const char* prefix, int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i)
    s += (i ? "&" : "") + std::string(prefix) + std::to_string(i);
  return s + "}";
}

// What obj.print(os, args...) writes into an in-memory stream, as text.
template <class T, class... Args> std::string printed(T&& obj, Args&&... args) {
  Os os(String(""));
  std::forward<T>(obj).print(os, std::forward<Args>(args)...);
  return os.getString().c_str();
}

// What obj.unloadData(os, args...) writes (a field's value record), as text.
template <class T, class... Args> std::string unloaded(T&& obj, Args&&... args) {
  Os os(String(""));
  std::forward<T>(obj).unloadData(os, std::forward<Args>(args)...);
  return os.getString().c_str();
}

// What a writer puts into an in-memory stream, as text: written([&](Os& os) { os << v; }).
template <class Write> std::string written(Write&& write) {
  Os os(String(""));
  std::forward<Write>(write)(os);
  return os.getString().c_str();
}

// What os << v writes, as text.
template <class T> std::string streamed(const T& v) {
  return written([&](Os& os) { os << v; });
}

// What a failure report shows of a text that may be long: the text itself up to bytes, else its
// size and its last bytes (where a program's output says why it stopped).
inline std::string tail(const std::string& text, std::size_t bytes = 2048) {
  if (text.size() <= bytes)
    return text;
  return "[" + std::to_string(text.size()) + " bytes, the last " + std::to_string(bytes) + ":]\n" +
         text.substr(text.size() - bytes);
}

// A program's output held for the checks: a string that a failure report shows by its tail(),
// however much the program wrote (GoogleTest prints a whole string, and compares two texts of
// many lines at a cost in time and memory of the product of their line counts: a run that went on
// where it should have stopped made a report of many gigabytes).
class Output : public std::string {
public:
  Output() = default;
  explicit Output(std::string text) : std::string(std::move(text)) {}
  Output& operator=(std::string text) {
    std::string::operator=(std::move(text));
    return *this;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Output& text) {
  return os << tail(text);
}
// (how GoogleTest prints it in the report of a failed comparison)
inline void PrintTo(const Output& text, std::ostream* os) {
  *os << ::testing::PrintToString(tail(text));
}

} // namespace qvtest

// A text in quotes compared with an Output shows as that text in the report (GoogleTest shows a
// C string as its address unless the other side is a std::string).
template <> class testing::internal::FormatForComparison<const char*, qvtest::Output> {
public:
  static std::string Format(const char* value) { return ::testing::PrintToString(value); }
};
template <> class testing::internal::FormatForComparison<char*, qvtest::Output> {
public:
  static std::string Format(char* value) { return ::testing::PrintToString(value); }
};

namespace qvtest {

// Whether two byte strings (a file's, a program's output) are the same; when not, a report of
// bounded size: both sizes, the first byte that differs and a few bytes of each from there.
inline ::testing::AssertionResult sameBytes(const std::string& got, const std::string& expected) {
  if (got == expected)
    return ::testing::AssertionSuccess();
  const auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  const std::size_t at = std::size_t(differ.first - got.begin());
  const auto excerpt = [at](const std::string& s) {
    return ::testing::PrintToString(s.substr(std::min(at, s.size()), 40));
  };
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << expected.size() << " were expected; from byte " << at
         << " on: " << excerpt(got) << " where " << excerpt(expected) << " was expected";
}

// The names in the folder (links not followed), sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Everything under a folder (files and folders at any depth, links not followed), by its path
// within it, sorted.
inline std::vector<std::string> pathsUnder(const std::filesystem::path& folder) {
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    paths.push_back(e.path().lexically_relative(folder).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Adds and removes flags of the file system (FS_IMMUTABLE_FL, FS_APPEND_FL) of the file or
// folder p; "" when done, else why not (a file system or a user that may not set them).
inline std::string changeFileFlags(const std::filesystem::path& p, int add, int remove) {
  const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  std::string why;
  if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
    why = std::strerror(errno);
  flags = (flags | add) & ~remove;
  if (why.empty() && ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
    why = std::strerror(errno);
  if (fd >= 0)
    close(fd);
  return why;
}

// A fresh directory /tmp/<prefix>XXXXXX, removed with everything in it at the end. When enter
// is set it is the working directory while the object lives.
class ScratchDir {
public:
  explicit ScratchDir(const char* prefix = "qvtest", bool enter = true) : entered(enter) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    path = mkdtemp(pattern.data());
    if (entered) {
      old = std::filesystem::current_path();
      std::filesystem::current_path(path);
    }
  }
  ~ScratchDir() {
    if (entered)
      std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // The full name of a file in the directory.
  std::string file(const char* name) const { return (path / name).string(); }

  std::filesystem::path path, old;

  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

private:
  bool entered;
};

// Sends s_o into memory while it lives.
struct CaptureStdout {
  CaptureStdout() { s_o.rebind(String("")); }
  ~CaptureStdout() { s_o.rebind(std::cout); }
  std::string text() const { return s_o.getString().c_str(); }
};

// Sends the process's standard output (file descriptor 1, what printf writes) into a scratch
// file while it lives; text() gives what was written so far.
class CaptureProcessStdout {
public:
  CaptureProcessStdout() {
    std::fflush(stdout);
    std::cout.flush();
    char name[] = "/tmp/qvstdoutXXXXXX";
    fd = mkstemp(name);
    file = name;
    saved = dup(1);
    dup2(fd, 1);
  }
  ~CaptureProcessStdout() {
    restore();
    std::filesystem::remove(file);
  }
  std::string text() {
    restore();
    return readFile(file);
  }

  CaptureProcessStdout(const CaptureProcessStdout&) = delete;
  CaptureProcessStdout& operator=(const CaptureProcessStdout&) = delete;

private:
  void restore() {
    if (saved < 0)
      return;
    std::fflush(stdout);
    std::cout.flush();
    dup2(saved, 1);
    close(saved);
    close(fd);
    saved = -1;
  }
  int fd = -1, saved = -1;
  std::string file;
};

// A program command line stored as the run's arguments (cl_argc, cl_argv) while it lives.
class CommandLine {
public:
  explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
    for (auto& w : words_)
      ptrs_.push_back(w.data());
    ptrs_.push_back(nullptr);
    saved_argc_ = cl_argc;
    saved_argv_ = cl_argv;
    cl_argc = static_cast<int>(words_.size());
    cl_argv = ptrs_.data();
  }
  ~CommandLine() {
    cl_argc = saved_argc_;
    cl_argv = saved_argv_;
  }
  int argc() const { return static_cast<int>(words_.size()); }
  const char* const* argv() const { return ptrs_.data(); }

  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

private:
  std::vector<std::string> words_;
  std::vector<char*> ptrs_;
  int saved_argc_;
  char** saved_argv_;
};

// The standard reporters, writing into memory and answering their prompts from a text, while it
// lives: how a test states that it expects reports and checks their exact bytes. Restores the
// reporters and report_io it found.
class StandardReporters {
public:
  explicit StandardReporters(const char* input = "\n")
      : saved_fn{errorFPcf, fatalerrorFPcf, warningFPcf, usageFPcf}, saved_io(report_io) {
    out_().clear();
    in_() = input;
    setErrorMessageOnStdout();
    report_io = ReportIO{[](const char* t, std::size_t n) { out_().append(t, n); }, [] {},
                         [] {
                           const char*& in = in_();
                           return *in ? int(static_cast<unsigned char>(*in++)) : EOF;
                         }};
  }
  ~StandardReporters() {
    errorFPcf = saved_fn[0];
    fatalerrorFPcf = saved_fn[1];
    warningFPcf = saved_fn[2];
    usageFPcf = saved_fn[3];
    report_io = saved_io;
  }
  // What the reporters wrote so far.
  const std::string& text() const { return out_(); }

  StandardReporters(const StandardReporters&) = delete;
  StandardReporters& operator=(const StandardReporters&) = delete;

private:
  static std::string& out_() {
    static std::string s;
    return s;
  }
  static const char*& in_() {
    static const char* s = "";
    return s;
  }
  ReporterFn saved_fn[4];
  ReportIO saved_io;
};

// Sets a global to a value while it lives and puts the old value back at the end, also when an
// ASSERT leaves the test early.
template <class T> class SetForScope {
public:
  SetForScope(T& var, const T& value) : ref(var), old(var) { ref = value; }
  ~SetForScope() { ref = old; }
  SetForScope(const SetForScope&) = delete;
  SetForScope& operator=(const SetForScope&) = delete;

private:
  T& ref;
  T old;
};

// The later library revision on (or off) while it lives.
class LaterRevisionForScope {
public:
  explicit LaterRevisionForScope(bool on) : old(laterRevision()) { setLaterRevision(on); }
  ~LaterRevisionForScope() { setLaterRevision(old); }
  LaterRevisionForScope(const LaterRevisionForScope&) = delete;
  LaterRevisionForScope& operator=(const LaterRevisionForScope&) = delete;

private:
  bool old;
};

// How a child process of inChild ended, and the text it sent back.
struct ChildOutcome {
  bool exited = false; // it ended by exiting, not by a signal
  int status = -1;     // its exit status (0: the whole text was sent), or the signal
  std::string out;
};

// Reads what the child pid writes to fd until it closes it, then waits for the child: its text,
// and how it ended, into outcome.
inline void collectChild(int fd, pid_t pid, ChildOutcome& outcome) {
  char buf[4096];
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;)
    outcome.out.append(buf, std::size_t(got));
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
}

// Runs body() in a forked child and returns the text body returns, sent back through a pipe:
// for what may end a process (a signal, an address-space limit) without ending the test.
template <class Body> ChildOutcome inChild(Body&& body) {
  ChildOutcome outcome;
  int fds[2];
  if (pipe(fds) != 0)
    return outcome;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string text = std::forward<Body>(body)();
    const ssize_t sent = write(fds[1], text.data(), text.size());
    _exit(sent == ssize_t(text.size()) ? 0 : 2);
  }
  close(fds[1]);
  collectChild(fds[0], pid, outcome);
  return outcome;
}

// Whether this process is the fresh one of inFreshProcess. In the first process the calling test
// is run again in a fresh process of this test program (that test alone, its standard output and
// error sent back in outcome, status 0 when it passed) and false is returned; in the fresh one,
// true: the test goes on there. For a measure that what earlier tests of a process allocated and
// freed would change (a peak of the address space, say).
inline bool inFreshProcess(ChildOutcome& outcome) {
  const char* const mark = "QV_TEST_FRESH_PROCESS";
  if (std::getenv(mark))
    return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    setenv(mark, "1", 1);
    execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  collectChild(fds[0], pid, outcome);
  return false;
}

// A forked child that runs take() (what it holds, such as a run's lock: true when taken) and
// holds it until the test lets it go (it then ends through exit, as a run does): a run held at
// a known point, without a sleep.
class HeldInChild {
public:
  template <class Take> explicit HeldInChild(Take&& take) {
    int taken[2], release[2];
    if (pipe2(taken, O_CLOEXEC) != 0)
      return;
    if (pipe2(release, O_CLOEXEC) != 0) {
      close(taken[0]);
      close(taken[1]);
      return;
    }
    pid = fork();
    if (pid == 0) {
      close(taken[0]);
      close(release[1]);
      const char got = std::forward<Take>(take)() ? 'y' : 'n';
      char end = 0;
      if (write(taken[1], &got, 1) != 1 || read(release[0], &end, 1) < 0)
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
  ~HeldInChild() { end(); }
  HeldInChild(const HeldInChild&) = delete;
  HeldInChild& operator=(const HeldInChild&) = delete;
  // Lets the child go and waits for its end.
  void end() {
    if (letGo < 0)
      return;
    // (a byte: a child forked later holds a copy of this pipe's end too)
    const char go = 'g';
    if (write(letGo, &go, 1) != 1)
      ADD_FAILURE() << "the held child could not be let go";
    close(letGo);
    letGo = -1;
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
  bool held = false; // take() returned true

private:
  int letGo = -1;
};

// A size of /proc/self/status in bytes (field "VmSize:", "VmPeak:", ...).
inline std::size_t statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::size_t kb = 0;
  for (std::string word; status >> word;)
    if (word == field)
      status >> kb;
  return kb << 10;
}

// The address space this process has mapped now, in bytes (VmSize of /proc/self/status).
inline std::size_t mappedBytes() {
  return statusBytes("VmSize:");
}

// The most address space this process has mapped at once (VmPeak; a forked child's starts at
// what it mapped when it was forked).
inline std::size_t peakMappedBytes() {
  return statusBytes("VmPeak:");
}

// How many pages of [p, p + bytes) are not resident in memory (never written: no swap is used).
inline std::size_t pagesNotResident(const void* p, std::size_t bytes) {
  const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p) / page * page;
  const std::size_t n = (reinterpret_cast<std::uintptr_t>(p) + bytes - first + page - 1) / page;
  std::vector<unsigned char> resident(n);
  if (mincore(reinterpret_cast<void*>(first), n * page, resident.data()) != 0) {
    ADD_FAILURE() << "mincore: " << std::strerror(errno);
    return n;
  }
  return std::size_t(std::count_if(resident.begin(), resident.end(),
                                   [](unsigned char r) { return (r & 1) == 0; }));
}

// Limits this process's address space to bytes (both the soft and the hard limit).
inline void limitAddressSpace(std::size_t bytes) {
  const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
  setrlimit(RLIMIT_AS, &limit);
}

} // namespace qvtest
