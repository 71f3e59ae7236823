/*
 * Wraps system calls, the C++ filesystem library and the shell behind one set of operations for
 * files, processes, environment and memory. Shell commands pass through execute, which runs them
 * at once or, when nounix is set and force is off, appends them to a script named after
 * casename_orig. File operations work directly and hand their result to outcome, which words a
 * failure as the matching shell command. Program lookup goes from getCurrProgData through
 * get_from_path to expand_path and needs cl_argc and cl_argv set first. The memory cap is
 * process-wide state shared by capBytesAvailable and bytesAvailable.
 */
#include "bt/OpSysUtil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"

namespace fs = std::filesystem;

// Inside single quotes the shell gives no character a special meaning except the closing quote. A
// quote in the word therefore closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. An empty or null text yields '', which still counts as one argument.
String shellQuote(const String& word) {
  std::string quoted = "'";
  for (const char* p = word.c_str(); p && *p; ++p) {
    if (*p == '\'')
      quoted += "'\\''";
    else
      quoted += *p;
  }
  quoted += "'";
  return String(quoted.c_str());
}

namespace {

String q(const String& word) {
  return shellQuote(word);
}

// A file name as a program argument: quoted, and never taken for an option.
String fileArgument(const String& name) {
  // Quoting alone does not help here, since the called program sees the word without its quotes.
  // "-f" is therefore passed as './-f', which names the same file.
  if (name.firstchar() == '-')
    return shellQuote(String("./") + name);
  return shellQuote(name);
}

// The report of a command that ran and failed.
void reportFailure(const String& command) {
  warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)", command.c_str());
}

// Appends a deferred command and an empty line to "<case>.unix".
void deferCommand(const String& command) {
  const String script = aform("%s.unix", casename_orig.c_str());
  // O_APPEND puts each write at the current end of the script, so commands deferred earlier are
  // kept in order.
  const int fd = ::open(script.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
  if (fd < 0) {
    errorFP("OpSysUtil::execute", "cannot append to the script \"%s\"", script.c_str());
    return;
  }
  const std::string text = std::string(command.c_str()) + "\n\n";
  const char* p = text.data();
  size_t left = text.size();
  // write may take only part of the text, so the loop goes on from the first byte not yet written.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0)
      break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
}

// The outcome of a direct file operation: reported like the shell command it stands for.
bool outcome(bool succeeded, const String& command) {
  // Passes the result through unchanged, so callers can report and return in one statement.
  if (!succeeded)
    reportFailure(command);
  return succeeded;
}

// Renames (or moves across file systems) like "mv -f": into a directory when to is one.
bool moveEntry(const fs::path& from, fs::path to) {
  std::error_code ec;
  // rename cannot replace a directory with a file, so a file moved onto a directory gets its own
  // name added: moving a.txt to out gives out/a.txt. A directory as source keeps the target as
  // given.
  if (fs::is_directory(to, ec) && !fs::is_directory(from, ec))
    to /= from.filename();
  fs::rename(from, to, ec);
  if (!ec)
    return true;
  // Only a move between file systems falls back to copying. Other errors, such as a missing
  // source, end here with nothing copied.
  if (ec != std::errc::cross_device_link)
    return false;
  fs::copy(from, to,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing |
               fs::copy_options::copy_symlinks,
           ec);
  if (ec)
    return false;
  // The source goes only after the whole copy succeeded, so a failed copy never costs the
  // original.
  fs::remove_all(from, ec);
  return !ec;
}

bool appendContents(const String& from, const String& to) {
  // The target is opened first, as the shell does for ">>", so it is created even when the source
  // turns out to be unreadable.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
  if (out < 0)
    return false;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  bool good = in >= 0;
  char buffer[65536];
  while (good) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0) {
      good = false;
      break;
    }
    // Writes out the whole block before the next read; done counts the bytes a partial write
    // already took.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) {
        good = false;
        break;
      }
      done += w;
    }
  }
  if (in >= 0)
    ::close(in);
  ::close(out);
  return good;
}

} // namespace

// Without force, the first word of the command is checked and a hint names the method to prefer,
// but the command still goes ahead. Forced calls skip both the hints and the deferral.
int OpSysUtil::execute(const String& command, bool force, bool quiet, bool background) {
  const char* text = command.c_str() ? command.c_str() : "";
  if (!force) {
    const char* blank = std::strchr(text, ' ');
    const std::string first = blank ? std::string(text, blank) : std::string(text);
    const String location = aform("OpSysUtil::execute (%s)", text);
    const char* where = location.c_str();
    if (first == "rm")
      errorFP(where, "Make more portable code: use OpSysUtil::removeFile instead!");
    else if (first == "mkdir")
      errorFP(where, "Make more portable code: use OpSysUtil::makeDir instead!");
    else if (first == "if")
      warningFP(where, "Make more portable code: use OpSysUtil::file/dirExists, if\npossible, "
                       "or a perl script instead!");
    else if (first == "chmod")
      errorFP(where, "Make more portable code: use OpSysUtil::chmod2rx instead");
    else if (first == "cat" && !std::strchr(text, '|'))
      errorFP(where, "Make more portable code: use OpSysUtil::appendFile instead!");
    else if (first.find("glyph2") != std::string::npos)
      errorFP(where, "Make more portable code: use OpSysUtil::execFilter instead!");
  }
  // Commands containing "rm " or "mkdir " anywhere in their text run at once even when others are
  // deferred.
  const bool defer = nounix && !force && !std::strstr(text, "rm ") && !std::strstr(text, "mkdir ");
  std::string line = text;
  // The redirection has to come before the "&", which ends the command: "cmd > /dev/null & ".
  if (quiet)
    line += " > /dev/null";
  if (background)
    line += " & ";
  if (defer) {
    deferCommand(String(line.c_str()));
    return 0;
  }
  // Empties the stdio buffers first, so that output written so far appears ahead of the command's
  // own.
  std::fflush(nullptr);
  const int status = std::system(line.c_str());
  // The status is the raw value of system(), not an exit code: on Linux a command ending with 1
  // gives 256. For a background command it tells only about the shell that launched it. A failing
  // line with "perl " in it is not reported, but its status is still returned.
  if (status != 0 && !std::strstr(line.c_str(), "perl "))
    reportFailure(String(line.c_str()));
  return status;
}

bool OpSysUtil::removeFile(const String& name) {
  std::error_code ec;
  const fs::path p(name.c_str());
  // symlink_status does not follow links, so a link to a directory is removed as a link, while a
  // real directory is refused. A name that does not exist counts as success, as with "rm -f",
  // because remove then sets no error.
  const bool isDir = fs::is_directory(fs::symlink_status(p, ec));
  const bool removed = !isDir && (fs::remove(p, ec), !ec);
  return outcome(removed, aform("rm -f %s", q(name).c_str()));
}

bool OpSysUtil::renameFile(const String& from, const String& to, bool force) {
  // Names starting with '-' are written as "./-..." so that no name becomes an option.
  const String command = aform("mv -f %s %s", fileArgument(from).c_str(), fileArgument(to).c_str());
  // A deferred rename returns true although nothing has moved yet, so a caller cannot rely on the
  // new name existing.
  if (nounix && !force) {
    deferCommand(command);
    return true;
  }
  return outcome(moveEntry(from.c_str(), to.c_str()), command);
}

bool OpSysUtil::makeDir(const String& dir) {
  std::error_code ec;
  const fs::path p(dir.c_str());
  bool made = fs::is_directory(p, ec);
  // create_directory makes one level only; the parent must already exist.
  if (!made)
    made = fs::create_directory(p, ec) && !ec;
  return outcome(made, aform("if [ ! -d %s ]; then mkdir %s ; fi", q(dir).c_str(), q(dir).c_str()));
}

bool OpSysUtil::removeDir(const String& dir) {
  std::error_code ec;
  const fs::path p(dir.c_str());
  bool removed = true;
  // When the name is not a directory, nothing is deleted and the call succeeds.
  if (fs::is_directory(p, ec)) {
    fs::remove_all(p, ec);
    removed = !ec;
  }
  return outcome(removed,
                 aform("if [ -d %s ]; then rm -rf %s ; fi", q(dir).c_str(), q(dir).c_str()));
}

bool OpSysUtil::chmod2rx(const String& file) {
  std::error_code ec;
  // perm_options::add keeps the bits already set: mode 0640 becomes 0755, so the owner's write
  // permission survives.
  fs::permissions(file.c_str(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  return outcome(!ec, aform("chmod a+rx %s", q(file).c_str()));
}

bool OpSysUtil::appendFile(const String& from, const String& to) {
  return outcome(appendContents(from, to), aform("cat %s >> %s", q(from).c_str(), q(to).c_str()));
}

bool OpSysUtil::execFilter(const String& program, const String& input, const String& output) {
  // Forced, because callers need the output now rather than from a deferred script. The output
  // name needs no "./" since a redirection target is never read as an option.
  return execute(
             aform("%s %s > %s", program.c_str(), fileArgument(input).c_str(), q(output).c_str()),
             true, false, false) == 0;
}

bool OpSysUtil::execProgram(const String& program, const String& arguments) {
  return execute(aform("%s %s", program.c_str(), arguments.c_str()), true, false, false) == 0;
}

bool OpSysUtil::concatHTMLFiles(const String& a, const String& dir, const String& name) {
  const String target = dir + name;
  const String temporary = String("tmp.out.") + casename;
  // The text of a becomes the temporary file, the target is appended to it, and the result then
  // replaces the target. Each step runs only if the one before succeeded, so when appending fails
  // the target is untouched and the text of a remains in the temporary file.
  bool good = renameFile(a, temporary, true);
  good = good && appendFile(target, temporary);
  good = good && renameFile(temporary, target, true);
  return good;
}

bool OpSysUtil::fileExists(const String& name) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(name.c_str()), ec);
}

bool OpSysUtil::dirExists(const String& name) {
  std::error_code ec;
  return fs::is_directory(fs::path(name.c_str()), ec);
}

bool OpSysUtil::changeDir(const String& dir) {
  if (!dirExists(dir))
    makeDir(dir);
  // The result of makeDir is not needed: if the directory could not be made, chdir fails too and
  // the call returns true.
  return ::chdir(dir.c_str()) != 0;
}

void OpSysUtil::scriptHeader(Os os, const char* kind) {
  if (!kind)
    return;
  if (std::strcmp(kind, "std") == 0)
    os << "#!/bin/sh\n";
  else if (std::strcmp(kind, "perl") == 0)
    os << "#!/usr/bin/perl\n";
}

String OpSysUtil::getCurrEnvValue(const String& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) {
    if (verbose > 0)
      warningFP("OpSysUtil::getCurrEnvValue",
                "cannot evaluate environment variable \"%s\" (undefined?)", name.c_str());
    // A variable that is set but empty gives an empty string, not this word.
    return String("Undefined");
  }
  String result(value);
  result.strip();
  return result;
}

String OpSysUtil::getCurrHostname() {
  char name[80];
  name[0] = '\0';
  if (::gethostname(name, sizeof name) != 0)
    name[0] = '\0';
  // gethostname may leave a name that was cut short without a terminating null, so the last byte
  // is set here.
  name[sizeof name - 1] = '\0';
  String result(name);
  result.strip();
  return result.empty() ? String("unknown host") : result;
}

String OpSysUtil::getCurrDate(bool full) {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  const char* text = ::ctime_r(&now, buffer);
  if (!text)
    return String("unknown date");
  String date(text);
  date.strip();
  if (full || date.size() < 24)
    return date;
  // "Www Mmm dd hh:mm:ss yyyy" -> "Mmm dd, yyyy"
  std::string d(date.c_str());
  // "Fri Jan  5 09:07:03 2024" gives "Jan  5" from position 4 and "2024" from position 20, hence
  // "Jan  5, 2024". The size check above keeps both positions inside the text.
  return String((d.substr(4, 6) + ", " + d.substr(20)).c_str());
}

String OpSysUtil::getCurrTime() {
  const String date = getCurrDate(true);
  if (date.size() < 19)
    return date;
  // In the ctime layout the time hh:mm:ss fills positions 11 to 18, so 19 characters are needed; a
  // shorter text such as "unknown date" is returned as it is.
  return date.subString(11, 8);
}

String OpSysUtil::getCurrWorkDir() {
  char path[1024];
  if (!::getcwd(path, sizeof path)) {
    errorFP("getCurrWorkDir()",
            "something went wrong when calling the system function getcwd\n - is the length of "
            "the path greater than %s characters?",
            "1024");
    // After a failure the buffer's content is unspecified; emptying it leads to "unknown pathname"
    // below.
    path[0] = '\0';
  }
  String result(path);
  result.strip();
  return result.empty() ? String("unknown pathname") : result;
}

String OpSysUtil::getCurrLogin() {
  // getlogin returns null when no login name is known, for example without a controlling terminal.
  const char* login = ::getlogin();
  String result(login ? login : "");
  result.strip();
  return result.empty() ? String("unknown user") : result;
}

String OpSysUtil::getCurrHosttype() {
  return getCurrEnvValue("HOSTTYPE");
}
String OpSysUtil::getCurrMachinetype() {
  return getCurrEnvValue("MACHINE_TYPE");
}

String OpSysUtil::getCurrProgPath() {
  String path, size, date;
  getCurrProgData(path, size, date);
  return path;
}

void OpSysUtil::getCurrProgData(String& path, String& size, String& date) {
  // The blanks stay in size and date when the file cannot be examined.
  path = " ";
  size = " ";
  date = " ";
  if (cl_argc < 1 || !cl_argv || !cl_argv[0])
    fatalerrorFP("Quvera Kernel",
                 "Your application must call initQuvera before using any Quvera functionality");
  char dir[1024];
  get_from_path(dir, cl_argv[0]);
  // The directory already holds any directory part of the command word.
  const char* slash = std::strrchr(cl_argv[0], '/');
  // With "bin/prog" started in /home/u, dir is /home/u/bin and base is "prog", giving
  // /home/u/bin/prog. Using the whole command word would repeat "bin".
  const char* base = slash ? slash + 1 : cl_argv[0];
  path = aform("%s/%s", dir, base);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    size = aform("%ld", static_cast<long>(info.st_size));
    char buffer[64];
    const std::time_t modified = info.st_mtime;
    if (::ctime_r(&modified, buffer))
      date = buffer;
  }
}

void OpSysUtil::exitProcess(int status) {
  // finish has to come first, as std::exit does not return.
  if (proc_manager.ok())
    proc_manager->finish();
  std::exit(status);
}

void OpSysUtil::abortProcess() {
  // std::abort runs no exit handlers or destructors, so finish must be called explicitly.
  if (proc_manager.ok())
    proc_manager->finish();
  std::abort();
}

// Works on the text alone: symbolic links are not resolved and the path need not exist. With
// /home/u as working directory, "a/./../b" becomes /home/u/b. When it returns -1, path is
// unchanged.
int expand_path(char* path, std::size_t capacity) {
  if (!path)
    return -1;
  std::string full;
  if (path[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
      return -1;
    full = std::string(cwd) + "/" + path;
  } else {
    full = path;
  }
  std::string result;
  size_t i = 0;
  while (i < full.size()) {
    while (i < full.size() && full[i] == '/')
      ++i;
    const size_t end = full.find('/', i);
    const std::string part = full.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? full.size() : end;
    if (part.empty() || part == ".")
      continue;
    // Drops the last component: "/x/y" becomes "/x". At the root there is nothing to drop, so
    // "/.." stays "/".
    if (part == "..") {
      const size_t last = result.rfind('/');
      result.erase(last == std::string::npos ? 0 : last);
      continue;
    }
    result += "/" + part;
  }
  if (result.empty())
    result.push_back('/');
  // The extra byte is for the terminating null.
  if (result.size() + 1 > capacity)
    return -1;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return 0;
}

// A program name with a '/' is located by its directory part, a bare name by searching PATH in
// order. If neither way succeeds, or program is null, dir becomes "./" and the result is 1.
int get_from_path(char* dir, const char* program) {
  enum { room = 1024 };
  const char* slash = program ? std::strrchr(program, '/') : nullptr;
  if (slash) {
    // The length excludes the slash: "/usr/bin/x" gives 8 characters, "/usr/bin". For "/x" it
    // would be 0, so the slash itself is kept.
    size_t n = static_cast<size_t>(slash - program);
    if (n == 0)
      n = 1; // the root directory
    if (n > room - 1)
      n = room - 1;
    std::memcpy(dir, program, n);
    dir[n] = '\0';
    if (dir[0] == '/')
      return 0;
    if (expand_path(dir, room) == 0)
      return 0;
  } else if (const char* pathList = program ? std::getenv("PATH") : nullptr) {
    const char* p = pathList;
    for (;;) {
      const char* colon = std::strchr(p, ':');
      const size_t n = colon ? static_cast<size_t>(colon - p) : std::strlen(p);
      if (n > room - 1)
        break;
      std::string candidate(p, n);
      // An empty PATH entry stands for the working directory.
      const std::string file = (candidate.empty() ? std::string(".") : candidate) + "/" + program;
      struct stat info;
      // Directories are passed over, and one execute bit for owner, group or others is enough.
      if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) {
        // Copies the terminating null as well. An empty entry leaves dir empty, which expand_path
        // turns into the working directory.
        std::memcpy(dir, candidate.c_str(), n + 1);
        if (expand_path(dir, room) == 0)
          return 0;
        break;
      }
      if (!colon)
        break;
      p = colon + 1;
    }
  }
  std::strcpy(dir, "./");
  return 1;
}

void qvfflush() {}

double OpSysUtil::physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it does not know, hence the tests. Multiplying as double avoids
  // integer overflow.
  return pages > 0 && size > 0 ? double(pages) * double(size) : 0.0;
}

namespace {
// Infinity means no cap, since the minimum then ignores it.
double bytesCap = HUGE_VAL;
} // namespace

// Takes the smallest of the machine's memory, the rest of the address-space limit and the cap.
// Memory of unknown size counts as infinite here, so that its 0 does not win.
double OpSysUtil::bytesAvailable() {
  const double machine = physicalMemory();
  double have = machine > 0 ? machine : HUGE_VAL;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    double mapped = 0;
    std::ifstream statm("/proc/self/statm");
    // The first field of statm is the mapped size in pages. With a limit of 4 GiB and 262144 pages
    // of 4096 bytes, 1 GiB is mapped and 3 GiB are left. If the file cannot be read, mapped stays
    // 0 and the full limit counts.
    if (double pages = 0; statm >> pages)
      mapped = pages * double(sysconf(_SC_PAGE_SIZE));
    const double left = double(limit.rlim_cur) - mapped;
    // A process already mapping more than its limit gets 0, not a negative amount.
    have = std::min(have, left > 0 ? left : 0.0);
  }
  return std::min(have, bytesCap);
}

void OpSysUtil::capBytesAvailable(double bytes) {
  // Replaces the earlier cap rather than combining with it, so a later call can raise it again.
  bytesCap = bytes;
}
