/*
 * Words two fixed messages about a class and passes them to errorFP with the caller's location.
 */
#include "gen/ClassReports.h"

#include "bt/Errors.h"

void reportNotImplemented(const char* where, const char* cls) {
  errorFP(where, "This function is not implemented for class %s", cls);
}

void reportNoMeaning(const char* where, const char* cls) {
  errorFP(where, "This function has no meaning for class %s", cls);
}
