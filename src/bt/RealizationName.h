// RealizationName: the names a run of multiple answers gives the files of its realizations, for
// the loop that names them and for the run lock that keeps another run off exactly these names.
#pragma once
#include <string>

// The name of realization k (1..count) of the case caseName: "caseName_m" and k, in two digits
// for the first, from the second on in as many digits as count has (at least two).
std::string realizationName(const std::string& caseName, long k, long count);
// The realization k of the count realizations of the case caseName whose name is name; 0 when
// name is the name of none of them (another spelling of a number included). With count 0, of
// any number of realizations: k when name is the name of realization k of some count.
long realizationNumber(const std::string& name, const std::string& caseName, long count);
