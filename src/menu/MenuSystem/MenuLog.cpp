#include "menu/MenuSystem/MenuLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/WholeFile.h"
#include "bt/initQuvera.h"

namespace menulog {
namespace {

struct Log {
  std::ofstream file; // the log once it is written
  std::string path;   // where it goes (absolute while it is held)
  std::string held;   // the text not yet written
  bool open = false;
  bool holding = false;
  // Logs ended while held (path, text): written once the run's files are no longer put off.
  std::vector<std::pair<std::string, std::string>> ended;
};

// Never destroyed, so that levels released at program exit can still close it.
Log& log() {
  static Log* l = new Log;
  return *l;
}

// Why the file name cannot be written (its folder is missing or takes no files, or it is a
// folder or a file that cannot be written); null when it can. Creates and opens nothing.
const char* refusal(const std::filesystem::path& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec))
    return "it is a folder";
  if (std::filesystem::exists(name, ec))
    return ::access(name.c_str(), W_OK) == 0 ? nullptr : std::strerror(errno);
  const std::filesystem::path folder = name.parent_path().empty() ? "." : name.parent_path();
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? nullptr : std::strerror(errno);
}

bool startFile(Log& l) {
  l.file.open(l.path, std::ios::out | std::ios::trunc);
  if (!l.file) {
    errorFP("MenuLists::log", "could not open the log file \"%s\"", l.path.c_str());
    l.file.clear();
    return false;
  }
  return true;
}

} // namespace

bool open(const std::string& name) {
  Log& l = log();
  l.held.clear();
  l.holding = caseFilesPending();
  if (!l.holding) {
    l.path = name;
    l.open = startFile(l);
    return l.open;
  }
  // The file is written after the run's files, in the folder named now (the run may enter its
  // case directory before).
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  const char* const refused = ec ? nullptr : refusal(p);
  if (ec || refused) {
    errorFP("MenuLists::log", "could not open the log file \"%s\" (%s)", name.c_str(),
            ec ? ec.message().c_str() : refused);
    return false;
  }
  l.path = p.string();
  l.open = true;
  return true;
}

bool isOpen() {
  return log().open;
}

void write(const std::string& text) {
  Log& l = log();
  if (!l.open)
    return;
  if (l.holding)
    l.held += text;
  else
    l.file << text;
}

void writeHeld() {
  Log& l = log();
  if (caseFilesPending())
    return;
  for (const auto& [path, text] : l.ended) {
    std::string why;
    if (!wholefile::writeWholeFile(path, text, why))
      errorFP("MenuLists::log", "could not write the log file \"%s\" (%s)", path.c_str(),
              wholefile::reasonAfterName(path, why).c_str());
  }
  l.ended.clear();
  if (!l.open || !l.holding)
    return;
  l.holding = false;
  if (!startFile(l)) {
    l.open = false;
    l.held.clear();
    return;
  }
  l.file << l.held;
  l.held.clear();
  l.file.flush();
}

void flush() {
  Log& l = log();
  if (!l.open)
    return;
  if (l.holding)
    writeHeld();
  else
    l.file.flush();
}

void close(const std::string& tail) {
  Log& l = log();
  if (!l.open)
    return;
  write(tail);
  writeHeld();
  if (l.holding) {
    // Ended before the answers passed: written once they pass (a refused run writes none).
    l.ended.emplace_back(l.path, l.held);
  } else {
    l.file.flush();
    l.file.close();
    if (!l.file)
      errorFP("MenuLists::log", "could not write the log file \"%s\" whole", l.path.c_str());
    l.file.clear();
  }
  l.held.clear();
  l.holding = false;
  l.open = false;
}

} // namespace menulog
