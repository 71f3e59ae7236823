// Sparse direct solver for nonsymmetric systems: Gaussian elimination without pivoting in a given
// row and column order, split into a symbolic factorization, a numeric factorization that also
// solves, and solves with stored factors. Every argument by address, arrays one-based in the
// numbers they hold, all storage in one caller-supplied work array (two ints per double).
#pragma once

extern "C" {

// path 1: symbolic + numeric + solve; 2: numeric + solve; 3: solve; 4: transposed solve;
// 5: symbolic only. In paths 1 and 2 null rhs and sol make the factors without a solve. flag: 0
// or kind*n + row (see errorLU of the sparse matrix).
int ndrv_(int* n, int* rperm, int* cperm, int* icperm, int* ia, int* ja, double* a, double* rhs,
          double* sol, int* nsp, int* iwork, double* rwork, int* esp, int* path, int* flag);

int nsf8_(int* n, int* rperm, int* icperm, int* ia, int* ja, int* il, int* jl, int* jlmax, int* iu,
          int* ju, int* jumax, int* q, int* im, int* flag);

int nnf8_(int* n, int* rperm, int* cperm, int* icperm, int* ia, int* ja, double* a, double* sol,
          double* rhs, int* il, int* jl, double* l, int* lmax, double* d, int* iu, int* ju,
          double* u, int* umax, double* row, double* tmp, int* flag);

int nns8_(int* n, int* rperm, int* cperm, int* il, int* jl, double* l, double* d, int* iu, int* ju,
          double* u, double* sol, double* rhs, double* tmp);

int nnt8_(int* n, int* rperm, int* cperm, int* il, int* jl, double* l, double* d, int* iu, int* ju,
          double* u, double* sol, double* rhs, double* tmp);
}
