// glyph2mtv stand-in: turns the polylines of a drawing-command file (the ASCII form with
// ">LINE : <n>" blocks, or their binary ":@" form, whose numbers are big-endian XDR words) into
// an MTV curve plot on standard output.
// Usage: glyph2mtv <file>. Exit status 0, or 1 (message on standard error) when the file cannot
// be read or holds no drawing commands.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Reader {
  std::string bytes;
  std::size_t pos = 0;
  bool line(std::string& out) {
    if (pos >= bytes.size())
      return false;
    const std::size_t end = bytes.find('\n', pos);
    const std::size_t stop = end == std::string::npos ? bytes.size() : end;
    out = bytes.substr(pos, stop - pos);
    pos = stop + 1;
    return true;
  }
  // The next four bytes as a big-endian (XDR) word, as the writer puts them.
  bool word(std::uint32_t& w) {
    if (pos > bytes.size() || bytes.size() - pos < 4)
      return false;
    w = 0;
    for (int k = 0; k < 4; ++k)
      w = (w << 8) | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(k)]);
    pos += 4;
    return true;
  }
  bool integer(std::int32_t& i) {
    std::uint32_t w = 0;
    if (!word(w))
      return false;
    i = static_cast<std::int32_t>(w);
    return true;
  }
  bool real(float& x) {
    std::uint32_t w = 0;
    if (!word(w))
      return false;
    std::memcpy(&x, &w, sizeof x);
    return true;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyph2mtv <drawing-command file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "glyph2mtv: cannot open %s\n", argv[1]);
    return 1;
  }
  Reader r;
  r.bytes.assign(std::istreambuf_iterator<char>(in), {});
  std::string line;
  if (!r.line(line) || line != "ASCII") {
    std::fprintf(stderr, "glyph2mtv: %s holds no drawing commands in text form\n", argv[1]);
    return 1;
  }
  int dim = 2;
  std::string name;
  std::ostringstream curves;
  long polylines = 0;
  while (r.line(line)) {
    if (line.rfind(">NAME", 0) == 0) {
      name = line.substr(5);
      name.erase(0, name.find_first_not_of(' '));
      if (!name.empty() && name.back() == '$')
        name.pop_back();
    } else if (line.rfind(">DIM", 0) == 0) {
      dim = std::atoi(line.c_str() + 4);
      if (dim < 1 || dim > 3)
        dim = 2;
    } else if (line.rfind(">LINE", 0) == 0 || line.rfind(">POINT", 0) == 0) {
      const bool isLine = line[1] == 'L';
      std::vector<double> xy;
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos && line.compare(colon, 2, ":@") == 0) {
        // n and n*dim floats right after ":@", each four bytes big-endian (XDR).
        r.pos -= line.size() + 1 - (colon + 2);
        std::int32_t n = 0;
        if (!r.integer(n) || n < 0 ||
            static_cast<std::size_t>(n) * dim * sizeof(float) > r.bytes.size())
          break;
        for (long k = 0; k < static_cast<long>(n) * dim; ++k) {
          float x = 0;
          if (!r.real(x))
            break;
          xy.push_back(x);
        }
      } else {
        const long n = colon == std::string::npos ? 0 : std::atol(line.c_str() + colon + 1);
        for (long k = 0; k < n && r.line(line); ++k) {
          std::istringstream p(line);
          for (int d = 0; d < dim; ++d) {
            double x = 0;
            p >> x;
            xy.push_back(x);
          }
        }
      }
      if (!isLine)
        continue;
      for (std::size_t k = 0; k + static_cast<std::size_t>(dim) <= xy.size();
           k += static_cast<std::size_t>(dim))
        curves << xy[k] << " " << (dim > 1 ? xy[k + 1] : 0.0) << "\n";
      curves << "\n";
      ++polylines;
    }
  }
  std::printf("$ DATA=CURVE2D\n%% comment=\"%s\" equalscale=True\n\n%s", name.c_str(),
              curves.str().c_str());
  return polylines > 0 || !name.empty() ? 0 : 1;
}
