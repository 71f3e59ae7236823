// Minimum-degree fill-reducing orderings of a sparse pattern on the quotient graph of the
// elimination (elements, supervariables, approximate or exact degrees). AMDrenumber picks one of
// six variants by number; the variants are plain routines with every argument by address.
#pragma once

#include "templates/VecSimplest.h"

class SparseDS;

// algorithm <= 0: identity; 1 approximate external degree; 2 approximate true degree; 3 exact
// external degree; 4 element-sum external degree, exact with one element; 5 element-sum external
// degree; 6 and above exact true degree. order(k) is the node placed k-th, position its inverse.
// The adjacency used is that of A + A^T without the diagonal. The compressions of the lists the
// ordering needed are warned about, or counted into *sweeps where given (a check that only
// looks ahead says nothing).
void AMDrenumber(VecSimplest_int& order, VecSimplest_int& position, const SparseDS& pattern,
                 int algorithm, int* sweeps = nullptr);

extern "C" {
// Arguments: n, liststart, lists, listlen, listcap, listfree, nodewt, nextnode, order, headof,
// position, degree, ncompress, marks, intlimit (see AMDrenumber.cpp).
int amdbar_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
int amdatr_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
int amdexa_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
int amdhaf_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
int amdhat_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
int amdtru_(int* n, int* liststart, int* lists, int* listlen, int* listcap, int* listfree,
            int* nodewt, int* nextnode, int* order, int* headof, int* position, int* degree,
            int* ncompress, int* marks, int* intlimit);
}
