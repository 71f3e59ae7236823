// Fuzz target: the run lock's reader of what an entry of its file records (a case's name, or a
// case's name, a slash and the number of its realizations), which decides whether a second run
// meets the run that holds the entry. The input's first line is what the second run asks for,
// the rest the entry's bytes (up to its zero byte, at most an entry's length). Meeting goes both
// ways, and the name said to be written by both meets each of the two.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "bt/RunLock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const text = reinterpret_cast<const char*>(data);
  const char* const newline = static_cast<const char*>(std::memchr(text, '\n', size));
  const std::size_t first = newline ? std::size_t(newline - text) : size;
  std::string asked(text, first);
  std::string recorded = newline ? std::string(newline + 1, size - first - 1) : std::string();
  asked = asked.substr(0, std::min(asked.find('\0'), std::size_t(255)));
  recorded = recorded.substr(0, std::min(recorded.find('\0'), std::size_t(255)));
  return qvfuzz::run([&] {
    runlock::Outcome out, back, mine, theirs;
    const bool met = runlock::entriesMeet(asked, recorded, out);
    if (met != runlock::entriesMeet(recorded, asked, back))
      std::abort(); // one run would meet the other, not the other the one
    if (!met)
      return;
    if (out.holderCase.empty() || out.holderCase.find('/') != std::string::npos ||
        !runlock::entriesMeet(out.holderCase, asked, mine) ||
        !runlock::entriesMeet(out.holderCase, recorded, theirs))
      std::abort(); // the files said to meet are not those of both runs
  });
}
