// Checked casts of the matrix layer: an argument that is not of the wanted class is reported
// through errorFPret with the source position of the check, and the caller ends its operation.
#pragma once

#include "bt/Errors.h"

namespace qv::la {

// Reference form: obj.cast2X() gives the object or null.
template <class Target, class Source>
Target* castRef(const Source& obj, Target* cast, const char* wanted, const char* file, int line) {
  if (!cast)
    errorFPret("macro CAST_REF", "File %s, line %d, cannot cast reference of type %s to %s", file,
               line, obj.getInfo(), wanted);
  return cast;
}

// Pointer (handle) form.
template <class Target, class Source>
Target* castPtr(const Source& obj, Target* cast, const char* wanted, const char* file, int line) {
  if (!cast)
    errorFPret("macro CAST_PTR", "File %s, line %d, cannot cast pointer of type %s to %s", file,
               line, obj.getInfo(), wanted);
  return cast;
}

} // namespace qv::la

// CAST_REF(obj, Vec_double): the object as Vec_double*, or null after the report.
#define QV_CAST_REF(obj, Cls)                                                                      \
  ::qv::la::castRef<Cls>((obj), (obj).cast2##Cls(), #Cls, __FILE_NAME__, __LINE__)
#define QV_CAST_PTR(obj, Cls)                                                                      \
  ::qv::la::castPtr<Cls>((obj), (obj).cast2##Cls(), #Cls, __FILE_NAME__, __LINE__)
