// Regions with holes whose vertices lie on each other's horizontal and vertical lines, made from
// a fuzz input's bytes: the outer curve and one to three holes are star-shaped polygons of points
// of a small integer lattice (so that many share a line), each sorted by its angle about its
// centre; the holes lie in disks apart from each other and inside the outer curve. Every region
// made is a valid region with holes, which the triangulator must mesh.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Triangulate.h"

namespace qvfuzz {

// The bytes one after the other, then zeros.
class ByteReader {
public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int next() { return at_ < size_ ? data_[at_++] : 0; }

private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

namespace aligned {

struct Lattice {
  long x, y;
};

// The points about (cx, cy) sorted by their angle, one per direction (the nearest); true when
// they are three or more and each turn from one to the next is below a half turn (the polygon
// then holds its centre, star-shaped about it).
inline bool starPolygon(std::vector<Lattice>& p, long cx, long cy) {
  const auto half = [&](const Lattice& a) { return a.y - cy < 0 || (a.y == cy && a.x - cx < 0); };
  const auto cross = [&](const Lattice& a, const Lattice& b) {
    return (a.x - cx) * (b.y - cy) - (a.y - cy) * (b.x - cx);
  };
  const auto norm = [&](const Lattice& a) {
    return (a.x - cx) * (a.x - cx) + (a.y - cy) * (a.y - cy);
  };
  std::sort(p.begin(), p.end(), [&](const Lattice& a, const Lattice& b) {
    if (half(a) != half(b))
      return !half(a);
    const long c = cross(a, b);
    return c > 0 || (c == 0 && norm(a) < norm(b));
  });
  std::vector<Lattice> kept;
  for (const Lattice& a : p)
    if (kept.empty() || half(kept.back()) != half(a) || cross(kept.back(), a) != 0)
      kept.push_back(a);
  p.swap(kept);
  if (p.size() < 3)
    return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (cross(p[i], p[(i + 1) % p.size()]) <= 0)
      return false;
  return true;
}

} // namespace aligned

// The region from the bytes, its coordinates the lattice's times a scale; false when the bytes
// give no outer curve or no hole.
inline bool alignedRing(ByteReader& bytes, qvmesh::Region& region) {
  using aligned::Lattice;
  region = qvmesh::Region{};
  // The outer curve: points of [-12, 12]^2 at a distance from 8 to 12.5 from the origin.
  std::vector<Lattice> outer;
  for (int k = 3 + bytes.next() % 30; k > 0; --k) {
    const Lattice p{bytes.next() % 25 - 12, bytes.next() % 25 - 12};
    const long r2 = p.x * p.x + p.y * p.y;
    if (r2 >= 64 && r2 <= 156)
      outer.push_back(p);
  }
  if (!aligned::starPolygon(outer, 0, 0))
    return false;
  // The distance from the origin to the outer curve.
  double inside = 1e300;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const Lattice &a = outer[i], &b = outer[(i + 1) % outer.size()];
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    inside = std::min(inside,
                      std::fabs(static_cast<double>(a.x * b.y - a.y * b.x)) / std::hypot(dx, dy));
  }
  // The holes: points within a disk of radius 1 to 4 about a point of [-4, 4]^2, the disks
  // apart and inside the outer curve by a margin.
  struct Disk {
    long cx, cy, radius;
  };
  std::vector<Disk> disks;
  std::vector<std::vector<Lattice>> holes;
  for (int h = 1 + bytes.next() % 3; h > 0; --h) {
    const Disk d{bytes.next() % 9 - 4, bytes.next() % 9 - 4, 1 + bytes.next() % 4};
    if (std::hypot(static_cast<double>(d.cx), static_cast<double>(d.cy)) + d.radius >=
        inside - 0.01)
      continue;
    bool apart = true;
    for (const Disk& e : disks)
      apart = apart && (d.cx - e.cx) * (d.cx - e.cx) + (d.cy - e.cy) * (d.cy - e.cy) >
                           (d.radius + e.radius) * (d.radius + e.radius);
    if (!apart)
      continue;
    std::vector<Lattice> hole;
    for (int k = 3 + bytes.next() % 16; k > 0; --k) {
      const Lattice p{d.cx + bytes.next() % (2 * d.radius + 1) - d.radius,
                      d.cy + bytes.next() % (2 * d.radius + 1) - d.radius};
      const long r2 = (p.x - d.cx) * (p.x - d.cx) + (p.y - d.cy) * (p.y - d.cy);
      if (r2 > 0 && r2 <= d.radius * d.radius)
        hole.push_back(p);
    }
    if (!aligned::starPolygon(hole, d.cx, d.cy))
      continue;
    // Either orientation.
    if (bytes.next() % 2)
      std::reverse(hole.begin(), hole.end());
    disks.push_back(d);
    holes.push_back(hole);
  }
  if (holes.empty())
    return false;
  const double scales[] = {1, 0.1, 0x1p-20, 1e5};
  const double scale = scales[bytes.next() % 4];
  const auto add = [&](const std::vector<Lattice>& loop) {
    std::vector<int> indices;
    for (const Lattice& p : loop) {
      indices.push_back(static_cast<int>(region.points.size()));
      region.points.push_back({static_cast<double>(p.x) * scale, static_cast<double>(p.y) * scale});
    }
    region.loops.push_back(indices);
  };
  add(outer);
  for (const auto& hole : holes)
    add(hole);
  return true;
}

} // namespace qvfuzz
