// splicefig stand-in: puts an option line into an MTV file, in place, right after its first
// data-set line ("$ DATA=..." or "$DATA=..."), or in front when it has none.
// Usage: splicefig <mtv file> '<option line>'. Exit status 0, or 1 (message on standard error)
// when the file cannot be read or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: splicefig <mtv file> '<option line>'\n");
    return 2;
  }
  std::string text;
  {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "splicefig: cannot open %s\n", argv[1]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t at = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(pos, 6, "$DATA=") == 0 || text.compare(pos, 7, "$ DATA=") == 0 ||
        text.compare(pos, 7, "$ DATA ") == 0) {
      at = next;
      if (end == std::string::npos) {
        text += "\n";
        at = text.size();
      }
      break;
    }
    pos = next;
  }
  text.insert(at, std::string(argv[2]) + "\n");
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::fprintf(stderr, "splicefig: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
