/*
 * Builds, merges, compares, reads and prints a one-based compressed-row pattern in which row i
 * owns positions irow_(i) to irow_(i + 1) - 1 of jcol_. A pattern is made in one go by fill or
 * createUnion, or in steps: redim or redimIrow clears the row starts, the caller writes them, and
 * endInit or fillJcol settles the entry count. Lookups go through idx, a binary search, so columns
 * must ascend within a row. Methods that rebuild the pattern drop the cached diagonal positions,
 * and computeDiagonal has to run again before they can be used.
 */
#include "la/SparseDS.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"

SparseDS::SparseDS(const SparseDS&) : HandleId() {
  fatalerrorFP(
      "SparseDS::copy-constructor",
      "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some function?");
}

SparseDS& SparseDS::operator=(const SparseDS&) {
  fatalerrorFP("SparseDS::operator=", "Not impl.");
  return *this;
}

SparseDS::~SparseDS() = default;

// A start of 0 means "not set yet"; endInit can tell it from a real start because those begin at
// 1.
void SparseDS::zeroIrow(int n) {
  irow_.redim(n + 1);
  for (int i = 1; i <= irow_.size(); ++i) // none when the allocation failed (reported)
    irow_(i) = 0;
}

void SparseDS::removeDiagonalInfo() {
  diag_.redim(0);
  diag_ok_ = diag_full_ = false;
}

bool SparseDS::redim(int n, int m, int nnz) {
  // Only the row count and the capacity decide the result. The row starts are cleared either way,
  // so they must be written again even when false is returned.
  const bool changed = !(n == nrows_ && nnz == maxnnz_);
  nrows_ = n;
  ncols_ = m;
  zeroIrow(n);
  maxnnz_ = nnz;
  nnz_ = nnz;
  jcol_.redim(nnz);
  removeDiagonalInfo();
  if (irow_.size() != n + 1 || jcol_.size() != nnz) { // an allocation failed (reported)
    irow_.redim(0);
    jcol_.redim(0);
    nrows_ = ncols_ = maxnnz_ = nnz_ = 0;
  }
  return changed;
}

bool SparseDS::redimIrow(int n, int m) {
  const bool changed = n != nrows_;
  nrows_ = n;
  ncols_ = m;
  zeroIrow(n);
  removeDiagonalInfo();
  return changed;
}

// Follows redimIrow and the writing of the row starts, the last of which must announce nnz
// entries: irow(nrows+1) = 8 goes with 7 columns. A mismatch is reported, but the copy still goes
// ahead.
bool SparseDS::fillJcol(VecSimple_int& columns, int nnz) {
  const int fromIrow = irow_.size() > 0 ? irow_(nrows_ + 1) - 1 : 0;
  if (nnz != fromIrow || columns.size() < nnz) {
    errorFP("SparseDS::fillJcol",
            "irow and jcol are not consistent. Computation of sparsity pattern\nor usage of class "
            "SparseDS redimIrow/fillJcol is wrong.\nnrows=%d irow(nrows+1)-1=%d "
            "size(jcol_vector)=%d nonzeroes=%d",
            nrows_, fromIrow, columns.size(), nnz);
  }
  if (nnz < 0)
    nnz = 0;
  const bool changed = jcol_.size() != nnz;
  jcol_.redim(nnz);
  // Never read past the given array: missing columns become 0 (an inconsistent pattern).
  const int have = std::min(nnz, columns.size());
  for (int k = 1; k <= have; ++k)
    jcol_(k) = columns(k);
  for (int k = have + 1; k <= nnz; ++k)
    jcol_(k) = 0;
  maxnnz_ = nnz;
  nnz_ = nnz;
  removeDiagonalInfo();
  return changed;
}

bool SparseDS::fillJcol(ItemType_int& list) {
  const int oldLength = jcol_.size();
  list.convert2vector(jcol_);
  const int n = jcol_.size();
  const int fromIrow = irow_.size() > 0 ? irow_(nrows_ + 1) - 1 : 0;
  if (fromIrow != nnz_)
    errorFP("SparseDS::fillJcol",
            "irow and jcol are not consistent. Computation of sparsity pattern\nor usage of class "
            "SparseDS redimIrow/fillJcol is wrong.\nnrows=%d irow(nrows+1)-1=%d nonzeroes=%d",
            nrows_, fromIrow, nnz_);
  maxnnz_ = n;
  nnz_ = n;
  removeDiagonalInfo();
  return n != oldLength;
}

// Completes row starts of which only some were written, then derives the entry count from the last
// one. With 3 rows and starts 1,0,3,0 the last set start is at k = 3; start 4 becomes 3, and start
// 2 takes 3 from its successor. The result 1,3,3,3 gives row 1 two entries, leaves rows 2 and 3
// empty and sets nnz_ to 2.
void SparseDS::endInit() {
  if (irow_.size() < nrows_ + 1)
    return;
  int k = nrows_ + 1;
  while (k >= 1 && irow_(k) == 0)
    --k;
  if (k < 1) {
    // No row start set at all: an empty pattern.
    for (int i = 1; i <= nrows_ + 1; ++i)
      irow_(i) = 1;
  } else {
    for (int i = k + 1; i <= nrows_ + 1; ++i)
      irow_(i) = irow_(k);
    // Runs downwards so that a gap of several unset rows is filled from the next set start, each
    // row copying a value already settled.
    for (int i = k - 1; i >= 1; --i)
      if (irow_(i) == 0)
        irow_(i) = irow_(i + 1);
  }
  nnz_ = irow_(nrows_ + 1) - 1;
  removeDiagonalInfo();
}

bool SparseDS::computeDiagonal() {
  diag_.redim(nrows_);
  // The flag must be off during the loop: idx would otherwise answer (i,i) from the very cache
  // being filled instead of searching the row.
  diag_ok_ = false;
  bool all = true;
  for (int i = 1; i <= nrows_; ++i) {
    const int p = idx(i, i);
    diag_(i) = p;
    if (p == 0)
      all = false;
  }
  diag_ok_ = true;
  diag_full_ = all;
  return all;
}

// Makes a square pattern from one column list per row; the lists may be unsorted and hold repeats.
// Storage is sized for the total with repeats, which maxnnz_ keeps, while endInit lowers nnz_ to
// the distinct entries. A single row {3,1,3} is stored as 1,3 with maxnnz_ 3 and nnz_ 2.
void SparseDS::fill(const VecSimple<VecSimple_int>& columns) {
  const int n = columns.size();
  int total = 0;
  for (int i = 1; i <= n; ++i)
    total += columns(i).size();
  nrows_ = n;
  ncols_ = n;
  zeroIrow(n);
  maxnnz_ = total;
  nnz_ = total;
  jcol_.redim(total);
  removeDiagonalInfo();
  int next = 1;
  std::vector<int> row;
  for (int i = 1; i <= n; ++i) {
    irow_(i) = next;
    const VecSimple_int& li = columns(i);
    // An empty list becomes a pair of null pointers, which is a valid empty range.
    row.assign(li.size() > 0 ? li.getPtr0() : nullptr,
               li.size() > 0 ? li.getPtr0() + li.size() : nullptr);
    std::sort(row.begin(), row.end());
    // After sorting, repeats are neighbours, so comparing with the last stored column drops them.
    // The q == 0 test keeps the first column of a row from being compared with the end of the
    // previous row.
    for (std::size_t q = 0; q < row.size(); ++q)
      if (q == 0 || row[q] != jcol_(next - 1))
        jcol_(next++) = row[q];
  }
  irow_(n + 1) = next;
  endInit();
}

// Merges the two patterns row by row in ascending column order, taking a shared column once:
// columns 1,4 and 2,4 give 1,2,4. Both inputs must already have ascending columns.
void SparseDS::createUnion(const SparseDS& a, const SparseDS& b) {
  if (a.nrows_ != b.nrows_ || a.ncols_ != b.ncols_)
    errorFP("SparseDS:: createUnion", "The two matrices must have the same dimensions!");
  const int n = a.nrows_;
  const int nb = std::min(n, b.nrows_);
  // The result is collected outside the object, since a or b may be this very pattern and must
  // stay readable until the merge is done.
  std::vector<int> cols;
  cols.reserve(std::size_t(a.nnz_) + std::size_t(std::max(b.nnz_, 0)));
  std::vector<int> starts(std::size_t(n) + 1);
  starts[0] = 1;
  for (int i = 1; i <= n; ++i) {
    int kb = i <= nb ? b.irow_(i) : 0;
    const int kbend = i <= nb ? b.irow_(i + 1) : 0;
    for (int ka = a.irow_(i); ka < a.irow_(i + 1); ++ka) {
      const int ca = a.jcol_(ka);
      while (kb < kbend && b.jcol_(kb) < ca)
        cols.push_back(b.jcol_(kb++));
      if (kb < kbend && b.jcol_(kb) == ca)
        ++kb;
      cols.push_back(ca);
    }
    while (kb < kbend)
      cols.push_back(b.jcol_(kb++));
    starts[std::size_t(i)] = int(cols.size()) + 1;
  }
  nrows_ = n;
  ncols_ = a.ncols_;
  zeroIrow(n);
  for (int i = 1; i <= n + 1; ++i)
    irow_(i) = starts[std::size_t(i - 1)];
  removeDiagonalInfo();
  endInit();
  const int count = int(cols.size());
  jcol_.redim(count);
  for (int k = 1; k <= count; ++k)
    jcol_(k) = cols[std::size_t(k - 1)];
  maxnnz_ = count;
  nnz_ = count;
}

// Each entry is looked up in the other pattern, whose columns must ascend. The count test only
// saves work, as a pattern with fewer entries cannot hold all of these.
bool SparseDS::containedIn(const SparseDS& other) const {
  if (nrows_ != other.nrows_ || ncols_ != other.ncols_ || other.nnz_ < nnz_)
    return false;
  for (int i = 1; i <= nrows_; ++i)
    for (int k = irow_(i); k < irow_(i + 1); ++k)
      if (other.idx(i, jcol_(k)) == 0)
        return false;
  return true;
}

bool SparseDS::operator==(const SparseDS& other) const {
  if (this == &other)
    return true;
  if (nrows_ != other.nrows_ || ncols_ != other.ncols_ || nnz_ != other.nnz_)
    return false;
  // Without a full set of row starts, as in a default-constructed pattern, the loops below would
  // read past the array, so only the array lengths are compared.
  if (irow_.size() < nrows_ + 1 || other.irow_.size() < nrows_ + 1)
    return irow_.size() == other.irow_.size();
  for (int i = 1; i <= nrows_ + 1; ++i)
    if (irow_(i) != other.irow_(i))
      return false;
  for (int k = 1; k <= nnz_; ++k)
    if (jcol_(k) != other.jcol_(k))
      return false;
  return true;
}

// Stricter than ok(), which looks at array lengths alone. Starts must rise strictly and stay
// within nnz_, so a pattern with an empty row is rejected here, although endInit can produce one.
bool SparseDS::consistent() const {
  if (nnz_ < 0 || nnz_ > maxnnz_ || nrows_ < 0 || ncols_ < 0)
    return false;
  if (irow_.size() < nrows_ + 1 || jcol_.size() < nnz_)
    return false;
  if (irow_(nrows_ + 1) != nnz_ + 1)
    return false;
  for (int i = 1; i <= nrows_; ++i) {
    if (irow_(i) < 1 || irow_(i) > nnz_)
      return false;
    if (i > 1 && irow_(i) <= irow_(i - 1))
      return false;
  }
  for (int i = 1; i <= nrows_; ++i)
    for (int k = irow_(i); k < irow_(i + 1); ++k) {
      if (jcol_(k) < 1 || jcol_(k) > ncols_)
        return false;
      if (k > irow_(i) && jcol_(k) <= jcol_(k - 1))
        return false;
    }
  return true;
}

bool SparseDS::ok() const {
  return jcol_.size() == nnz_ && irow_.size() > 0;
}

void SparseDS::print(Os os, const char* name, int perLine) const {
  // The later revision writes the size line in ASCII whatever the stream's format.
  const bool ascii = laterRevision();
  if (ascii)
    os->setFormat(ASCII);
  os << nrows_ << " " << ncols_ << " " << maxnnz_ << "\n";
  if (ascii)
    os->resetFormat();
  const char* nm = name ? name : "";
  irow_.print(os, aform("%s_irow", nm).c_str(), perLine);
  jcol_.print(os, aform("%s_jcol", nm).c_str(), perLine);
}

void SparseDS::scan(Is is) {
  int n = 0, m = 0, count = 0;
  is >> n >> m >> count;
  if (n < 0 || m < 0 || count < 0) {
    errorFP("SparseDS::scan", "illegal sizes %d x %d with %d nonzeroes", n, m, count);
    n = m = count = 0;
  }
  nrows_ = n;
  ncols_ = m;
  maxnnz_ = count;
  nnz_ = count;
  removeDiagonalInfo();
  // The arrays take their lengths from their own records (checked by the vector format), not
  // from the size line, so a corrupted size line allocates nothing.
  irow_.redim(0);
  jcol_.redim(0);
  irow_.scan(is);
  jcol_.scan(is);
  validateScanned();
}

void SparseDS::validateScanned() {
  // The row starts must give exactly the announced number of entries, all of them stored
  // (compared without forming nrows_ + 1, which a size line of INT_MAX rows would overflow).
  bool good = irow_.size() >= 1 && irow_.size() - 1 == nrows_ && jcol_.size() >= nnz_;
  // Evaluated only after the length test, because both ends of irow_ are read.
  if (good)
    good = irow_(1) == 1 && irow_(irow_.size()) - 1 == nnz_;
  if (good && nrows_ > 0) {
    // Rising starts between the checked ends 1 and nnz_ + 1 keep all positions within jcol_, which
    // makes the column loop below stay in range.
    for (int i = 1; good && i <= nrows_; ++i)
      good = irow_(i) <= irow_(i + 1);
    for (int k = 1; good && k < irow_(nrows_ + 1); ++k)
      good = jcol_(k) >= 1 && jcol_(k) <= ncols_;
  }
  if (good)
    return;
  errorFP("SparseDS::scan",
          "the pattern read is not usable (row starts or columns out of range); it is emptied");
  nrows_ = ncols_ = maxnnz_ = nnz_ = 0;
  zeroIrow(0);
  // The single start 1 describes zero rows and zero entries, so irow_(nrows_ + 1) - 1 still equals
  // nnz_.
  irow_(1) = 1;
  jcol_.redim(0);
}

// Draws an X for each entry, with two characters per column up to 36 columns and one up to 75; a
// wider pattern prints nothing.
void SparseDS::printPattern(Os os) const {
  if (nrows_ <= 0) {
    if (laterRevision())
      errorFP("SparseDS::printPattern", "The object it is empty, printing is skipped...");
    else
      errorFP("SparseDS::print", "The object it is empty, print is skipped...");
    return;
  }
  if (ncols_ > 75)
    return;
  const bool wide = ncols_ <= 36;
  const char* fmt = wide ? "%2d" : "%1d";
  const char* blank = wide ? "  " : " ";
  std::string out = "\n\n   ";
  for (int c = 1; c <= ncols_; ++c)
    out += (c / 10 != 0) ? oform(fmt, c / 10) : blank;
  out += "\n   ";
  for (int c = 1; c <= ncols_; ++c)
    out += oform(fmt, c % 10);
  out += "\n";
  std::string rule = "  -" + std::string(std::size_t((wide ? 2 * ncols_ : ncols_) + 1), '-');
  out += rule + "\n";
  const int bar = wide ? 2 * ncols_ : ncols_;
  // The bar sits at index bar, so the line needs bar + 1 characters: 75 columns put it at index 75
  // and need 76.
  const std::size_t field = std::size_t(std::max(75, bar + 1));
  for (int i = 1; i <= nrows_; ++i) {
    std::string line(field, ' ');
    for (int k = irow_(i); k < irow_(i + 1); ++k) {
      const int c = jcol_(k);
      if (c < 1 || c > ncols_)
        continue;
      // In the wide layout the mark falls under the last digit of the column header: column 3 goes
      // to index 5.
      line[std::size_t(wide ? 2 * c - 1 : c - 1)] = 'X';
    }
    line[std::size_t(bar)] = '|';
    out += oform("%2d|", i);
    out += line + "\n";
  }
  out += rule + "\n\n";
  os << out.c_str();
  os->flush();
}
