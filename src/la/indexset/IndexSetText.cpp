/*
 * Reads multi-indices and print-form keys, leaving the caller's index alone until its numbers have
 * arrived.
 */
#include "la/indexset/IndexSetText.h"

#include <string>
#include <vector>

#include "bt/Format.h"

namespace indexset_text {

bool readIndex(Is& is, int n, Ptv0dint& p) {
  std::vector<int> values;
  for (int k = 1; k <= n; ++k) {
    // Brackets and commas are skipped like blanks, so "(1,2,3)" and "1 2 3" read alike.
    is->eat(" \t\r\n(,");
    int v;
    std::string seen;
    if (!text_scan::number(is, v, seen))
      return false;
    values.push_back(v);
  }
  p.redim(n);
  for (int k = 1; k <= n; ++k)
    p(k) = values[k - 1];
  is->eat(" \t\r\n)");
  return true;
}

bool printKey(text_scan::TextReader& text, const char* name) {
  std::string k;
  if (!text.expect('>', aform("before %s=", name).c_str()) || !text.key(k, name))
    return false;
  return k == name ||
         text.refuse(aform("expected the key %s=, found \"%s=\"", name, k.c_str()).c_str());
}

} // namespace indexset_text
