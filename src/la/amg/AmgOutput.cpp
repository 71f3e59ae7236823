/*
 * Writes each record as one start, item, end sequence of the f2c run time, spread over the
 * constructor, the calls of i and d, and the destructor, so one Out must be gone before the next
 * begins.
 */
#include "la/amg/AmgOutput.h"

#include <f2c.h>
// f2c.h defines function-like macros with common names; none is used here.
#undef abs
#undef min
#undef max
#undef dmin
#undef dmax

extern "C" {
integer s_wsfe(cilist*);
integer do_fio(ftnint*, char*, ftnlen);
integer e_wsfe(void);
integer f_clos(cllist*);
}

namespace qv::amg {

Out::Out(int unit, const char* format) {
  cilist c{};
  c.cierr = 0;
  c.ciunit = unit;
  c.ciend = 0;
  c.cifmt = const_cast<char*>(format);
  c.cirec = 0;
  s_wsfe(&c);
}

Out::~Out() {
  e_wsfe();
}

// The f2c integer can differ in size from int, hence the copy and the size taken from the copy's
// type.
Out& Out::i(int v) {
  ftnint one = 1;
  integer val = v;
  do_fio(&one, reinterpret_cast<char*>(&val), ftnlen(sizeof(integer)));
  return *this;
}

Out& Out::d(double v) {
  ftnint one = 1;
  doublereal val = v;
  do_fio(&one, reinterpret_cast<char*>(&val), ftnlen(sizeof(doublereal)));
  return *this;
}

void closeUnit(int unit) {
  cllist c{};
  c.cerr = 0;
  c.cunit = unit;
  c.csta = nullptr;
  f_clos(&c);
}

} // namespace qv::amg
