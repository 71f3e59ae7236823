// Outputs written whole (Myovolt's text files, the stand-ins' meshes and pictures): a file that
// appears under its name only when complete, through a temporary of a unique name beside it, and
// the cleanup an interrupt runs (a child process taken down, temporary files and a folder
// removed) before it ends the program.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wholefile {

// Writes text to name through a new file of a unique name in name's folder (made by mkstemp, so
// a file or link already there is never followed), given the mode of a newly made file and then
// renamed to name. On failure the temporary is gone, name is as it was, and why says what failed.
// An interrupt while it writes removes the temporary.
bool writeWholeFile(const std::string& name, const std::string& text, std::string& why);
// What writes a file's text into it (false: it failed).
using FileWriter = std::function<bool(std::FILE*)>;
// The same with what write puts into the file.
bool writeWholeFile(const std::string& name, const FileWriter& write, std::string& why);
// Files that belong together (name, writer): each written to its own temporary, and all renamed
// to their names only when every one was written and no name is a folder; an earlier file is
// put back when a later name cannot be replaced. So a failure leaves the names as they were.
bool writeWholeFiles(const std::vector<std::pair<std::string, FileWriter>>& files,
                     std::string& why);

// Makes name a file of the writer's own before it is opened in place (anew or to append): a link
// of that name is replaced by a new empty file, as writeWholeFile replaces it (the file the link
// names stays as it was); a file of that name, or none, is left as it is. False with why when the
// link could not be replaced.
bool replaceLink(const std::string& name, std::string& why);

// The reason of a failure of name as a message gives it after the name: the system's reason alone
// when why is "cannot write <name>: <reason>", else why.
std::string reasonAfterName(const std::string& name, const std::string& why);

// The same with a writer that opens the file by the name it is given (the temporary's), such as
// the library's writers; it says why it failed.
bool writeWholeFile(const std::string& name,
                    const std::function<bool(const std::string&, std::string&)>& writeNamed,
                    std::string& why);

// The interrupts (SIGINT, SIGTERM, SIGHUP) caught from now on: the handler kills and waits for
// the child, removes the files and then the folder below, and ends the program by the same
// signal. What it removes is set before, with the interrupts held back while it changes.
namespace interruptCleanup {

// keepIgnored: a signal the process ignores (a run under nohup, a background job) stays ignored.
void catchInterrupts(bool keepIgnored = false);
// The interrupts held back while it lives (e.g. from starting a child to setChild).
class Held {
public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

private:
  sigset_t old;
};
// The child process to take down (0: none).
void setChild(pid_t child);
// The folder to remove (empty: none), after the files of it named in files.
void setFolder(const std::string& folder, const std::vector<std::string>& files);
// A file to remove, and the end of that (it was renamed or removed).
void addFile(const std::string& file);
void dropFile(const std::string& file);

} // namespace interruptCleanup

} // namespace wholefile
