// Vector_double: the abstract real vector that matrices, linear systems and solvers work with.
// Formats (the dense Vec_double and the multi-index arrays) derive from it; held through handles.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/VecSimple.h"

class Vec_double;
class ArrayGen_double;
class ArrayGenSel_double;
class Vector_prm_double;
class Vector_double;
using Handle_Vector_double = Handle<Vector_double>;

class Vector_double : public HandleId {
protected:
  int norm_work = 0;
  int inner_work = 0;

public:
  Vector_double() = default;
  Vector_double(const Vector_double&) : HandleId() {}
  ~Vector_double() override;

  // Virtual operations: "=0" ones every format defines; the others say what the base does.
  // Sets the norm and inner-product work counters to 0.
  virtual void reset();
  // The length.
  virtual int getNoEntries() const = 0;
  // The counter of that kind (NORM_WORK, INNER_WORK); another kind is warned about, giving 0.
  virtual int getWork(VectorWork kind) const;
  // Megabytes (bytes / 2^20) occupied by the entries.
  virtual double getStorage() const = 0;
  // Makes h hold a vector of this format and length; true when a vector was created or storage
  // allocated.
  virtual bool makeItSimilar(Handle_Vector_double& h) const = 0;
  // Takes the length from the parameter object; true when storage was allocated.
  virtual bool redim(const Vector_prm_double& p) = 0;
  // The entries of x, a vector of the same format; every entry set to v.
  virtual void fill(const Vector_double& x) = 0;
  virtual void fill(const double& v) = 0;
  // Adds the element vector ev at the global indices idx; the base reports it, adding nothing.
  virtual void assemble(const Vec_double& ev, const VecSimple_int& idx, int);
  // this = x + y; x + y for op '+', x - y otherwise; x + s y; a x + b y.
  virtual void add(const Vector_double& x, const Vector_double& y) = 0;
  virtual void add(const Vector_double& x, char op, const Vector_double& y) = 0;
  virtual void add(const Vector_double& x, double s, const Vector_double& y) = 0;
  virtual void add(double a, const Vector_double& x, double b, const Vector_double& y) = 0;
  // Scales every entry by s.
  virtual void mult(double s) = 0;
  // The norm of type t (upper-case types divide by the length); the norm of this - y.
  virtual double norm(Norm_type t) const = 0;
  virtual double normDiff(const Vector_double& y, Norm_type t) const = 0;
  // The inner product with y.
  virtual double inner(const Vector_double& y) const = 0;
  // Uniformly distributed entries between low and high; the same seed gives the same vector.
  virtual void randomize(double low, double high, double seed) = 0;
  // The text or binary form of the format, perLine entries a line; the same in ASCII.
  virtual void print(Os os, const char* name, int perLine) const = 0;
  virtual void printAscii(Os os, const char* name) const = 0;
  // Reads what print writes.
  virtual void scan(Is is) = 0;
  // Writes (reads) a Matlab script; the base reports that the format has none.
  virtual void save(const char* file, const char* name) const;
  virtual void load(const char* file, const char* name);
  // The class name, "Vector_double" here (each format gives its own).
  virtual const char* getInfo() const;
  // Cast queries: null here; the format named returns itself (the Lapack one: none).
  virtual Vec_double* cast2Vec_double() const { return nullptr; }
  virtual ArrayGen_double* cast2ArrayGen_double() const { return nullptr; }
  virtual ArrayGenSel_double* cast2ArrayGenSel_double() const { return nullptr; }
  virtual void* cast2doubleVecLapack() const { return nullptr; }

  Vector_double& operator=(const Vector_double& x) {
    fill(x);
    return *this;
  }
  Vector_double& operator=(double v) {
    fill(v);
    return *this;
  }
};
