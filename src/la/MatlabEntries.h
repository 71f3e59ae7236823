// The entries of a matrix's Matlab script (the form Matrix_double::save writes), read whole and
// checked before any matrix is touched: a load changes its matrix only after a clean read.
#pragma once

#include <vector>

namespace qv::la {

struct MatlabEntry {
  int row, col;
  double value;
};

struct MatlabEntries {
  int nrows = 0, ncols = 0;
  std::vector<MatlabEntry> entries; // in the file's order, a repeated position as often as listed
};

// Reads the sizes and the declared entries of the script in file into out. False, after one
// error report at where, when the sizes do not fit together, the "% Data:" line is missing, or
// a declared entry is missing, cannot be read or names a row or column below 1.
bool readMatlabEntries(const char* file, const char* where, MatlabEntries& out);

} // namespace qv::la
