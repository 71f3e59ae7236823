// Fuzz target: the text forms of the arrays (vectors of numbers, point vectors, dense matrices,
// multi-index arrays) and files of bare vector entries, each read and printed back.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "templates/ArrayGenSimple.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

namespace {
// The file of bare entries read by scanFromFile (in the working directory, a scratch directory).
const char* const entriesFile = "qvfuzz-entries.txt";
void writeEntries(const std::string& text) {
  std::ofstream(entriesFile, std::ios::binary) << text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run([&] {
    Is is = qvfuzz::textStream(text);
    Os os(String(""));
    switch (data[0] % 8) {
    case 0:
      qvfuzz::scanPrint<VecSimple_double>(is, os, "v");
      break;
    case 1:
      qvfuzz::scanPrint<VecSimple_int>(is, os, "v");
      break;
    case 2: {
      Ptv0dint p;
      p.scan(is);
      os << p;
      break;
    }
    case 3: {
      Ptv0ddouble p;
      p.scan(is);
      os << p;
      break;
    }
    case 4: {
      MatSimple_double m;
      m.scan(is);
      os << m;
      break;
    }
    case 5:
      qvfuzz::scanPrint<ArrayGenSimple_double>(is, os, "a");
      break;
    case 6: {
      writeEntries(text);
      VecSimple_double v;
      v.scanFromFile(String(entriesFile));
      v.print(os, "v", 3);
      break;
    }
    default: {
      writeEntries(text);
      VecSimple_int v;
      v.scanFromFile(String(entriesFile));
      v.print(os, "v", 3);
      break;
    }
    }
  });
}
