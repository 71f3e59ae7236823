// Runs the Myovolt program as a process: arguments as a vector (no shell), standard input from a
// file, standard output and standard error into files, and a time limit after which the process
// is ended by SIGALRM (a hang fails the test instead of stalling the suite).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace qvtest {

struct ProcessRun {
  std::string out, err; // standard output and standard error
  int exitCode = -1;    // when it exited
  int signal = 0;       // when a signal ended it (SIGALRM: the time limit)
};

// Runs program with args in the working directory dir; output files are kept in outDir. With
// addressBytes > 0 the process gets no more address space than that. With stdoutPath given,
// standard output goes there ("-": standard output is closed) and run.out stays empty. With
// user given (not 0) the program runs as that user (the test runs as root). With fileBytes > 0
// no file the program writes may grow past that size (as under a shell's "ulimit -f", SIGXFSZ
// left as it is), and standard error comes through a pipe.
inline ProcessRun runProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input, const std::string& dir,
                             const std::string& outDir, unsigned seconds = 300,
                             unsigned long long addressBytes = 0,
                             const std::string& stdoutPath = "", unsigned user = 0,
                             unsigned long long fileBytes = 0) {
  const std::string outFile = outDir + "/stdout.txt", errFile = outDir + "/stderr.txt";
  ProcessRun r;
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

// Every file and folder below dir (by its path relative to dir) with its bytes ("<folder>" for a
// folder), but those whose relative path is in skip.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& dir,
                                                         const std::set<std::string>& skip = {}) {
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    if (!skip.count(name))
      all[name] = e.is_directory() ? std::string("<folder>") : readFile(e.path());
  }
  return all;
}

} // namespace qvtest
