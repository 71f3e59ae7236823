// The largest eigenvalue of a pair (K, M) of symmetric matrices, K x = lambda M x, M positive
// definite: of a dense pair (an element's), and of a banded pair (a 1-D grid's, its nodes in
// order).
#pragma once

#include <vector>

// The largest lambda of K x = lambda M x for the symmetric n x n matrices K and M (row by row),
// M positive definite (infinity when it is not).
double largestEigenvalueOfPair(const double* K, const double* M, int n);

// A symmetric n x n matrix of half bandwidth b: row i holds the entries (i, i), ..., (i, i + b)
// at i * (b + 1) + 0..b (those past n - 1 zero).
struct BandMatrix {
  int n = 0, b = 0;
  std::vector<double> at;
  BandMatrix(int n, int b) : n(n), b(b), at(std::size_t(n) * (b + 1), 0.0) {}
  double& operator()(int i, int j) { return at[std::size_t(i) * (b + 1) + (j - i)]; } // i <= j
};

// The number of eigenvalues of K x = lambda M x below sigma: the negative pivots of the
// factorization L D L^T of K - sigma M (by the law of inertia).
int eigenvaluesBelow(const BandMatrix& K, const BandMatrix& M, double sigma);

// The largest eigenvalue of the banded pair, M positive definite, given a bound above it: a
// bound within a relative 1e-6 of it, never below it (by bisection of the counts).
double largestEigenvalueOfBandPair(const BandMatrix& K, const BandMatrix& M, double above);
