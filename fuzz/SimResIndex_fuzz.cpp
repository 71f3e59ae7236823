// Fuzz target: the index file of a simres dataset (record numbers and byte offsets): loads it
// as field and grid index, asks for the offset of the first and last entries and around the
// ends, and writes a table of at most 64 entries back as index lines that must load to the same
// table. Every lookup loads the index file anew, so the entries asked for are bounded: a table of
// a thousand entries would otherwise cost a million entries read per input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "simres/FieldReader.h"

namespace {

// The entries looked up in a table of n: 0 and n + 1 (outside), the first and the last few.
std::vector<int> entriesAsked(int n) {
  constexpr int ends = 8;
  std::vector<int> ks;
  for (int k = 0; k <= n + 1; ++k) {
    if (k > ends && k < n + 1 - ends)
      k = n + 1 - ends; // skip the middle
    ks.push_back(k);
  }
  return ks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qvfuzz::putFile(qvfuzz::privateFolder() + "/.ix.field_ix", text);
  qvfuzz::putFile(qvfuzz::privateFolder() + "/.ix.grid_ix", text);
  return qvfuzz::run([&] {
    FieldReader r(String((qvfuzz::privateFolder() + "/ix").c_str()));
    const int n = r.getNoFields();
    if (r.getNoGrids() != n)
      __builtin_trap();
    for (int k : entriesAsked(n)) {
      const long a = r.findFieldAddress(k);
      if (a != r.findGridAddress(k) || ((k < 1 || k > n) && a != -1))
        __builtin_trap();
    }
    // The whole table written back as lines loads to the same table.
    constexpr int roundTrip = 64;
    if (n > roundTrip)
      return;
    std::string lines;
    for (int k = 1; k <= n; ++k) {
      const long a = r.findFieldAddress(k);
      if (a >= 0)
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
