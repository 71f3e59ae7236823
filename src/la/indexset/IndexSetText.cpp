#include "la/indexset/IndexSetText.h"

#include <vector>

namespace indexset_text {

bool readIndex(Is& is, int n, Ptv0dint& p) {
  std::vector<int> values;
  for (int k = 1; k <= n; ++k) {
    is->eat(" \t\r\n(,");
    int v;
    if (!readInt(is, v))
      return false;
    values.push_back(v);
  }
  p.redim(n);
  for (int k = 1; k <= n; ++k)
    p(k) = values[k - 1];
  is->eat(" \t\r\n)");
  return true;
}

} // namespace indexset_text
