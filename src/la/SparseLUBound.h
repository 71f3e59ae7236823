// What the sparse direct LU of a general sparse matrix will reserve, known from its pattern
// before any value is assembled or any factor allocated.
#pragma once

class SparseDS;

// An upper bound of the doubles MatSparse's factLU reserves for the factors of a matrix with
// pattern p in the ordering `algorithm` gives (its AMDrenumber): the fill of L and U bounded by
// the Cholesky fill of p + p^T in that order, laid out as the sparse solver stores it. Memory
// O(n + nnz). Counting stops once the bound passes limit (the result then exceeds limit).
double sparseLUWords(const SparseDS& p, int algorithm, double limit);

// The doubles factLU reserves for the factors of p in the ordering that places node j at
// position[j - 1] (one-based), known exactly when p's structure is symmetric with every
// diagonal entry and rising columns (the factors' structure is then the Cholesky factor's of p);
// -1 for any other pattern, whose workspace the symbolic factorization itself sizes.
double symmetricLUWords(const SparseDS& p, const int* position);
