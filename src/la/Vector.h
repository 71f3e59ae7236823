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

  virtual void reset();
  virtual int getNoEntries() const = 0;
  virtual int getWork(VectorWork kind) const;
  virtual double getStorage() const = 0;
  virtual bool makeItSimilar(Handle_Vector_double& h) const = 0;
  virtual bool redim(const Vector_prm_double& p) = 0;
  virtual void fill(const Vector_double& x) = 0;
  virtual void fill(const double& v) = 0;
  virtual void assemble(const Vec_double& ev, const VecSimple_int& idx, int);
  virtual void add(const Vector_double& x, const Vector_double& y) = 0;
  virtual void add(const Vector_double& x, char op, const Vector_double& y) = 0;
  virtual void add(const Vector_double& x, double s, const Vector_double& y) = 0;
  virtual void add(double a, const Vector_double& x, double b, const Vector_double& y) = 0;
  virtual void mult(double s) = 0;
  virtual double norm(Norm_type t) const = 0;
  virtual double normDiff(const Vector_double& y, Norm_type t) const = 0;
  virtual double inner(const Vector_double& y) const = 0;
  virtual void randomize(double low, double high, double seed) = 0;
  virtual void print(Os os, const char* name, int perLine) const = 0;
  virtual void printAscii(Os os, const char* name) const = 0;
  virtual void scan(Is is) = 0;
  virtual void save(const char* file, const char* name) const;
  virtual void load(const char* file, const char* name);
  virtual const char* getInfo() const;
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
