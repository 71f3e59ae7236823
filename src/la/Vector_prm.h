// Vector_prm_double: the vector parameter object (storage name, length, multi-index layout) from
// which vectors are created by storage name; new objects come from a replaceable master.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "templates/Ptv.h"

class Vector_double;
class Matrix_prm_double;
class Vector_prm_double;
using Handle_Vector_prm_double = Handle<Vector_prm_double>;

// The storage name decides which fields count: Vec uses nentries, ArrayGen uses nsd and divisions,
// and ArrayGenSel uses nsd, the index-set strings and either divisions with base or maxoffset.
class Vector_prm_double : public HandleId, public PrmFamily<Vector_prm_double> {
protected:
  // Filled from the format table on construction; assignment leaves it alone.
  StringList names;

public:
  static constexpr const char* prmName = "Vector_prm(Type)";
  String storage = "Vec";
  // The default 0 makes a fresh object fail ok() until a length is given.
  int nentries = 0;
  // Copied and printed, but neither ok() nor the comparison looks at it.
  bool null_vector = false;
  int nsd = 0;
  Ptv0dint divisions;
  Ptv0dint base;
  int maxoffset = 0;
  String index_set_storage;
  String index_set_string;

  Vector_prm_double();
  explicit Vector_prm_double(const Matrix_prm_double& m);
  Vector_prm_double(const Vector_prm_double& p);
  ~Vector_prm_double() override;

  virtual Vector_prm_double* clone() const;
  virtual Vector_double* create() const;

  const StringList& hier() const { return names; }

  void fill(const Matrix_prm_double& m);
  bool ok() const;
  Vector_prm_double& operator=(const Vector_prm_double& p);
  bool operator!=(const Vector_prm_double& p) const;
  void print(Os os) const;
};

Os& operator<<(Os& os, const Vector_prm_double& p);
