// Two read-only diagnostics of a simplex level: the orientation of every element, and the
// extremes of edge length, angle and quality over the level.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {
// Twice the signed area of the triangle (a, b, c) of grid coordinates x.
double determinant(const MatSimple_double& x, int a, int b, int c) {
  // Node c serves as the origin, and the sign is positive for counterclockwise order: (0,0),
  // (1,0), (0,1) gives 0 * (-1) - 1 * (-1) = 1, twice the area 1/2.
  return (x(a, 1) - x(c, 1)) * (x(b, 2) - x(c, 2)) - (x(b, 1) - x(c, 1)) * (x(a, 2) - x(c, 2));
}
} // namespace

// Goes through the whole level even after a bad element, so one call reports them all. The
// comparisons are strict, so an element of zero size passes here, while makeStatistics reports a
// determinant of 0 as well. An element type without a test, or a dimension outside 1 to 3, gives
// false.
bool SimplexLevel::checkElementOrientation() {
  const String at = where(":: checkElementOrientation");
  const String type = levelType();
  bool right = true;
  if (nsd == 1) {
    const bool quadratic = type == "ElmB3n1D";
    if (!quadratic && type != "ElmB2n1D") {
      fatalerrorFP(at.c_str(), "Not implemented yet, element type = %s", type.c_str());
      return false;
    }
    for (int e = 1; e <= nel; ++e) {
      const double x1 = coor(nodel(e, 1), 1), x2 = coor(nodel(e, 2), 1);
      // The nodes must not run backwards in x, and in the quadratic element node 2 must not lie
      // beyond node 3: coordinates 0, 0.5, 1 pass, while 0, 1, 0.5 fail because 1 > 0.5.
      const bool wrong = x2 < x1 || (quadratic && x2 > coor(nodel(e, 3), 1));
      if (wrong) {
        warningFP(at.c_str(), "Wrong orientation in element %d", e);
        right = false;
      }
    }
    return right;
  }
  if (nsd == 2) {
    const bool quadratic = type == "ElmT6n2D";
    if (!quadratic && type != "ElmT3n2D") {
      fatalerrorFP(at.c_str(), "Not implemented yet, element type = %s", type.c_str());
      return false;
    }
    // The first pass tests nodes 1 to 3 of each element. Only the six-node triangle gets a second
    // pass, with first = 4, which tests nodes 4 to 6; an element that fails both is reported
    // twice.
    for (int first = 1; first <= (quadratic ? 4 : 1); first += 3)
      for (int e = 1; e <= nel; ++e) {
        const int* p = nodel[e];
        if (determinant(coor, p[first], p[first + 1], p[first + 2]) < 0) {
          warningFP(at.c_str(), "Wrong orientation in element %d", e);
          right = false;
        }
      }
    return right;
  }
  if (nsd == 3) {
    if (type != "ElmT4n3D" && type != "ElmT10n3D") {
      fatalerrorFP(at.c_str(), "Not implemented yet, element type = %s", type.c_str());
      return false;
    }
    for (int e = 1; e <= nel; ++e) {
      tetraTools.refill(e);
      if (tetraTools.det < 0) {
        const int* p = nodel[e];
        errorFP(at.c_str(), "\nWrong orientation in element %d n1=%d, n2=%d, n3=%d, n4=%d", e, p[1],
                p[2], p[3], p[4]);
        right = false;
      }
    }
    return right;
  }
  return false;
}

// An element with a determinant of 0 or less is reported but still enters the extremes, so the
// printed figures cover bad elements too.
void SimplexLevel::makeStatistics(Os os) {
  const String at = where(":: makeStatistics");
  // Start values that the first element is meant to replace. Without elements, or in a dimension
  // other than 2 or 3, they are printed as they stand, for example a minlength of 99999.
  double maxLength = 0, minLength = 99999, maxAngle = -99999, minAngle = 99999;
  double maxEta = 0, minEta = 99999;
  // Lengths arrive squared; since the root keeps their order, it is taken only for the longest and
  // shortest edge of an element.
  auto fold = [&](double bigAngle, double smallAngle, double eta, double longSq, double shortSq) {
    maxAngle = std::max(maxAngle, bigAngle);
    minAngle = std::min(minAngle, smallAngle);
    maxEta = std::max(maxEta, eta);
    minEta = std::min(minEta, eta);
    maxLength = std::max(maxLength, std::sqrt(longSq));
    minLength = std::min(minLength, std::sqrt(shortSq));
  };
  if (nsd == 2) {
    for (int e = 1; e <= nel; ++e) {
      ToolsElmT3n2D& t = triangleTools;
      t.refill(e);
      if (t.det <= 0)
        errorFP(at.c_str(), "Wrong orientation in element %d, n1=%d,n2=%d,n3=%d,", e, nodel(e, 1),
                nodel(e, 2), nodel(e, 3));
      const double a[3] = {t.angle1(), t.angle2(), t.angle3()};
      const double l[3] = {t.l1sq(), t.l2sq(), t.l3sq()};
      fold(*std::max_element(a, a + 3), *std::min_element(a, a + 3), t.qualityMeasure(1),
           *std::max_element(l, l + 3), *std::min_element(l, l + 3));
    }
  } else if (nsd == 3) {
    for (int e = 1; e <= nel; ++e) {
      ToolsElmT4n3D& t = tetraTools;
      t.refill(e);
      if (t.det <= 0)
        errorFP(at.c_str(), "Wrong orientation in element %d, n1=%d,n2=%d,n3=%d,n4=%d", e,
                nodel(e, 1), nodel(e, 2), nodel(e, 3), nodel(e, 4));
      const double l[6] = {t.l1sq(), t.l2sq(), t.l3sq(), t.l4sq(), t.l5sq(), t.l6sq()};
      // The angles folded here are solid angles, so the printed angle extremes of a 3D level do
      // not compare with those of a 2D level.
      fold(t.maxSolidAngle(), t.minSolidAngle(), t.qualityMeasure(1), *std::max_element(l, l + 6),
           *std::min_element(l, l + 6));
    }
  }
  os << "\n";
  os << "maxlength = " << maxLength << "\n";
  os << "minlength = " << minLength << "\n";
  os << "max angle = " << maxAngle << "\n";
  os << "min angle = " << minAngle << "\n";
  os << "max eta (crit 1)= " << maxEta << "\n";
  os << "min eta (crit 1)= " << minEta << "\n";
  os << "\n";
}
