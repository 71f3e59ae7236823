// Reading counted lists of the mesher stand-ins' input files: the values are read one by one, so
// that a count never sizes anything before its values are there.
#pragma once

#include <istream>
#include <vector>

namespace qvmesh {

// Appends n values read from in to v; false when the input ends or holds something else first.
template <class T> bool readValues(std::istream& in, long long n, std::vector<T>& v) {
  for (long long k = 0; k < n; ++k) {
    T x{};
    if (!(in >> x))
      return false;
    v.push_back(x);
  }
  return true;
}

} // namespace qvmesh
