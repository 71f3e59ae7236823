/*
 * Gives fields defined by point evaluation their position inside an element, and reports a field
 * that carries scaling before the evaluation goes ahead.
 */
#include "gen/FieldAtElement.h"

#include <cstring>

#include "bt/Errors.h"
#include "fem/FiniteElement.h"
#include "gen/Field.h"

const Ptv0ddouble& elementEvalPt(const Field& f, const FiniteElement& fe, const char* where,
                                 const char* operation) {
  if (f.hasScaling()) {
    // Values and hessians say "This field", derivatives and divergence "The field".
    const bool this_field =
        std::strcmp(operation, "valueFEM") == 0 || std::strcmp(operation, "hessianFEM") == 0;
    // The report carries the caller's location, so it names the field method and not this helper.
    errorFP(where, "%s field \"%s\" is scaled, and %s is then incorrect.",
            this_field ? "This" : "The", f.getFieldname().c_str(), operation);
  }
  return fe.getGlobalEvalPt();
}
