// The refinement entry points of a simplex level: subdivision of a marked level by its
// dimension, and marking plus subdivision in one call by a method list, by flags, uniformly or
// by the long edges of the level.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "multilevel/hidden/SimplexLevel.h"

// Picks the subdivision routine for the level's dimension. The callers below hand out childGrid
// only when this returns true; a dimension outside 1 to 3 is reported and gives false.
bool SimplexLevel::refine() {
  if (nsd == 1)
    return refine1D();
  if (nsd == 2)
    return refine2D();
  if (nsd == 3)
    return refine3D();
  fatalerrorFP(where(":: refine").c_str(), " nsd = %d not implemented", nsd);
  return false;
}

SimplexLevel* SimplexLevel::refineBy(const VecSimple_int& methods) {
  initRefine();
  markElements(methods);
  if (refine())
    return childGrid;
  errorFP(where(":: refine").c_str(), "Refinement failed.");
  return nullptr;
}

// The one method is stored before markElementsBool and refine run, so both find it already in
// place. A failed subdivision gives a null pointer.
SimplexLevel* SimplexLevel::refineBy(const VecSimple_int& flags, int method) {
  initRefine();
  refinementMethod = method;
  markElementsBool(flags);
  if (refine())
    return childGrid;
  errorFP(where(":: refine").c_str(), "Refinement failed.");
  return nullptr;
}

SimplexLevel* SimplexLevel::refineAll(int method, bool regular) {
  initRefine();
  refinementMethod = method;
  markAllElements();
  // The regular argument counts only for method 6 in 3D and method 3 in 2D; with other
  // combinations it is ignored and regularUniformRef keeps its value.
  if ((nsd == 3 && method == 6) || (nsd == 2 && method == 3))
    regularUniformRef = regular;
  if (refine()) {
    regularUniformRef = false;
    return childGrid;
  }
  errorFP(where(":: refineUniformly").c_str(), "refinement failed.");
  return nullptr;
}

// Works in two passes, because the bound depends on the longest edge of the whole level: the first
// stores the squared edge lengths and finds that edge, the second counts per element the edges
// that reach the bound. The counts then serve as the method list for markElements, so an element
// with no long edge gets 0.
SimplexLevel* SimplexLevel::refineLong(double fraction) {
  if (nsd != 2 && nsd != 3) {
    // Nothing to count the long edges of: no refinement.
    errorFP(where(":: refineLongEdges").c_str(), "dimension %d not implemented", nsd);
    return nullptr;
  }
  const int nedges = nsd == 2 ? 3 : 6;
  // Squared edge lengths, element after element.
  std::vector<double> sq(static_cast<size_t>(nel) * static_cast<size_t>(nedges));
  double longest = 0;
  for (int e = 1; e <= nel; ++e) {
    // Elements are numbered from 1 but the array from 0: in 3D, element 3 has its six values from
    // index 12 on.
    double* s = sq.data() + static_cast<size_t>(e - 1) * static_cast<size_t>(nedges);
    if (nsd == 2) {
      triangleTools.refill(e);
      s[0] = triangleTools.l1sq();
      s[1] = triangleTools.l2sq();
      s[2] = triangleTools.l3sq();
    } else {
      tetraTools.refill(e);
      s[0] = tetraTools.l1sq();
      s[1] = tetraTools.l2sq();
      s[2] = tetraTools.l3sq();
      s[3] = tetraTools.l4sq();
      s[4] = tetraTools.l5sq();
      s[5] = tetraTools.l6sq();
    }
    longest = std::max(longest, std::sqrt(*std::max_element(s, s + nedges)));
  }
  // Squared so that it compares directly with the stored squares. With fraction 0.5 and a longest
  // edge of 4 the bound is 4, and a triangle with squared lengths 16, 9 and 3 gets the count 2.
  const double bound = (fraction * longest) * (fraction * longest);
  VecSimple_int count(nel);
  for (int e = 1; e <= nel; ++e) {
    const double* s = sq.data() + static_cast<size_t>(e - 1) * static_cast<size_t>(nedges);
    count(e) =
        static_cast<int>(std::count_if(s, s + nedges, [bound](double x) { return x >= bound; }));
  }
  initRefine();
  markElements(count);
  if (refine())
    return childGrid;
  errorFP(where(":: refine").c_str(), "Refinement failed.");
  return nullptr;
}
