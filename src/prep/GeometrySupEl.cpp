#include "prep/GeometrySupEl.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/indexset/IndexSetText.h"
#include "prep/SupElNode.h"
#include "prep/SupElText.h"

namespace {

// The element types a super element can have.
bool superElementType(const String& t) {
  for (const char* n : {"ElmB4n2D", "ElmB8n2D", "ElmB9n2D", "ElmB8n3D", "ElmB20n3D", "ElmB27n3D",
                        "ElmT4n3D", "ElmT3n2D", "ElmT6n2D"})
    if (t == n)
      return true;
  return false;
}

// A real of a side entry as the integer it stands for (0.1 added before truncation); false when
// it is no integer a table can hold.
bool sideNumber(double v, int& n) {
  const double r = std::floor(v + 0.1);
  if (!(r >= 0 && r <= INT_MAX))
    return false;
  n = static_cast<int>(r);
  return true;
}

// Reads one list of bracketed entries through ';' ('+' between entries); more than
// GeometrySupEl::maxListEntries entries are fatal (the first ones are kept).
void readEntries(Is& is, const char* where, std::vector<std::string>& entries) {
  is->eat(" ");
  std::string list;
  supel_text::readThrough(is, ';', list);
  entries.clear();
  if (list.empty())
    return;
  entries = supel_text::splitEntries(list);
  if (static_cast<int>(entries.size()) > GeometrySupEl::maxListEntries) {
    fatalerrorFP(where,
                 "The maximum number of members in this set (%d) is reached!            \n"
                 "Declare the set with a larger max-size.",
                 GeometrySupEl::maxListEntries);
    entries.resize(GeometrySupEl::maxListEntries);
  }
}

// The entries of a list as they were read, '+' between two.
std::string joinedEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries)
    text += (text.empty() ? "" : "+") + e;
  return text;
}

} // namespace

GeometrySupEl::GeometrySupEl() = default;

GeometrySupEl::GeometrySupEl(const String& elmtp) : elm_tp(elmtp) {
  redim();
}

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
  allocate();
  coor = g.coor;
  sides = g.sides;
  if (nbind != 0)
    binds = g.binds;
  return *this;
}

void GeometrySupEl::allocate() {
  elmdef.refill(elm_tp);
  if (!elmdef.ok())
    return;
  const ElmDef& def = elmdef.getRef();
  nsd = def.getNoSpaceDim();
  if (nbind != 0)
    binds.redim(def.getNoSides(), nbind);
  coor.redim(def.getNoGeomtFunc(), nsd);
  if (sides.rows() != def.getNoSides() || sides.columns() != 2)
    sides.redim(def.getNoSides(), 2);
}

void GeometrySupEl::redim() {
  allocate();
  coor.fill(-99999.0);
  sides.fill(0);
}

void GeometrySupEl::redim(const String& elmtp, int nb) {
  elm_tp = elmtp;
  material = 0;
  nbind = nb;
  redim();
}

bool GeometrySupEl::ok() const {
  return nsd != 0 && elmdef.ok() && coor.rows() >= 1 && coor.columns() >= 1;
}

void GeometrySupEl::setNode(int n, const Ptv0ddouble& x) {
  for (int d = 1; d <= x.n && d <= coor.columns(); ++d)
    coor(n, d) = x(d);
}

void GeometrySupEl::setSide(int s, int nb, int nbSide) {
  sides(s, 1) = nb;
  sides(s, 2) = nbSide;
}

void GeometrySupEl::setBind(int ind, int side) {
  binds.set(side, ind);
}

int GeometrySupEl::getNSides() const {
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
  std::string text;
  supel_text::readThrough(is, '=', text);
  supel_text::readThrough(is, '>', text);
  const int mat = supel_text::leadingInt(text);
  supel_text::readThrough(is, '=', text);
  supel_text::readThrough(is, ';', text);
  const String type(supel_text::stripped(text).c_str());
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
  g.nbind = nbind;
  g.redim();
  const int nsides = g.sides.rows();
  if (verbose > 1)
    s_o << "SupEl geometry: read material no.=" << mat << " element type \"" << type
        << "\"\n   boundary indicators: ";

  if (nbind != 0) {
    indexset_text::skipTo(is, '=');
    for (;;) {
      is->eat(" \t\r\n");
      char c = 0;
      if (!is->get(c)) {
        errorFP(where, "the boundaries list ends without ';'; the geometry is not changed");
        return;
      }
      if (c == ';')
        break;
      std::string entry;
      supel_text::readThrough(is, ']', entry);
      int ind = 0;
      std::vector<double> list;
      if (!supel_text::parseEntry("[" + entry + "]", where, ind, list)) {
        errorFP(where, "\"[%s]\" is no boundaries entry [i( s1 s2 ...)]; it is ignored",
                entry.c_str());
        continue;
      }
      if (ind < 1 || ind > nbind) {
        errorFP(where,
                "indicator %d is not one of the %d boundary indicators; the entry is "
                "ignored",
                ind, nbind);
        continue;
      }
      for (double v : list) {
        int s = 0;
        if (v != std::floor(v) || !sideNumber(v, s) || s < 1 || s > nsides) {
          errorFP(where, "side %g of indicator %d is not a side 1..%d of %s; it is ignored", v, ind,
                  nsides, type.c_str());
          continue;
        }
        g.binds.set(s, ind);
        if (verbose > 1)
          s_o << " " << s;
      }
    }
  }

  indexset_text::skipTo(is, '=');
  std::vector<std::string> entries;
  readEntries(is, where, entries);
  if (verbose > 1)
    s_o << "\n  nodes=" << joinedEntries(entries).c_str();
  for (const std::string& e : entries) {
    SupElNode node(g.nsd);
    if (!node.scanEntry(e.c_str(), where)) {
      if (!supel_text::stripped(e).empty())
        errorFP(where, "\"%s\" is no node text [n(x y)]; it is ignored", e.c_str());
      continue;
    }
    int n = 0;
    double x = 0, y = 0, z = 0;
    node.get(n, x, y, z);
    if (n < 1) {
      errorFP(where, "node number %d is below 1; the entry is ignored", n);
      continue;
    }
    if (n > g.coor.rows()) {
      warningFP(where, "read nodenumber larger than no of nodes, ignored");
      continue;
    }
    if (g.nsd == 3 && node.getNoCoor() < 3) {
      errorFP(where,
              "node %d of a three-dimensional super element has %d coordinates; the "
              "entry is ignored",
              n, node.getNoCoor());
      continue;
    }
    g.coor(n, 1) = x;
    g.coor(n, 2) = y;
    if (g.nsd != 2)
      g.coor(n, 3) = z;
  }

  indexset_text::skipTo(is, '=');
  is->eat(" \t\r\n");
  char c = 0;
  if (is->get(c) && c != ';') {
    is->putback(c);
    readEntries(is, where, entries);
    if (verbose > 1)
      s_o << "\n  sides=" << joinedEntries(entries).c_str();
    for (const std::string& e : entries) {
      int s = 0;
      std::vector<double> v;
      if (!supel_text::parseEntry(e, where, s, v) || v.size() < 2) {
        if (!supel_text::stripped(e).empty())
          errorFP(where, "\"%s\" is no side entry [s(neighbour side)]; it is ignored", e.c_str());
        continue;
      }
      int nb = 0, nbSide = 0;
      if (s < 1 || s > nsides || !sideNumber(v[0], nb) || !sideNumber(v[1], nbSide)) {
        errorFP(where,
                "side entry [%d(%g %g)] is not a side 1..%d of %s with a neighbour "
                "number; it is ignored",
                s, v[0], v[1], nsides, type.c_str());
        continue;
      }
      g.sides(s, 1) = nb;
      g.sides(s, 2) = nbSide;
    }
  }
  if (verbose > 1)
    s_o->flush();
  *this = g;
}
