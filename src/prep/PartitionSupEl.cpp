/*
 * Describes how one super element is cut into a lattice and works out how many nodes and elements
 * result. scan reads the dimension, element type, divisions and gradings in that fixed order into
 * a local partition, then runs checkData and calcPartition on it and assigns it to this object
 * only if both succeed. The counts are stored, not computed on request, so after redim, setDiv or
 * setElmTp they are out of date until calcPartition runs again.
 */
#include "prep/PartitionSupEl.h"

#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "bt/bt1/NumberText.h"
#include "fem/GridFE.h"
#include "fem/HandleElmDefs.h"
#include "prep/GeometrySupEl.h"
#include "prep/SupElText.h"

PartitionSupEl::PartitionSupEl(const PartitionSupEl& p) : Partition() {
  *this = p;
}

// Member by member, so a new field must be added here, or both copying and the last step of scan
// lose it.
PartitionSupEl& PartitionSupEl::operator=(const PartitionSupEl& p) {
  nno = p.nno;
  nel = p.nel;
  ninner = p.ninner;
  nne = p.nne;
  nsd = p.nsd;
  elm_tp = p.elm_tp;
  divisions = p.divisions;
  gradings = p.gradings;
  return *this;
}

// Without defaultDivisions this sets no division values, and the caller has to fill them before
// calcPartition. The counts are not touched.
void PartitionSupEl::redim(int d, bool defaultDivisions) {
  divisions.redim(d);
  gradings.redim(d);
  gradings.fill(1.0);
  nsd = d;
  if (defaultDivisions)
    divisions.fill(2);
}

bool PartitionSupEl::quadraticType(const String& t) {
  return t == "ElmTensorProd2" || t == "ElmB9n2D" || t == "ElmB8n2D" || t == "ElmT6n2D" ||
         t == "ElmB27n3D" || t == "ElmB20n3D";
}

bool PartitionSupEl::ok() const {
  warningFP("PartitionSupEl::ok", "not impl.");
  return true;
}

// The name is looked up before the definition is built from it, so an unknown type ends with its
// own message. nsd must already be set.
bool PartitionSupEl::checkData() {
  if (!GridFE::knownElmType(elm_tp)) {
    errorFP("PartitionSupEl:: checkData", "unknown element type \"%s\"", elm_tp.c_str());
    return false;
  }
  HandleElmDefs def;
  def.refill(elm_tp);
  if (!def.ok() || def->getNoSpaceDim() != nsd) {
    errorFP("PartitionSupEl:: checkData", "incorrect space dimensions");
    return false;
  }
  return true;
}

// Counts first on the plain lattice, then corrects for the element type. The members are written
// only at the end, so a failure keeps the earlier counts. The quadratic types need even divisions,
// which scan enforces beforehand; the integer divisions below would otherwise drop a remainder.
bool PartitionSupEl::calcPartition() {
  const char* where = "PartitionSupEl:: calcPartition()";
  if (nsd < 1 || divisions.n < nsd) {
    errorFP(where, "the partition has no divisions");
    return false;
  }
  // Divisions 4 and 3 give 5*4 = 20 points, 3*2 = 6 inner points and 4*3 = 12 cells. A division of
  // 1 makes inner 0.
  long long points = 1, inner = 1, cells = 1;
  for (int i = 1; i <= nsd; ++i) {
    if (divisions(i) < 1) {
      errorFP(where, "the division in direction %d is %d; it must be positive", i, divisions(i));
      return false;
    }
    points *= divisions(i) + 1LL;
    inner *= divisions(i) - 1LL;
    cells *= divisions(i);
    // Tested in every direction, so the product is at most 50000000 before the next factor and
    // cannot overflow long long. It also keeps the results within int: even five elements per cell
    // stay below 250000000.
    if (points > maxLatticePoints) {
      errorFP(where, "the divisions give more than %lld lattice points", maxLatticePoints);
      return false;
    }
  }
  HandleElmDefs def;
  if (!GridFE::knownElmType(elm_tp)) {
    errorFP(where, "element type not implemented : %s", elm_tp.c_str());
    return false;
  }
  def.refill(elm_tp);
  long long n = points, in = inner, e = cells;
  const String& t = elm_tp;
  if (t == "ElmB4n2D" || t == "ElmB8n3D") {
  } else if (t == "ElmB8n2D") {
    // An element covers 2 by 2 cells and has no centre node, so one inner point per element is
    // taken away. Divisions 4 and 2: 15 points, 3 inner, 8 cells give 2 elements, 13 nodes, 1
    // inner node.
    e /= 4;
    in -= e;
    n -= e;
  } else if (t == "ElmB9n2D") {
    e /= 4;
  } else if (t == "ElmB20n3D") {
    // Reads a third division, so nsd must be 3; scan has checkData compare the dimensions first.
    const long long d1 = divisions(1), d2 = divisions(2), d3 = divisions(3);
    const long long c1 = (d1 + 2) / 2, c3 = (d3 + 2) / 2;
    // Layers through element corners hold corner and mid-edge nodes; the d3/2 layers between them
    // hold only the midpoints of edges in direction 3. For 2, 2, 2: c1 = c3 = 2, so n = 2*(3*2 +
    // 2) + 1*4 = 20, the nodes of a single element.
    n = c3 * ((d2 + 1) * c1 + (d1 / 2) * (d2 + 2) / 2) + (d3 / 2) * (c1 * (d2 + 2) / 2);
    in = ((d1 / 2) * (d2 / 2 - 1) + (d1 / 2 - 1) * (d2 - 1)) * (d3 / 2 - 1) +
         (d1 / 2 - 1) * (d3 / 2) * (d2 / 2 - 1);
    e /= 8;
  } else if (t == "ElmB27n3D") {
    e /= 8;
  } else if (t == "ElmT3n2D") {
    e *= 2;
  } else if (t == "ElmT6n2D") {
    // Each block of 2 by 2 cells makes two triangles, so 4 cells give 2 elements on 9 points.
    e /= 2;
  } else if (t == "ElmT4n3D") {
    e *= 5;
  } else {
    errorFP(where, "element type not implemented : %s", t.c_str());
    return false;
  }
  nno = static_cast<int>(n);
  ninner = static_cast<int>(in);
  nel = static_cast<int>(e);
  nne = def.ok() ? def->getNoGeomtFunc() : 0;
  return true;
}

void PartitionSupEl::print(Os os) const {
  os << "\n";
  GeometrySupEl::putCommand(os, "SupEl", "", '>', ';', ' ');
  if (nsd != 0) {
    GeometrySupEl::putCommand(os, "nsd", aform("%d", nsd), '>', '=', ';');
    GeometrySupEl::putCommand(os, "elm_tp", elm_tp, '>', '=', ';');
    os << " >divisions=[ ";
    for (int i = 1; i <= divisions.n; ++i)
      os << (i > 1 ? " , " : "") << divisions(i);
    os << " ];";
    os << " >grading=[ ";
    for (int i = 1; i <= gradings.n; ++i)
      os << (i > 1 ? " , " : "")
         << qv_detail::exactRealText(os->getRealFormat().c_str(), gradings(i)).c_str();
    os << " ];\n";
    os->flush();
  } else {
    // With no dimension set, a two-dimensional sample of the text is written instead of values,
    // apart from the element type.
    GeometrySupEl::putCommand(os, "no_of_dimensions", "2", '>', '=', ';');
    GeometrySupEl::putCommand(os, "elementtype", elm_tp, '>', '=', ';');
    os << "  >divisions=[ 4 , 3 ]; ";
    os << "  >gradings=[ 1 , 1 ]; ";
  }
}

void PartitionSupEl::scan(Is is) {
  const char* where = "PartitionSupEl::scan";
  text_scan::TextReader text(is, where, "the partition text", "the partition is not changed");
  // "nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,1];", or as print writes it ">SupEl; >nsd=2;
  // >elm_tp=ElmT3n2D; >divisions=[ 32 , 16 ]; >grading=[ 1 , 1 ];": the keys are free words.
  // A key names one value: one given twice is refused, and so is a list whose key begins with
  // 'g' in any case (the gradings) where the divisions belong, or another where the gradings
  // belong.
  std::string key, type;
  // The numbers 1, 2 and 3 given to newKey below follow the order of this list.
  text_scan::Keys keys({{"the dimension nsd=", ""},
                        {"the element type e=", ""},
                        {"the divisions div=", ""},
                        {"the gradings grad=", ""}});
  int d = 0, first = 0;
  if (!supel_text::firstKey(text, "the dimension nsd=", key) || !keys.give(text, key, first) ||
      !text.whole(d, "the dimension nsd"))
    return;
  if (!text.accept('>') && !text.expect(';', "after the dimension"))
    return;
  if (d < 1 || d > 3) {
    text.refuse(aform("the space dimension is %d, not 1, 2 or 3", d).c_str());
    return;
  }
  if (!supel_text::newKey(text, keys, 1, key) || !text.word(type, "the element type", ";") ||
      !text.expect(';', "after the element type"))
    return;
  PartitionSupEl p;
  p.redim(d, false);
  p.elm_tp = type.c_str();
  std::vector<int> divs;
  if (!supel_text::newKey(text, keys, 2, key))
    return;
  if (text_scan::keyBegins(key, 'g')) {
    text.refuse(
        aform("the divisions div=[...] are missing: the list of \"%s=\" stands first", key.c_str())
            .c_str());
    return;
  }
  if (!text.list(d, divs, "the divisions") || !text.expect(';', "after the divisions"))
    return;
  // The list read is counted from 0, the divisions from 1.
  for (int i = 1; i <= d; ++i)
    p.divisions(i) = divs[static_cast<size_t>(i - 1)];
  if (verbose > 1)
    s_o << "SupEl partition: nsd=" << d << " element type \"" << p.elm_tp
        << "\" divisions=" << p.divisions.printAsIndex() << "\n";
  // An odd division does not stop the reading at once: each odd direction gets its message and the
  // gradings are still read and checked.
  bool even = true;
  if (quadraticType(p.elm_tp))
    for (int i = 1; i <= d; ++i)
      if (p.divisions(i) % 2 != 0) {
        errorFP(where, "element type %s requires an even no of divisions (not %d)", type.c_str(),
                p.divisions(i));
        even = false;
      }
  std::vector<double> grads;
  if (!supel_text::newKey(text, keys, 3, key))
    return;
  if (!text_scan::keyBegins(key, 'g')) {
    text.refuse(
        aform("\"%s=\" follows the divisions, where the gradings grad=[...] belong", key.c_str())
            .c_str());
    return;
  }
  if (!text.list(d, grads, "the gradings"))
    return;
  // The last semicolon may be left out, unlike those after the type and the divisions.
  text.accept(';');
  if (!supel_text::ends(text, "the gradings"))
    return;
  for (int i = 1; i <= d; ++i) {
    const double g = grads[static_cast<size_t>(i - 1)];
    // Negative gradings pass; only zero, infinities and NaN are refused.
    if (!std::isfinite(g) || g == 0) {
      errorFP(where,
              "grading %g in direction %d must be a non-zero number; the partition is "
              "not changed",
              g, i);
      return;
    }
    p.gradings(i) = g;
  }
  if (verbose > 1)
    s_o << "grading=" << p.gradings.printAsIndex() << "\n\n";
  // Odd divisions of a quadratic type stop here: the partition stays as it was.
  if (!even || !p.checkData() || !p.calcPartition())
    return;
  *this = p;
}
