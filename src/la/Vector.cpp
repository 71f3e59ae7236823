/*
 * Supplies the base behaviour a vector format inherits when it does not override it: the work
 * counters, and error reports for assembly and the Matlab scripts.
 */
#include "la/Vector.h"

#include "bt/Errors.h"

Vector_double::~Vector_double() = default;

void Vector_double::reset() {
  norm_work = 0;
  inner_work = 0;
}

int Vector_double::getWork(VectorWork kind) const {
  if (kind == NORM_WORK)
    return norm_work;
  if (kind == INNER_WORK)
    return inner_work;
  warningFP("Vector(Type)::getWork", "Wrong work_tp : %d", int(kind));
  return 0;
}

void Vector_double::assemble(const Vec_double&, const VecSimple_int&, int) {
  // getInfo() is virtual, so the message names the actual format.
  errorFP("Vector::assemble", "Not implemented for class %s", getInfo());
}

void Vector_double::save(const char*, const char*) const {
  errorFP("Vector(Type)::save", "Sorry, no Matlab interface for the current vector format");
}

void Vector_double::load(const char*, const char*) {
  errorFP("Vector(Type)::load", "Sorry, no Matlab interface for the current vector format");
}

const char* Vector_double::getInfo() const {
  return "Vector_double";
}
