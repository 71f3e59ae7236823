// Point vectors: the members of Ptv0d and PtvNd that are not inline, compiled for double and int.
#include "bt/QvList.templates.h"
#include "templates/Ptv.templates.h"

// ---------------------------------------------------------------- instantiations

template class Ptv0d<double>;
// Ptv.h declares these classes extern, so files that include only that header do not compile the
// members themselves and rely on the definitions made here. Removing one of these lines while its
// extern declaration remains ends in unresolved symbols at link time.
template class Ptv0d<int>;
template class PtvNd<double, 1>;
template class PtvNd<double, 2>;
template class PtvNd<double, 3>;
template class PtvNd<int, 1>;
template class PtvNd<int, 2>;
template class PtvNd<int, 3>;
template class VecSimplest<Ptv0d<double>>;
template class VecSimplest<Ptv0d<int>>;
template class VecSimple<Ptv0d<double>>;
template class VecSimple<Ptv0d<int>>;
template class VecSimplest<VecSimple<Ptv0d<double>>>;
// The list's member bodies come from bt/QvList.templates.h, which is why that header is included
// above.
template class QvList<Ptv0dint, QvListInst<Ptv0dint>>;
// Instantiating a class does not cover free function templates, so each needs its own line per
// type. The PtvNd forms of lt and le are absent because Ptv.h holds their bodies, which call
// these.
template bool lt(Ptv0d<double>, Ptv0d<double>, double);
template bool le(Ptv0d<double>, Ptv0d<double>, double);
template bool lt(Ptv0d<int>, Ptv0d<int>, double);
template bool le(Ptv0d<int>, Ptv0d<int>, double);
template void setEqual(VecSimple<double>&, const Ptv0d<double>&);
template void setEqual(VecSimple<int>&, const Ptv0d<int>&);
template void setEqual(VecSimple<double>&, const PtvNd<double, 1>&);
template void setEqual(VecSimple<double>&, const PtvNd<double, 2>&);
template void setEqual(VecSimple<double>&, const PtvNd<double, 3>&);
template void setEqual(VecSimple<int>&, const PtvNd<int, 1>&);
template void setEqual(VecSimple<int>&, const PtvNd<int, 2>&);
template void setEqual(VecSimple<int>&, const PtvNd<int, 3>&);
// Ptv.h only declares the stream operators; a new component type or length needs both a << and a
// >> line.
template Os& operator<<(Os&, const Ptv0d<double>&);
template Is& operator>>(Is&, Ptv0d<double>&);
template Os& operator<<(Os&, const Ptv0d<int>&);
template Is& operator>>(Is&, Ptv0d<int>&);
template Os& operator<<(Os&, const PtvNd<double, 1>&);
template Is& operator>>(Is&, PtvNd<double, 1>&);
template Os& operator<<(Os&, const PtvNd<double, 2>&);
template Is& operator>>(Is&, PtvNd<double, 2>&);
template Os& operator<<(Os&, const PtvNd<double, 3>&);
template Is& operator>>(Is&, PtvNd<double, 3>&);
template Os& operator<<(Os&, const PtvNd<int, 1>&);
template Is& operator>>(Is&, PtvNd<int, 1>&);
template Os& operator<<(Os&, const PtvNd<int, 2>&);
template Is& operator>>(Is&, PtvNd<int, 2>&);
template Os& operator<<(Os&, const PtvNd<int, 3>&);
template Is& operator>>(Is&, PtvNd<int, 3>&);
