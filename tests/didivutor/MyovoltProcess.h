// Runs the Myovolt program as a process: arguments as a vector (no shell), standard input from a
// file, standard output and standard error into files, and a time limit after which the process
// is ended by SIGALRM (a hang fails the test instead of stalling the suite). A run, its outputs
// and a folder's contents show in a failure report by a bounded part (see Output).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace qvtest {

struct ProcessRun {
  Output out, err;       // standard output and standard error
  int exitCode = -1;     // when it exited
  int signal = 0;        // when a signal ended it (SIGALRM: the time limit)
  unsigned seconds = 0;  // the time limit it ran under
  long long peakKB = -1; // the address space it had mapped at its largest (when measured)
};

// A run in a failure report: how it ended, and the tails of standard error and standard output.
inline std::ostream& operator<<(std::ostream& os, const ProcessRun& run) {
  if (run.signal != 0)
    os << "ended by signal " << run.signal
       << (run.signal == SIGALRM ? " (the time limit of " + std::to_string(run.seconds) + " s)"
                                 : std::string());
  else
    os << "exit status " << run.exitCode;
  return os << "\nstandard error: " << run.err << "\nstandard output: " << run.out;
}

// Runs program with args in the working directory dir; output files are kept in outDir. With
// addressBytes > 0 the process gets no more address space than that. With stdoutPath given,
// standard output goes there ("-": standard output is closed) and run.out stays empty. With
// user given (not 0) the program runs as that user (the test runs as root). With fileBytes > 0
// no file the program writes may grow past that size (as under a shell's "ulimit -f", SIGXFSZ
// left as it is), and standard error comes through a pipe. With stderrPath given, standard error
// goes there (opened as a shell's "2>" does) and run.err is read from it. With measurePeak (not
// with fileBytes) the process is traced to its exit, where its VmPeak is read into run.peakKB.
inline ProcessRun runProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input, const std::string& dir,
                             const std::string& outDir, unsigned seconds = 300,
                             unsigned long long addressBytes = 0,
                             const std::string& stdoutPath = "", unsigned user = 0,
                             unsigned long long fileBytes = 0, const std::string& stderrPath = "",
                             bool measurePeak = false) {
  const std::string outFile = outDir + "/stdout.txt",
                    errFile = stderrPath.empty() ? outDir + "/stderr.txt" : stderrPath;
  ProcessRun r;
  r.seconds = seconds;
  int errPipe[2] = {-1, -1};
  if (fileBytes > 0 && pipe(errPipe) != 0)
    return r;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const std::string outPath = stdoutPath.empty() ? outFile : stdoutPath;
    const int out = outPath == "-" ? -2 : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out == -1 || err < 0 || chdir(dir.c_str()) != 0)
      _exit(126);
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
      _exit(125);
    dup2(in, 0);
    if (out >= 0)
      dup2(out, 1);
    else
      close(1);
    dup2(fileBytes > 0 ? errPipe[1] : err, 2);
    if (fileBytes > 0) {
      close(errPipe[0]);
      close(errPipe[1]);
      const rlimit limit{fileBytes, fileBytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A run stopped by an error exits with its objects alive: the leak check of the checking
    // build would otherwise add its report after the program's last line on standard error.
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    if (addressBytes > 0) {
      const rlimit limit{addressBytes, addressBytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    alarm(seconds);
    if (measurePeak && fileBytes == 0) {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      raise(SIGSTOP); // the parent sets its options before the program starts
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string piped;
  if (fileBytes > 0) {
    close(errPipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
      piped.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (measurePeak && fileBytes == 0) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
      int pass = 0; // a signal the program gets (its time limit, say) goes on to it
      if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        const std::string text = readFile("/proc/" + std::to_string(pid) + "/status");
        const std::size_t at = text.find("VmPeak:");
        if (at != std::string::npos)
          r.peakKB = std::atoll(text.c_str() + at + 7);
      } else if (WSTOPSIG(status) != SIGTRAP) {
        pass = WSTOPSIG(status);
      }
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    }
  }
  if (WIFEXITED(status))
    r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    r.signal = WTERMSIG(status);
  r.out = stdoutPath.empty() ? readFile(outFile) : std::string();
  r.err = fileBytes > 0 ? piped : readFile(errFile);
  return r;
}

// How often text occurs in s.
inline int occurrences(const std::string& s, const std::string& text) {
  int n = 0;
  for (std::size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + text.size()))
    ++n;
  return n;
}

// The last line of a text (without its line end).
inline std::string lastLine(const std::string& text) {
  const std::vector<std::string> all = lines(text);
  return all.empty() ? std::string() : all.back();
}

// The files and folders below a folder by their relative paths, with their bytes ("<folder>" for a
// folder). A failure report shows each by its size and a checksum of its bytes, not the bytes.
class FolderContents : public std::map<std::string, std::string> {};

// A checksum of bytes (64-bit FNV-1a): equal bytes, equal sums.
inline unsigned long long checksum(const std::string& bytes) {
  unsigned long long h = 14695981039346656037ull;
  for (const unsigned char c : bytes)
    h = (h ^ c) * 1099511628211ull;
  return h;
}

// An entry of a folder as a report shows it: its name and size and the checksum of its bytes.
inline std::string entryInReport(const std::string& name, const std::string& bytes) {
  if (bytes == "<folder>")
    return name + "/";
  char sum[20];
  std::snprintf(sum, sizeof sum, "%016llx", checksum(bytes));
  return name + " (" + std::to_string(bytes.size()) + " bytes, sum " + sum + ")";
}

// (how GoogleTest prints it in the report of a failed comparison: at most 64 entries)
inline void PrintTo(const FolderContents& all, std::ostream* os) {
  *os << all.size() << " entries {";
  int shown = 0;
  for (const auto& [name, bytes] : all) {
    if (++shown > 64) {
      *os << " ...";
      break;
    }
    *os << (shown > 1 ? ", " : " ") << entryInReport(name, bytes);
  }
  *os << " }";
}

// What differs between two contents of a folder: empty when nothing, else the count of entries
// made, removed or changed and the first 8 of them.
inline std::string folderChanges(const FolderContents& before, const FolderContents& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end())
      changed.push_back("removed " + entryInReport(name, bytes));
    else if (now->second != bytes)
      changed.push_back("changed " + entryInReport(name, bytes) + " to " +
                        entryInReport(name, now->second));
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name))
      changed.push_back("made " + entryInReport(name, bytes));
  if (changed.empty())
    return "";
  std::string text = std::to_string(changed.size()) +
                     (changed.size() == 1 ? " entry differs:" : " entries differ:");
  for (std::size_t i = 0; i < changed.size() && i < 8; ++i)
    text += (i ? "; " : " ") + changed[i];
  return text + (changed.size() > 8 ? "; ..." : "");
}

// Every file and folder below dir (by its path relative to dir) with its bytes ("<folder>" for a
// folder), but those whose relative path is in skip.
inline FolderContents folderContents(const std::filesystem::path& dir,
                                     const std::set<std::string>& skip = {}) {
  FolderContents all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    if (!skip.count(name))
      all[name] = e.is_directory() ? std::string("<folder>") : readFile(e.path());
  }
  return all;
}

} // namespace qvtest
