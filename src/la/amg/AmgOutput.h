// Formatted records of the algebraic multigrid routine, written through the f2c run time to its
// numbered output units (6 is standard output, other units the files fort.<n>).
#pragma once

namespace qv::amg {

// One record: the format text in Fortran notation, then the values in order.
// Out(6, "(' LEVEL',I3)").i(k);  the record ends with the object.
class Out {
public:
  Out(int unit, const char* format);
  ~Out();
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  Out& i(int v);
  Out& d(double v);
};

// Closes a unit, which flushes its file (tests read what was written).
void closeUnit(int unit);

} // namespace qv::amg
