// The main of the replay programs: runs the empty input and every file under the directories
// named on the command line through the fuzz target once, in a scratch working directory. A
// report is a normal end of an input; a crash or a sanitizer report fails the run.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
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
  LLVMFuzzerTestOneInput(&none, 0);
  for (const fs::path& p : inputs) {
    std::ifstream f(p, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
    std::fprintf(stderr, "replay %s\n", p.filename().c_str());
    LLVMFuzzerTestOneInput(
        bytes.empty() ? &none : reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(scratch, ec);
  std::printf("%zu inputs replayed\n", inputs.size() + 1);
  return 0;
}
