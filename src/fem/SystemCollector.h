// SystemCollector: the numberings of a block linear system, one degree-of-freedom numbering per
// row block (its equations) and one per column block (its unknowns); block (i, j) couples the
// equations of row block i with the unknowns of column block j.
#pragma once

#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "fem/DegFreeFE.h"

class SystemCollector : public HandleId {
public:
  SystemCollector() = default;
  SystemCollector(int row_blocks, int column_blocks) { redim(row_blocks, column_blocks); }
  ~SystemCollector() override;

  // Empty slots for the given numbers of blocks.
  void redim(int row_blocks, int column_blocks);
  // dof numbers the equations of row block i and the unknowns of column block i.
  void attach(DegFreeFE& dof, int i);
  void attachRow(DegFreeFE& dof, int i);
  void attachColumn(DegFreeFE& dof, int j);

  int getNoRowBlocks() const { return static_cast<int>(rows.size()); }
  int getNoColBlocks() const { return static_cast<int>(cols.size()); }
  DegFreeFE& rowDof(int i) const { return const_cast<DegFreeFE&>(*rows[slot(i, rows)]); }
  DegFreeFE& colDof(int j) const { return const_cast<DegFreeFE&>(*cols[slot(j, cols)]); }
  // True when every block has its numbering; else the first missing one is reported at where.
  bool ok(const char* where) const;

private:
  static size_t slot(int i, const std::vector<Handle_DegFreeFE>& v);
  // Whether i is a block number of v (reported at where when not).
  static bool inRange(int i, const std::vector<Handle_DegFreeFE>& v, const char* where);

  std::vector<Handle_DegFreeFE> rows;
  std::vector<Handle_DegFreeFE> cols;
};

using Handle_SystemCollector = Handle<SystemCollector>;
