// The fatal reports of the preprocessor classes that cannot be copied or assigned (a missing
// '*' or '&' in an argument list copies them by mistake).
#pragma once

namespace prep_reports {

// "<cls>::copy-constructor": not implemented.
void copyConstructor(const char* cls);
// "<cls>::operator=": not implemented.
void assignment(const char* cls);

} // namespace prep_reports
