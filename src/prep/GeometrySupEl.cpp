/*
 * Stores, prints and reads the description of one super element. The element type drives the rest:
 * allocate looks up its definition and sizes the coordinate, side and indicator tables from it, so
 * the type and the indicator count must be set before redim, and the tables filled after it. scan
 * builds a second object from the text and assigns it to this one in its last statement, so an
 * early return leaves the old geometry as it was. print writes the sections in the order in which
 * scan expects them.
 */
#include "prep/GeometrySupEl.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "bt/bt1/NumberText.h"
#include "prep/SupElNode.h"
#include "prep/SupElText.h"

namespace {

// The element types a super element can have.
bool superElementType(const String& t) {
  // These are the names scan accepts; the message in scan lists them again, so a type added here
  // has to be added there too.
  for (const char* n : {"ElmB4n2D", "ElmB8n2D", "ElmB9n2D", "ElmB8n3D", "ElmB20n3D", "ElmB27n3D",
                        "ElmT4n3D", "ElmT3n2D", "ElmT6n2D"})
    if (t == n)
      return true;
  return false;
}

// A real of a side entry as the integer it stands for (0.1 added before truncation); false when
// it is no integer a table can hold.
bool sideNumber(double v, int& n) {
  // The 0.1 lifts a value that fell just below its integer: 2.95 gives floor(3.05) = 3. Larger
  // fractions are cut, not refused: 2.5 gives floor(2.6) = 2.
  const double r = std::floor(v + 0.1);
  // The negated form also refuses a NaN, for which both comparisons are false. The test has to
  // stand before the cast, which is undefined for values outside the range of int.
  if (!(r >= 0 && r <= INT_MAX))
    return false;
  n = static_cast<int>(r);
  return true;
}

} // namespace

GeometrySupEl::GeometrySupEl() = default;

GeometrySupEl::GeometrySupEl(const String& elmtp) : elm_tp(elmtp) {
  redim();
}

// The members hold their in-class defaults when the assignment starts, so it also works on an
// object that never had a table.
GeometrySupEl::GeometrySupEl(const GeometrySupEl& g) : Geometry() {
  *this = g;
}

GeometrySupEl& GeometrySupEl::operator=(const GeometrySupEl& g) {
  if (this == &g)
    return *this;
  g.elmdef.getRef(); // a source without element reports the null handle
  elmdef = g.elmdef;
  elm_tp = g.elm_tp;
  nsd = g.nsd;
  nbind = g.nbind;
  material = g.material;
  // Needs elm_tp and nbind from the lines above: it sizes the tables of this object before the
  // contents are copied into them.
  allocate();
  coor = g.coor;
  sides = g.sides;
  // Without indicators the old binds stay as they are; boSide and print look at nbind before they
  // touch them.
  if (nbind != 0)
    binds = g.binds;
  return *this;
}

// When the type yields no definition, nsd and the tables keep their old state and nothing is
// returned; a caller has to ask ok.
void GeometrySupEl::allocate() {
  elmdef.refill(elm_tp);
  if (!elmdef.ok())
    return;
  const ElmDef& def = elmdef.getRef();
  nsd = def.getNoSpaceDim();
  if (nbind != 0)
    binds.redim(def.getNoSides(), nbind);
  coor.redim(def.getNoGeomtFunc(), nsd);
  // Left alone when the size already fits, so neighbours entered earlier survive another allocate;
  // redim clears them explicitly.
  if (sides.rows() != def.getNoSides() || sides.columns() != 2)
    sides.redim(def.getNoSides(), 2);
}

void GeometrySupEl::redim() {
  allocate();
  coor.fill(-99999.0);
  sides.fill(0);
}

void GeometrySupEl::redim(const String& elmtp, int nb) {
  // The type and the count come first because allocate, reached through redim, reads both.
  elm_tp = elmtp;
  material = 0;
  nbind = nb;
  redim();
}

// Tells that the tables were allocated, not that they were filled: an element whose coordinates
// are all still -99999 passes.
bool GeometrySupEl::ok() const {
  return nsd != 0 && elmdef.ok() && coor.rows() >= 1 && coor.columns() >= 1;
}

void GeometrySupEl::setNode(int n, const Ptv0ddouble& x) {
  // Copies only the coordinates that both the point and the table have, so a 2D point put into a
  // 3D table leaves the third coordinate untouched.
  for (int d = 1; d <= x.n && d <= coor.columns(); ++d)
    coor(n, d) = x(d);
}

void GeometrySupEl::setSide(int s, int nb, int nbSide) {
  sides(s, 1) = nb;
  sides(s, 2) = nbSide;
}

void GeometrySupEl::setBind(int ind, int side) {
  // The table takes the side first and the indicator second, the reverse of this method's
  // parameters.
  binds.set(side, ind);
}

int GeometrySupEl::getNSides() const {
  // Without a definition the answer is 0, so loops over the sides do nothing.
  return elmdef.ok() ? elmdef->getNoSides() : 0;
}

void GeometrySupEl::getNodesOnSide(int s, VecSimple_int& nodes) const {
  elmdef.getRef().getNodeOnSide(s, nodes);
}

void GeometrySupEl::calcMidSideNodes() {
  elmdef.getRef().calcMidSideNodes(coor);
}

void GeometrySupEl::putCommand(Os os, const String& name, const String& value, char c1, char c2,
                               char c3) {
  // With the name "subdomain_no", the value "1" and the characters '>', '=' and ';' the output is
  // " >subdomain_no=1;".
  os << " " << c1 << name << c2 << value << c3;
  os->flush();
}

void GeometrySupEl::print(Os os) const {
  os << "\n";
  putCommand(os, "SupEl", "", '>', ';', ' ');
  putCommand(os, "subdomain_no", aform("%d", material), '>', '=', ';');
  putCommand(os, "elementtype", elm_tp, '>', '=', ';');
  os << "\n";
  const int nsides = sides.rows();
  if (nbind != 0) {
    putCommand(os, "boundaries", "", '>', '=', ' ');
    for (int i = 1; i <= nbind; ++i) {
      os << " [" << i << "(";
      for (int s = 1; s <= nsides; ++s)
        if (binds.on(s, i))
          os << " " << s;
      os << ")]";
    }
    os << "; \n";
  }
  putCommand(os, "nodes", "", '>', '=', ' ');
  for (int n = 1; n <= coor.rows(); ++n) {
    if (n > 1)
      os << " \n+";
    SupElNode node(nsd);
    if (nsd == 3)
      node.put(n, coor(n, 1), coor(n, 2), coor(n, 3));
    else
      node.put(n, coor(n, 1), coor.columns() > 1 ? coor(n, 2) : 0.0);
    node.print(os);
  }
  os << ";\n";
  putCommand(os, "sides", "", '>', '=', ' ');
  bool first = true;
  for (int s = 1; s <= nsides; ++s) {
    // Neighbour 0 means that no super element lies across the side, and such a side is not
    // written. The flag first therefore follows the entries written, not s, so that no '+'
    // precedes the first one.
    if (sides(s, 1) == 0)
      continue;
    if (!first)
      os << "+";
    first = false;
    SupElNode entry(2);
    entry.put(s, sides(s, 1), sides(s, 2));
    entry.print(os);
  }
  os << ";\n";
  os->flush();
}

void GeometrySupEl::scan(Is is) {
  const char* where = "GeometrySupEl::scan";
  text_scan::TextReader text(is, where, "the super-element text", "the geometry is not changed");
  // ">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+[2(1 0)]+...; >sides=;", or as print
  // writes it (">subdomain_no=0; >elementtype=ElmB4n2D; ..."): the keys are free words.
  std::string key, word;
  int mat = 0, first = 0;
  text_scan::Keys keys({{"the subdomain number m=", ""}, {"the element type e=", ""}});
  if (!supel_text::firstKey(text, "the subdomain number m=", key) || !keys.give(text, key, first) ||
      !text.whole(mat, "the subdomain number"))
    return;
  // The number may be closed by a '>', as in "m=0>", or by a ';'; one of the two must be there.
  if (!text.accept('>') && !text.expect(';', "after the subdomain number"))
    return;
  if (!supel_text::newKey(text, keys, 1, key) || !text.word(word, "the element type", ";") ||
      !text.expect(';', "after the element type"))
    return;
  const String type(word.c_str());
  // The name is checked before redim uses it to look up the definition and size the tables.
  if (!superElementType(type)) {
    errorFP(where,
            "element type \"%s\" cannot describe a super element (ElmB4n2D, ElmB8n2D, ElmB9n2D, "
            "ElmT3n2D, ElmT6n2D, ElmB8n3D, ElmB20n3D, ElmB27n3D or ElmT4n3D); the geometry is "
            "not changed",
            type.c_str());
    return;
  }
  // The text is read into a new description, which replaces this one at the end.
  GeometrySupEl g;
  g.elm_tp = type;
  g.material = mat;
  // The text carries no indicator count, so g takes the one of this object, which must be set
  // before scan: it sizes binds and decides below whether a boundaries section is expected.
  g.nbind = nbind;
  g.redim();
  const int nsides = g.sides.rows();
  if (verbose > 1)
    s_o << "SupEl geometry: read material no.=" << mat << " element type \"" << type
        << "\"\n   boundary indicators: ";
  // A list of entries [n(...)] joined by '+' or blanks and ended by ';' (none at all: only the
  // ';'); entry reads one after its '('. False after a report.
  const auto entries = [&](const char* items, const auto& entry) {
    if (!supel_text::key(text, key, items))
      return false;
    while (!text.accept(';')) {
      int n = 0;
      if (!text.expect('[', aform("to open an entry of %s or the ';' after them", items).c_str()) ||
          !text.whole(n, aform("the number of an entry of %s", items).c_str()) ||
          !text.expect('(', aform("after entry %d of %s", n, items).c_str()) || !entry(n) ||
          !text.expect(']', aform("to close entry %d of %s", n, items).c_str()))
        return false;
      text.accept('+');
    }
    return true;
  };
  if (nbind != 0) {
    const auto boundary = [&](int ind) {
      if (ind < 1 || ind > nbind)
        return text.refuse(
            aform("indicator %d is not one of the %d boundary indicators", ind, nbind).c_str());
      // An empty list such as [1()] is accepted, and a second entry for the same indicator adds
      // its sides to the earlier ones.
      while (!text.accept(')')) {
        int side = 0;
        if (!text.whole(side, aform("a side of indicator %d", ind).c_str()))
          return false;
        if (side < 1 || side > nsides)
          return text.refuse(aform("side %d of indicator %d is not a side 1..%d of %s", side, ind,
                                   nsides, type.c_str())
                                 .c_str());
        g.binds.set(side, ind);
        if (verbose > 1)
          s_o << " " << side;
      }
      return true;
    };
    if (!entries("the boundaries", boundary))
      return;
  }
  // The entries of the list read last, as verbose output shows them.
  std::string listed;
  const auto note = [&](int n, const std::vector<double>& v) {
    listed += aform(listed.empty() ? "[%d(" : "+[%d(", n).c_str();
    for (size_t k = 0; k < v.size(); ++k)
      listed.append(k ? " " : "").append(qv_detail::exactRealText("%g", v[k]));
    listed += ")]";
  };
  // One flag for each node, to refuse a node given twice; the flags count from 0, the node numbers
  // from 1.
  std::vector<bool> given(static_cast<size_t>(g.coor.rows()), false);
  const auto node = [&](int n) {
    std::vector<double> x;
    const std::string items = aform("the coordinates of node %d", n).c_str();
    // This read has to take the closing ')' as well, since entries goes on with the ']'.
    if (!text.list(g.nsd, x, items.c_str(), "  )"))
      return false;
    note(n, x);
    if (n < 1)
      return text.refuse(aform("node number %d is below 1", n).c_str());
    // An entry beyond the table is read and dropped with a warning: for a type with 4 nodes, [5(1
    // 1)] changes nothing. The test must precede the uses of n as an index.
    if (n > g.coor.rows()) {
      warningFP(where, "read nodenumber larger than no of nodes, ignored");
      return true;
    }
    if (given[static_cast<size_t>(n - 1)])
      return text.refuse(aform("node %d is given twice", n).c_str());
    given[static_cast<size_t>(n - 1)] = true;
    for (int d = 1; d <= g.nsd; ++d)
      g.coor(n, d) = x[static_cast<size_t>(d - 1)];
    return true;
  };
  // Nodes left out are no error: they keep -99999, and GeometrySupElSet can still fill them from a
  // shared side or from the corners.
  if (!entries("the nodes", node))
    return;
  if (verbose > 1)
    s_o << "\n  nodes=" << listed.c_str();
  listed.clear();
  const auto side = [&](int s) {
    std::vector<double> v;
    int nb = 0, nbSide = 0;
    if (!text.list(2, v, aform("the neighbour numbers of side %d", s).c_str(), "  )"))
      return false;
    note(s, v);
    // The range of s is tested before s is used as an index. The entry [2(3 4)] stores neighbour 3
    // and its side 4 for side 2; whether they exist cannot be told from one element, and
    // copySideToSupEl looks at that.
    if (s < 1 || s > nsides || !sideNumber(v[0], nb) || !sideNumber(v[1], nbSide))
      return text.refuse(aform("side entry [%d(%g %g)] is not a side 1..%d of %s with a "
                               "neighbour number",
                               s, v[0], v[1], nsides, type.c_str())
                             .c_str());
    g.sides(s, 1) = nb;
    g.sides(s, 2) = nbSide;
    return true;
  };
  if (!entries("the sides", side) || !supel_text::ends(text, "the sides"))
    return;
  if (verbose > 1) {
    if (!listed.empty())
      s_o << "\n  sides=" << listed.c_str();
    s_o->flush();
  }
  *this = g;
}
