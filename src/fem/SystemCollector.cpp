/*
 * Keeps two lists of numbering handles, one for the row blocks and one for the column blocks of a
 * block system. redim sets the sizes, the attach calls then fill the slots, and ok reports the
 * first slot that is still empty. Block numbers start at 1 for callers and at 0 in the vectors,
 * and slot converts them for access.
 */
#include "fem/SystemCollector.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/QvAssert.h"

SystemCollector::~SystemCollector() = default;

void SystemCollector::redim(int row_blocks, int column_blocks) {
  // A negative count is taken as zero, because the cast to size_t would turn -1 into a huge size.
  // assign also drops every earlier attachment.
  rows.assign(static_cast<size_t>(std::max(row_blocks, 0)), Handle_DegFreeFE());
  cols.assign(static_cast<size_t>(std::max(column_blocks, 0)), Handle_DegFreeFE());
}

size_t SystemCollector::slot(int i, [[maybe_unused]] const std::vector<Handle_DegFreeFE>& v) {
  QV_ASSERT(i >= 1 && i <= static_cast<int>(v.size()), "block %d outside [1,%d]", i,
            static_cast<int>(v.size()));
  return static_cast<size_t>(i - 1);
}

bool SystemCollector::inRange(int i, const std::vector<Handle_DegFreeFE>& v, const char* where) {
  if (i >= 1 && i <= static_cast<int>(v.size()))
    return true;
  errorFP(where, "block %d outside the blocks [1,%d]", i, static_cast<int>(v.size()));
  return false;
}

// Row and column are checked separately: with 3 row blocks and 2 column blocks, i = 3 binds the
// row and reports the column.
void SystemCollector::attach(DegFreeFE& dof, int i) {
  attachRow(dof, i);
  attachColumn(dof, i);
}

void SystemCollector::attachRow(DegFreeFE& dof, int i) {
  if (inRange(i, rows, "SystemCollector::attachRow"))
    rows[slot(i, rows)].rebind(dof);
}

void SystemCollector::attachColumn(DegFreeFE& dof, int j) {
  if (inRange(j, cols, "SystemCollector::attachColumn"))
    cols[slot(j, cols)].rebind(dof);
}

bool SystemCollector::ok(const char* where) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].ok()) {
      errorFP(where, "row block %d has no degree-of-freedom numbering", static_cast<int>(i + 1));
      return false;
    }
  for (size_t j = 0; j < cols.size(); ++j)
    if (!cols[j].ok()) {
      errorFP(where, "column block %d has no degree-of-freedom numbering", static_cast<int>(j + 1));
      return false;
    }
  return true;
}
