// Running index <-> multi-index conversions, written once over the two vector kinds.
#include "templates/IndexConv.h"

#include "templates/VecSimple.h"

namespace {

// These overloads of length and resize hide the differences between the two vector kinds, so that
// the templates below need only them and operator().
int length(const Ptv0dint& v) {
  return v.n;
}
int length(const VecSimple<int>& v) {
  return v.size();
}
void resize(Ptv0dint& v, int d) {
  if (v.n != d)
    v.pureRedim(d);
}
void resize(VecSimple<int>& v, int d) {
  if (v.size() != d)
    v.makeNew(d);
}

// The components written are those the index can hold: a Ptv(int) that views a caller's array
// of another length keeps its length (the redimension reports it).
template <class V> void toMultiple(int i, V& index, const V& n, const V& s, const V* b) {
  // The strides in s must be filled by the caller. For n = (3,4), s = (1,3) and i = 8 the
  // components are 7 mod 3 + 1 = 2 and (7 div 3) mod 4 + 1 = 3. Bases (0,2) shift this to (1,4).
  const int d = length(n);
  resize(index, d);
  const int m = length(index) < d ? length(index) : d;
  for (int k = 1; k <= m; ++k)
    index(k) = sv_single2multiple(i, n(k), s(k)) + (b ? (*b)(k)-1 : 0);
}

// Inverse of toMultiple for strides that are the products of the preceding lengths: (2,3) in n =
// (3,4) gives 1 + 1*1 + 2*3 = 8. The index needs at least as many components as n, and its range
// is not checked.
template <class V> int toSingle(const V& index, const V& n, const V* b) {
  int running = 1, weight = 1;
  const int d = length(n);
  for (int k = 1; k <= d; ++k) {
    running += (index(k) - (b ? (*b)(k) : 1)) * weight;
    // Raised after use, so that the first index has weight 1.
    weight *= n(k);
  }
  return running;
}

} // namespace

void single2multiple(int i, Ptv0dint& index, const Ptv0dint& n, Ptv0dint& s) {
  // The vector type is written out because it cannot be deduced from nullptr, which stands for
  // bases of 1.
  toMultiple<Ptv0dint>(i, index, n, s, nullptr);
}
void single2multiple(int i, Ptv0dint& index, const Ptv0dint& n, Ptv0dint& s, Ptv0dint& b) {
  toMultiple<Ptv0dint>(i, index, n, s, &b);
}
void single2multiple(int i, Ptv0dint& index, int nsd, int n) {
  resize(index, nsd);
  const int m = index.n < nsd ? index.n : nsd;
  // For n = 3 the strides are 1, 3, 9, and i = 14 gives (2,2,2), the middle of a 3 x 3 x 3 box.
  for (int k = 1; k <= m; ++k)
    index(k) = sv_single2multiple(i, n, pow_int(n, k - 1));
}
void single2multiple(int i, VecSimple<int>& index, const VecSimple<int>& n, VecSimple<int>& s) {
  toMultiple<VecSimple<int>>(i, index, n, s, nullptr);
}
void single2multiple(int i, VecSimple<int>& index, const VecSimple<int>& n, VecSimple<int>& s,
                     VecSimple<int>& b) {
  toMultiple<VecSimple<int>>(i, index, n, s, &b);
}

int multiple2single(const Ptv0dint& index, const Ptv0dint& n) {
  return toSingle<Ptv0dint>(index, n, nullptr);
}
int multiple2single(const Ptv0dint& index, const Ptv0dint& n, const Ptv0dint& b) {
  return toSingle<Ptv0dint>(index, n, &b);
}
int multiple2single(const VecSimple<int>& index, const VecSimple<int>& n) {
  return toSingle<VecSimple<int>>(index, n, nullptr);
}
int multiple2single(const VecSimple<int>& index, const VecSimple<int>& n, const VecSimple<int>& b) {
  return toSingle<VecSimple<int>>(index, n, &b);
}
