// The main of the replay program: qvfuzz_replay <Name> <file or folder>... runs the empty input
// and every file under the folders named through the fuzz target <Name> once, in a scratch
// working directory. A report is a normal end of an input; a crash or a sanitizer report fails
// the run.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ReplayTargets.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const ReplayTarget* target = nullptr;
  for (const ReplayTarget& t : replayTargets)
    if (argc > 1 && std::string(argv[1]) == t.name)
      target = &t;
  if (!target) {
    std::fprintf(stderr, "usage: %s <target> <file or folder>...; the targets are:",
                 argc > 0 ? argv[0] : "qvfuzz_replay");
    for (const ReplayTarget& t : replayTargets)
      std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_regular_file(argv[i], ec))
      inputs.emplace_back(fs::absolute(argv[i]));
    else if (fs::is_directory(argv[i], ec))
      for (const auto& e : fs::recursive_directory_iterator(argv[i]))
        if (e.is_regular_file())
          inputs.push_back(fs::absolute(e.path()));
  }
  std::sort(inputs.begin(), inputs.end());
  std::string pattern = (fs::temp_directory_path() / "qvreplayXXXXXX").string();
  if (!mkdtemp(pattern.data()))
    return 2;
  const fs::path scratch = pattern;
  fs::current_path(scratch);
  static const std::uint8_t none = 0;
  target->run(&none, 0);
  for (const fs::path& p : inputs) {
    std::ifstream f(p, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
    std::fprintf(stderr, "replay %s\n", p.filename().c_str());
    target->run(bytes.empty() ? &none : reinterpret_cast<const std::uint8_t*>(bytes.data()),
                bytes.size());
  }
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(scratch, ec);
  std::printf("%zu inputs replayed\n", inputs.size() + 1);
  return 0;
}
