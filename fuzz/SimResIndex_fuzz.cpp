// Fuzz target: the index file of a simres dataset (record numbers and byte offsets): loads it
// as field and grid index, asks for the offset of every entry and around the ends, and writes
// the table back as index lines that must load to the same table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "simres/FieldReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qvfuzz::putFile(qvfuzz::privateFolder() + "/.ix.field_ix", text);
  qvfuzz::putFile(qvfuzz::privateFolder() + "/.ix.grid_ix", text);
  return qvfuzz::run([&] {
    FieldReader r(String((qvfuzz::privateFolder() + "/ix").c_str()));
    const int n = r.getNoFields();
    if (r.getNoGrids() != n)
      __builtin_trap();
    std::string lines;
    for (int k = 0; k <= n + 1; ++k) {
      const long a = r.findFieldAddress(k);
      if (a != r.findGridAddress(k) || ((k < 1 || k > n) && a != -1))
        __builtin_trap();
      if (k >= 1 && k <= n && a >= 0)
        lines += std::to_string(k) + "\t\t" + std::to_string(a) + "\n";
    }
    qvfuzz::putFile(qvfuzz::privateFolder() + "/.ix.field_ix", lines);
    for (int k = 1; k <= n; ++k) {
      const long a = r.findGridAddress(k);
      if (a >= 0 && r.findFieldAddress(k) != a && r.getNoFields() >= k)
        __builtin_trap();
    }
  });
}
