// What the simres dataset targets share: the input split into the files of a dataset.
#pragma once
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace qvfuzz {

// The parts of the text between lines "=====".
inline std::vector<std::string> datasetParts(const std::string& t) {
  std::vector<std::string> p;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = t.find("\n=====\n", start);
    if (at == std::string::npos) {
      p.push_back(t.substr(start));
      return p;
    }
    p.push_back(t.substr(start, at - start));
    start = at + 7;
  }
}

// The files ".field", ".grid", ".field_ix", ".grid_ix" and ".simres" of the dataset dir/name
// hold the parts in this order (empty where the input has no part).
inline void putDataset(const std::string& dir, const std::string& name,
                       const std::vector<std::string>& parts) {
  const char* ext[] = {".field", ".grid", ".field_ix", ".grid_ix", ".simres"};
  for (std::size_t i = 0; i < 5; ++i)
    putFile(dir + "/." + name + ext[i], i < parts.size() ? parts[i] : std::string());
}

} // namespace qvfuzz
