/*
 * Makes a uniquely named folder in the temporary directory and arranges its removal by the
 * destructor, at exit or on an interrupt. A list of live folders serves the exit handler, and
 * setFolder tells the interrupt cleanup what to remove; the destructor withdraws the folder from
 * both.
 */
#include "bt/PrivateFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bt/WholeFile.h"

namespace {

// The folders made and not yet removed: a run ended by exit (a fatal error) removes them too.
std::vector<std::string>& liveFolders() {
  // Allocated and never deleted, so the list still exists when the exit handler runs.
  static auto* live = new std::vector<std::string>;
  return *live;
}

void removeLiveFolders() {
  std::error_code ec;
  for (const std::string& f : liveFolders())
    std::filesystem::remove_all(f, ec);
  liveFolders().clear();
}

} // namespace

PrivateFolder::PrivateFolder(const char* stem, const std::vector<std::string>& files) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec)
    base = "/tmp";
  // mkdtemp overwrites the six X in place, so pattern holds the real path afterwards.
  std::string pattern = (base / (std::string(stem) + ".XXXXXX")).string();
  // The library's programs keep an interrupt their caller chose to ignore.
  wholefile::interruptCleanup::catchInterrupts(true);
  wholefile::interruptCleanup::Held held;
  if (!::mkdtemp(pattern.data())) {
    why_ = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    // path_ stays empty, which makes ok() false and the destructor do nothing.
    return;
  }
  path_ = pattern;
  // The static initialiser registers the handler once, however many folders are made.
  static const bool atExit = std::atexit(removeLiveFolders) == 0;
  (void)atExit;
  liveFolders().push_back(path_);
  wholefile::interruptCleanup::setFolder(path_, files);
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty())
    return;
  wholefile::interruptCleanup::Held held;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  std::vector<std::string>& live = liveFolders();
  live.erase(std::remove(live.begin(), live.end(), path_), live.end());
  wholefile::interruptCleanup::setFolder("", {});
}
