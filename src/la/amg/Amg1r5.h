// Algebraic multigrid solver for sparse M-matrix-like systems A u = f: a setup phase that builds a
// hierarchy of coarse levels from the matrix entries alone, and a solution phase of multigrid
// cycles on it. Every argument by address, arrays one-based, all storage supplied by the caller;
// the outcome is in ierror (0 success, positive fatal, negative warning).
#pragma once

extern "C" {

int amg1r5_(double* a, int* ia, int* ja, double* u, double* f, int* ig, int* nda, int* ndia,
            int* ndja, int* ndu, int* ndf, int* ndig, int* nnu, int* matrix, int* iswtch,
            int* iverb, int* iunits, int* levelx, int* istart, int* ncyc, double* epscyc,
            int* iadapt, int* nreldn, int* nsolco, int* nrelup, double* ecg1, double* ecg2,
            double* ewt2, int* nwt, int* ntrunc, int* ierror);

// Copies, for every point i of level k, the value of i's partner on the next level into v(i)
// (injection of a fine-level function and of a solution; the two differ only in name).
int injf_(int* k, double* v, int* imin, int* imax, int* icg);
int inju_(int* k, double* v, int* imin, int* imax, int* icg);
}
