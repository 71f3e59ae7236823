/*
 * Turns a storage name into a vector through a static table of formats, and keeps the parameter
 * values that creation needs. The constructors all pass through the default one, which takes the
 * list of names from the table. Before create(), ok() tells whether the fields required by the
 * chosen storage are filled in.
 */
#include "la/Vector_prm.h"

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "la/ArrayGen.h"
#include "la/ArrayGenSel.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"

namespace {
using VectorRegistry = Registry<Vector_double, Vector_prm_double>;

// The vector storage formats created by name, one line each.
const VectorRegistry& vectorRegistry() {
  // Built on the first call, so parameter objects constructed during static initialization
  // elsewhere already find it filled.
  static const VectorRegistry table{
      VectorRegistry::line<Vec_double>("Vec"),
      VectorRegistry::lineWithoutEmpty<ArrayGen_double>("ArrayGen"),
      VectorRegistry::lineWithoutEmpty<ArrayGenSel_double>("ArrayGenSel"),
  };
  return table;
}
} // namespace

Vector_prm_double::Vector_prm_double() : names(vectorRegistry().names()) {}

Vector_prm_double::Vector_prm_double(const Matrix_prm_double& m) : Vector_prm_double() {
  fill(m);
}

// Delegating first matters: the assignment does not copy names, so only the default constructor
// sets it.
Vector_prm_double::Vector_prm_double(const Vector_prm_double& p) : Vector_prm_double() {
  *this = p;
}

Vector_prm_double::~Vector_prm_double() = default;

// Gives a new object with default values; no field of this one is carried over.
Vector_prm_double* Vector_prm_double::clone() const {
  return new Vector_prm_double();
}

Vector_double* Vector_prm_double::create() const {
  return vectorRegistry().create(*this, storage.c_str(), "Vector_prm(Type)::create",
                                 "storage type \"%s\" not impl.");
}

// The column count makes the vector fit as x in m x: a 5 by 3 matrix gives length 3. The
// multi-index fields are left as they were.
void Vector_prm_double::fill(const Matrix_prm_double& m) {
  storage = "Vec";
  nentries = m.ncolumns;
}

bool Vector_prm_double::ok() const {
  if (storage.empty())
    return false;
  // Only ArrayGenSel needs the two index-set strings, and it needs both.
  const bool strings = !index_set_string.empty() && !index_set_storage.empty();
  if (storage == "ArrayGenSel") {
    // With divisions and base set the layout is known; otherwise maxoffset must be non-negative,
    // which its default 0 already is.
    if (divisions.ok() && base.ok())
      return nsd > 0 && strings;
    return nsd > 0 && maxoffset >= 0 && strings;
  }
  if (storage == "ArrayGen")
    return nsd > 0 && divisions.ok();
  // Any other name, registered or not, is judged by the length alone.
  return nentries > 0;
}

Vector_prm_double& Vector_prm_double::operator=(const Vector_prm_double& p) {
  if (this == &p)
    return *this;
  storage = p.storage;
  nentries = p.nentries;
  null_vector = p.null_vector;
  nsd = p.nsd;
  divisions = p.divisions;
  base = p.base;
  maxoffset = p.maxoffset;
  index_set_storage = p.index_set_storage;
  index_set_string = p.index_set_string;
  return *this;
}

// null_vector takes no part, so objects differing only there count as equal.
bool Vector_prm_double::operator!=(const Vector_prm_double& p) const {
  return storage != p.storage || nentries != p.nentries || nsd != p.nsd ||
         !(divisions == p.divisions) || !(base == p.base) || maxoffset != p.maxoffset ||
         index_set_storage != p.index_set_storage || index_set_string != p.index_set_string;
}

void Vector_prm_double::print(Os os) const {
  os << "Vector_prm(Type),\n";
  os << ">storage     = " << storage << " \n";
  os << ">nentries    = " << nentries << " \n";
  os << ">null_vector = " << (null_vector ? "true" : "false") << " \n";
  os << ">index_set_storage = ";
  if (index_set_storage.empty())
    os << "is empty\n";
  else
    os << index_set_storage << " \n";
  os << ">nsd        =" << nsd << " \n";
  os << "> index_set_string = ";
  if (index_set_string.empty())
    os << "is empty \n";
  else
    os << index_set_string << " \n";
  os << ">maxoffset = " << maxoffset << " \n";
  // Prints the number of indices followed by their values, or a note when the index is unset.
  auto index = [&](const char* label, const Ptv0dint& v) {
    os << label;
    if (v.ok()) {
      os << v.n;
      v.printAsIndex(os);
      os << " \n";
    } else {
      os << "is empty \n";
    }
  };
  index(">divisions =", divisions);
  index(">base       =", base);
  os->flush();
}

Os& operator<<(Os& os, const Vector_prm_double& p) {
  p.print(os);
  return os;
}
