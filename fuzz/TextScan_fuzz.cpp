// Fuzz target: the reader of whole texts (keys, words, whole and real numbers, lists of their
// count in every form, the blank rest), driven by a text of the box partition's shape; what it
// read is printed and read back through the same reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/QvException.h"
#include "bt/TextScan.h"

namespace {

// Reads "KEY=N KEY=WORD KEY=[n wholes] KEY=(n reals) [n ranges a:b]" whole; the count n is the
// first byte's (1..4), the reals' form its next bits. Returns the text print would write.
std::string readAll(const std::string& text, int n, const char* realForm) {
  Is is = qvfuzz::textStream(text);
  text_scan::TextReader r(is, "fuzz", "the text", "nothing is changed");
  std::string key, word;
  int d = 0;
  std::vector<int> wholes, ranges;
  std::vector<double> reals;
  if (!r.key(key, "d=") || !r.whole(d, "d"))
    return "";
  r.accept(',');
  if (!r.key(key, "e=") || !r.word(word, "the word", ",") || !r.key(key, "div=") ||
      !r.list(n, wholes, "the wholes") || !r.key(key, "g=") ||
      !r.list(n, reals, "the reals", realForm) || !r.list(n, ranges, "the ranges", "[:]") ||
      !r.endOfLine("the ranges") || !r.end("the ranges"))
    return "";
  std::ostringstream out;
  out.precision(17);
  out << "d=" << d << " e=" << word << " div=[";
  for (int k = 0; k < n; ++k)
    out << (k ? "," : "") << wholes[k];
  out << "] g=" << realForm[0];
  for (int k = 0; k < n; ++k)
    out << (k ? std::string(1, realForm[1]) : "") << reals[k];
  out << realForm[2] << " [";
  for (int k = 0; k < n; ++k)
    out << (k ? ":" : "") << ranges[k];
  out << "]";
  return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const int n = 1 + (data[0] & 3);
  const char* forms[] = {"[,]", "( )", "[;]", "{,}"};
  const char* realForm = forms[(data[0] >> 2) & 3];
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run([&] {
    const std::string printed = readAll(text, n, realForm);
    if (printed.empty())
      return;
    // What was read whole prints a text that reads back, whole, to itself.
    std::string again;
    try {
      again = readAll(printed, n, realForm);
    } catch (const QvException&) {
      std::abort();
    }
    if (again != printed)
      std::abort();
  });
}
