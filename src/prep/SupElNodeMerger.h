// SupElNodeMerger: collects the nodes of several grids into one numbering, merging a point
// with the lowest-numbered collected node whose every coordinate lies within the tolerance.
// A spatial hash of cells one tolerance wide finds the candidates, so collecting N points
// costs O(N) (the neighbouring cells of a point hold only points within a few tolerances).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class SupElNodeMerger {
public:
  SupElNodeMerger(int nsd, double tolerance);
  // The number of the collected node at x (nsd coordinates): an earlier one within the
  // tolerance, or a new one.
  int collect(const double* x);
  int size() const { return count; }
  // Room for n nodes (no rehashing while they are collected).
  void reserve(int n);
  // Coordinate d (1-based) of collected node n.
  double coor(int n, int d) const { return coords[static_cast<size_t>(n - 1) * nsd + (d - 1)]; }

private:
  std::int64_t cellOf(double x) const;
  std::uint64_t keyOf(const std::int64_t* cell) const;

  int nsd;
  double tol, width;
  int count = 0;
  std::vector<double> coords;
  // Cell key -> the collected nodes in that cell, in ascending order.
  std::unordered_map<std::uint64_t, std::vector<int>> cells;
};
