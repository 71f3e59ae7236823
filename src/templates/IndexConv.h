// IndexConv: conversions between a one-based running index and a multi-index of a box whose
// first index runs fastest (the numbering of the multi-index arrays), in both directions, for
// multi-indices held in a Ptv(int) or a VecSimple(int).
#pragma once

#include "templates/Ptv.h"

template <class T> class VecSimple;

// The one-based component of an index of length n and stride s for running index i:
// ((i - 1) div s) mod n + 1 for i >= 1 (n for a remainder 0).
inline int sv_single2multiple(int i, int n, int s) {
  const int q = int(double(i - 1) / double(s));
  const int r = (q + 1) % n;
  return r == 0 ? n : r;
}

// index(k) = sv_single2multiple(i, n(k), s(k)) [+ b(k) - 1], k = 1..n.n; index is resized first.
void single2multiple(int i, Ptv0dint& index, const Ptv0dint& n, Ptv0dint& s);
void single2multiple(int i, Ptv0dint& index, const Ptv0dint& n, Ptv0dint& s, Ptv0dint& b);
// nsd components, every index of length n (strides n^(k-1)).
void single2multiple(int i, Ptv0dint& index, int nsd, int n);
void single2multiple(int i, VecSimple<int>& index, const VecSimple<int>& n, VecSimple<int>& s);
void single2multiple(int i, VecSimple<int>& index, const VecSimple<int>& n, VecSimple<int>& s,
                     VecSimple<int>& b);

// 1 + sum_k (index(k) - 1 [or - b(k)]) * n(1) * ... * n(k-1), k = 1..n's length.
int multiple2single(const Ptv0dint& index, const Ptv0dint& n);
int multiple2single(const Ptv0dint& index, const Ptv0dint& n, const Ptv0dint& b);
int multiple2single(const VecSimple<int>& index, const VecSimple<int>& n);
int multiple2single(const VecSimple<int>& index, const VecSimple<int>& n, const VecSimple<int>& b);
