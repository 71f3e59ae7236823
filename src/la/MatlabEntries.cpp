/*
 * Parses a matrix script in one forward pass: three counts, the data marker, then as many entries
 * as the third count declares. Each step skips to a punctuation mark and reads the number after
 * it, so names in the file are never compared. The first failure is reported and ends the read,
 * and the caller's result is filled only at the very end.
 */
#include "la/MatlabEntries.h"

#include "bt/Errors.h"
#include "la/LaText.h"

namespace qv::la {

namespace {
// Skips through the next '=' and reads the count after it.
bool readCount(Is& is, int& count) {
  is->ignore('=');
  return is->get(count);
}
} // namespace

bool readMatlabEntries(const char* file, const char* where, MatlabEntries& out) {
  bool datatypeRead = false;
  Is is = openMatlabInput(file, datatypeRead);
  if (!datatypeRead) {
    errorFP(where, "the file's datatype cannot be read; the matrix is not changed");
    return false;
  }
  int nrows = 0, ncols = 0, nent = 0;
  const char* const countNames[] = {"nrows", "ncolumns", "nentries"};
  int* const counts[] = {&nrows, &ncols, &nent};
  // The counts are told apart by their order alone, so it must stay the order in which save writes
  // them.
  for (int c = 0; c < 3; ++c)
    if (!readCount(is, *counts[c])) {
      errorFP(where, "the file's %s cannot be read; the matrix is not changed", countNames[c]);
      return false;
    }
  // The product is taken in double because 50000 x 50000 already exceeds an int. Repeated
  // positions count too: ten entries for a 3 x 3 matrix are refused.
  if (nent <= 0 || nrows < 0 || ncols < 0 || double(nrows) * double(ncols) < double(nent)) {
    errorFP(where, "Inconsistent file: nrows = %d, ncolumns = %d, nentries = %d", nrows, ncols,
            nent);
    return false;
  }
  is->ignore(':');
  if (is->eof()) {
    errorFP(where, "the file has no \"%% Data:\" line before its entries; the matrix is not "
                   "changed");
    return false;
  }
  // Entries are collected as they come: a count larger than the file allocates nothing.
  std::vector<MatlabEntry> entries;
  for (int k = 1; k <= nent; ++k) {
    is->ignore('(');
    if (is->eof()) {
      errorFP(where, "the file ends after %d of %d entries; the matrix is not changed", k - 1,
              nent);
      return false;
    }
    MatlabEntry e{0, 0, 0.0};
    bool read = is->get(e.row);
    is->ignore(',');
    read = read && is->get(e.col);
    is->ignore('=');
    read = read && is->get(e.value);
    if (!read) {
      errorFP(where, "entry %d of %d cannot be read; the matrix is not changed", k, nent);
      return false;
    }
    // Only the lower bound is checked here; load allows for positions beyond the declared sizes.
    if (e.row < 1 || e.col < 1) {
      errorFP(where,
              "entry %d of %d is at (%d,%d), where no matrix has a position; the matrix is not "
              "changed",
              k, nent, e.row, e.col);
      return false;
    }
    entries.push_back(e);
  }
  out.nrows = nrows;
  out.ncols = ncols;
  out.entries.swap(entries);
  return true;
}

} // namespace qv::la
