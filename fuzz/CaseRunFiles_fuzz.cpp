// Fuzz target: the case folder's reader of file lists, which decides what the emptying of a case
// directory removes. The input is the file list "s.files" of a folder that also holds an entry
// for each of the input's first lines that can name one; every name the reader then gives is an
// entry of that folder, directly in it.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/CaseDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path dir = fs::path(qvfuzz::privateFolder()) / "casefolder";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directory(dir, ec);
  std::set<std::string> made = {"s.files"};
  qvfuzz::putFile((dir / "s.files").string(), text);
  std::istringstream lines(text);
  std::string line;
  for (int k = 0; k < 16 && std::getline(lines, line); ++k) {
    const std::string name = line.substr(0, line.find(" - "));
    if (name.empty() || name.size() > 200 || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos)
      continue;
    qvfuzz::putFile((dir / name).string(), "x");
    made.insert(name);
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  std::vector<std::string> names;
  const bool listed = casedirectory::runEntries(fd, names);
  ::close(fd);
  if (!listed)
    std::abort();
  for (const std::string& n : names)
    if (n.find('/') != std::string::npos || !made.count(n))
      std::abort(); // a name that is no entry of the folder
  fs::remove_all(dir, ec);
  return 0;
}
