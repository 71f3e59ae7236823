// Fuzz target: the text input streams (in-memory text and standard streams) read numbers, words,
// characters and lines in an order the input chooses.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  // The first bytes (up to 16, ended by a newline) choose the reads; the rest is the text read.
  std::size_t ops = 0;
  while (ops < size && ops < 16 && data[ops] != '\n')
    ++ops;
  const std::string text = qvfuzz::text(data + ops, size - ops);
  return qvfuzz::run([&] {
    std::istringstream console(text);
    Is is = (data[0] & 1) ? qvfuzz::textStream(text) : Is(console);
    for (int round = 0; round < 8; ++round)
      for (std::size_t k = 1; k < ops; ++k) {
        switch (data[k] % 10) {
        case 0: {
          int i = 0;
          is >> i;
          break;
        }
        case 1: {
          double d = 0;
          is >> d;
          break;
        }
        case 2: {
          long l = 0;
          is >> l;
          break;
        }
        case 3: {
          float f = 0;
          is >> f;
          break;
        }
        case 4: {
          String w;
          is >> w;
          break;
        }
        case 5: {
          char c = 0;
          is >> c;
          break;
        }
        case 6: {
          String line;
          is->getline(line, '\n');
          break;
        }
        case 7:
          is->ignore(char(data[k]));
          break;
        case 8:
          is->eat(" \t\n");
          break;
        default: {
          char word[8] = "1234567";
          is->get(word);
          break;
        }
        }
        if (is->eof())
          return;
      }
  });
}
