// The grid collector's menu answers as the collector and toolbox targets pass them on: the
// input's own answer where it asks for little work or where the collector refuses it anyway, a
// small answer of the same kind otherwise (the targets' bound on the work of one input). The
// checks read with the collector's own readers, so they run with returning reports.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "bt/Format.h"
#include "bt/String.h"
#include "multilevel/hidden/CollectorText.h"

namespace qvfuzz {

// The largest refinement number the collector accepts; above it the answer is refused.
constexpr int collectorMaxRefinement = 100;

// The number of space dimensions of the box mesher's element types (0: not a type it names).
inline int boxTypeDimension(const String& type) {
  for (const char* t : {"ElmB2n1D", "ElmB3n1D"})
    if (type == t)
      return 1;
  for (const char* t : {"ElmT3n2D", "ElmT6n2D", "ElmB4n2D", "ElmB9n2D"})
    if (type == t)
      return 2;
  for (const char* t : {"ElmT4n3D", "ElmT10n3D", "ElmB8n3D"})
    if (type == t)
      return 3;
  return 0;
}

// A box command of the unit box with two divisions per axis of that element type; for a type
// the box mesher does not name, of triangles.
inline std::string smallBoxCommand(const String& type) {
  const int d = boxTypeDimension(type);
  if (d == 0)
    return smallBoxCommand("ElmT3n2D");
  std::string box, div, grading;
  for (int k = 1; k <= d; ++k) {
    box += k > 1 ? "x[0,1]" : "[0,1]";
    div += k > 1 ? ",2" : "2";
    grading += k > 1 ? ",1" : "1";
  }
  return aform("P=PreproBox | d=%d %s | d=%d e=%s div=[%s] grading=[%s]", d, box.c_str(), d,
               type.c_str(), div.c_str(), grading.c_str())
      .c_str();
}

// A number of levels: the answer unless it asks for more than three.
inline std::string boundedLevels(const std::string& answer) {
  return std::strtol(answer.c_str(), nullptr, 10) > 3 ? std::string("3") : answer;
}

// A list of d numbers: the answer when its numbers are at most small or when it is not a list of
// numbers in [1,refusedAbove] (the collector refuses it), else fallback.
inline std::string boundedList(const std::string& answer, int d, int small, int refusedAbove,
                               bool fillMissing, const std::string& fallback) {
  std::vector<int> v;
  if (collector::readIntList(answer.c_str(), d, 1, small, v, "fuzz", "list", fillMissing) ||
      !collector::readIntList(answer.c_str(), d, 1, refusedAbove, v, "fuzz", "list", fillMissing))
    return answer;
  return fallback;
}

} // namespace qvfuzz
