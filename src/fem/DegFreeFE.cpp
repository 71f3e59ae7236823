/*
 * Numbers the unknowns of a finite-element system and moves values between vectors of unknowns and
 * fields by that numbering. Binding a grid or a field collection leads through init, which picks
 * the formula or the table numbering, resets the switches and raises the stamp. Element lookups,
 * band width, listings and field copies then all read that formula or those tables. Essential
 * values sit in an array indexed by unknown, so initEssBC has to follow a numbering and precede
 * the first fillEssBC. Numbering again also drops an attached test function description, which
 * must then be attached anew.
 */
#include "fem/DegFreeFE.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"

DegFreeFE::DegFreeFE(const GridFE& g, int m) {
  redim(g, m);
}

DegFreeFE::~DegFreeFE() = default;

// ------------------------------------------------------------------ numbering

void DegFreeFE::redim(const GridFE& g, int m) {
  // The count must be set before init, which multiplies it by the node count. Detaching fields
  // matters as well: init chooses the general numbering whenever that handle is bound.
  ndof_per_node = m;
  mesh.rebind(g);
  fields.detach();
  init();
}

void DegFreeFE::redim(FieldsFE& f) {
  ndof_per_node = 0;
  mesh.detach();
  fields.rebind(f);
  init();
}

// Wraps f as component 1 of a new collection, so even a single scalar field gets the table-based
// numbering.
void DegFreeFE::redim(FieldFE& f) {
  Handle<FieldsFE> collection(new FieldsFE(1, "collection"));
  collection->attach(f, 1);
  redim(*collection); // the numbering holds the only lasting handle to the collection
}

// Common end of every redim, and of update when the node count changed. The essential values are
// not resized here, only declared unfilled, so initEssBC is needed again after a renumbering.
void DegFreeFE::init() {
  if (fields.ok())
    initGeneralNumbering();
  else
    initSpecialNumbering();
  zero_interpretation = false;
  nothing_filled = true;
  modify_mat = modify_vec = symm_mod = unit_diag = keep_dofs = true;
  tf_in_use = false;
  nno_at_numbering = mesh.ok() || fields.ok() ? grid().getNoNodes() : 0;
  // Called for its error reports alone; the result is not used, so init completes even when a
  // check fails.
  ok();
  // Zero means "not computed", so the next getHalfBandwidth works it out for the new numbering.
  half_bandwidth = 0;
  ++stamp;
}

void DegFreeFE::initSpecialNumbering() {
  if (!mesh.ok())
    fatalerrorFP("DegFreeFE::initSpecialNumbering", "mesh is not ok, cannot call this routine");
  ndofs = neqs = mesh->getNoNodes() * ndof_per_node;
  special = true;
}

// Two passes over the elements: the first hands out dof numbers into elm_table, the second inverts
// that table into f2d and d2f. Both must visit element, field and local node in the same order,
// because the running index i is the only link between a table column and its (field, node) pair.
void DegFreeFE::initGeneralNumbering() {
  const char* where = "DegFreeFE::initGeneralNumbering";
  const FieldsFE& F = *fields;
  const int nf = F.getNoFields();
  if (nf < 1 || !F.getFieldBase(1)) {
    errorFP(where, "the collection of fields has no components");
    ndofs = neqs = ndof_in_elm = neqs_in_elm = 0;
    special = false;
    return;
  }
  // The element count comes from component 1, and every other field is indexed with the same
  // element numbers, so all components must share one division into elements.
  const int nel = F.component(1).grid().getNoElms();
  int per = 0, maxbn = 0;
  for (int f = 1; f <= nf; ++f) {
    const BasisFuncGrid& b = F.component(f).grid4basisFunc();
    per += nel > 0 ? b.getNoNodesInElm(1) : 0;
    maxbn = std::max(maxbn, b.getTotalNoDof());
  }
  // Every element must have, field by field, as many basis functions as element 1.
  for (int e = 2; e <= nel; ++e)
    for (int f = 1; f <= nf; ++f) {
      const BasisFuncGrid& b = F.component(f).grid4basisFunc();
      if (b.getNoNodesInElm(e) != b.getNoNodesInElm(1))
        fatalerrorFP(where, "field %d has %d basis functions in element %d but %d in element 1", f,
                     b.getNoNodesInElm(e), e, b.getNoNodesInElm(1));
    }
  // One slot per (field, basis node), -1 until the pair is first met; a pair shared by several
  // elements thus keeps one number. Example with two fields on two linear elements with nodes 1,2
  // and 2,3: element 1 gets dofs 1 2 3 4, and element 2 gets 2 5 4 6, as node 2 already has dof 2
  // in field 1 and dof 4 in field 2.
  std::vector<int> work(size_t(nf) * size_t(maxbn), -1);
  elm_table.redim(nel, per);
  int counter = 0;
  for (int e = 1; e <= nel; ++e) {
    int i = 0;
    for (int f = 1; f <= nf; ++f) {
      const BasisFuncGrid& b = F.component(f).grid4basisFunc();
      for (int k = 1, nk = b.getNoNodesInElm(e); k <= nk; ++k) {
        int& w = work[size_t(f - 1) * size_t(maxbn) + size_t(b.loc2glob(e, k) - 1)];
        if (w <= 0)
          w = ++counter;
        elm_table(e, ++i) = w;
      }
    }
  }
  ndofs = neqs = counter;
  ndof_in_elm = neqs_in_elm = per;
  // Rows go up to the largest basis grid. An entry stays 0 when the field has fewer basis nodes
  // than that or when no element holds the node; readers must test for it.
  f2d.redim(maxbn, nf);
  f2d.fill(0);
  d2f.redim(std::max(ndofs, 1), 2);
  for (int e = 1; e <= nel; ++e) {
    int i = 0;
    for (int f = 1; f <= nf; ++f) {
      const BasisFuncGrid& b = F.component(f).grid4basisFunc();
      for (int k = 1, nk = b.getNoNodesInElm(e); k <= nk; ++k) {
        const int n = b.loc2glob(e, k), d = elm_table(e, ++i);
        f2d(n, f) = d;
        d2f(d, 1) = f;
        d2f(d, 2) = n;
      }
    }
  }
  special = false;
}

// Separates equations from unknowns: rows follow b while columns keep the field's numbering, so
// neqs may differ from ndofs and the system may be rectangular. The equation count per element is
// taken from element 1 and used for all elements.
void DegFreeFE::attachTestFuncDescription(const BasisFuncGrid& b) {
  const char* where = "DegFreeFE::attachTestFuncDescription";
  if (special) {
    errorFP(where, "This functionality can only be used with the general numbering.\nYou must have "
                   "FieldsFE object with the single unknown scalar\nfield and send this object to "
                   "the constructor.");
    return;
  }
  if (fields->getNoFields() != 1)
    errorFP(where,
            "Submitting a test function description is only allowed for\nDegFreeFE objects "
            "handling scalar fields. Your FieldsFE\nobject that was submitted, contained %d "
            "scalar components.",
            fields->getNoFields());
  tf.rebind(b);
  neqs_in_elm = b.getNoBasisFuncInElm(1);
  neqs = b.getTotalNoDof();
  tf_in_use = true;
}

void DegFreeFE::loc2globEqs(VecSimple_int& v, int e) const {
  if (!tf_in_use) {
    loc2glob(v, e);
    return;
  }
  tf->loc2glob(v, e);
}

// Only the node count is compared. When it differs, the full init runs, so callers that get true
// have to set their switches, essential values and test function description again.
bool DegFreeFE::update() {
  // The handles are tested first because grid() needs one of them to be bound.
  if ((!mesh.ok() && !fields.ok()) || grid().getNoNodes() == nno_at_numbering)
    return false;
  init();
  return true;
}

// Reports every inconsistency it finds instead of stopping at the first. The result turns false
// for a bad or absent grid, a bad field collection or a node count per dof below 1; the other
// checks only report.
bool DegFreeFE::ok() const {
  const char* where = "DegFreeFE::ok";
  bool good = true;
  if (fields.ok()) {
    if (!fields->ok()) {
      errorFP(where, "The FieldsFE object is not ok");
      good = false;
    }
    if (mesh.ok())
      errorFP(where, "fields is ok AND mesh is ok. Internal consistency error!");
    if (tf_in_use && fields->getNoFields() != 1)
      errorFP(where, "A special test function description is attached, but\nthis is only legal "
                     "when the FieldsFE object (sent to the\nconstructor or redim function) has "
                     "only a single scalar\nfield.");
  } else if (mesh.ok()) {
    if (!mesh->ok()) {
      errorFP(where, "The GridFE object is not ok");
      good = false;
    }
    if (ndof_per_node < 1) {
      errorFP(where, "internal inconsistency: ndof_per_node=0 and use of GridFE handle");
      good = false;
    }
  } else if (ndof_per_node > 0) {
    errorFP(where, "mesh is an empty handle - not allowed when you have              \nconstant no "
                   "of degrees of freedom per node              \n(isoparametric elements)");
    good = false;
  }
  if (!modify_vec) {
    if (b_mod.size() == 0)
      errorFP(where, "b_mod is not ok when it should be");
    if (nelm_contr.size() == 0)
      errorFP(where, "nelm_contr is not ok when it should be");
  }
  return good;
}

// The special numbering asks the grid for each element, so elements may differ in node count; the
// general one relies on the equal counts enforced when it was built.
int DegFreeFE::getNoDofInElm(int e) const {
  return special ? mesh->getNoNodesInElm(e) * ndof_per_node : ndof_in_elm;
}

void DegFreeFE::loc2glob(VecSimple_int& v, int e) const {
  const int n = getNoDofInElm(e);
  v.redim(n);
  for (int i = 1; i <= n; ++i)
    v(i) = loc2glob(e, i);
}

// Inverse of fields2dof. With m = 3, dof 8 gives n = 7/3 + 1 = 3 and f = 7%3 + 1 = 2, and back
// again (3-1)*3 + 2 = 8.
void DegFreeFE::dof2fields(int dof, int& n, int& f) const {
  if (!special) {
    f = d2f(dof, 1);
    n = d2f(dof, 2);
    return;
  }
  const int m = ndof_per_node;
  n = (dof - 1) / m + 1;
  f = (dof - 1) % m + 1;
}

// ------------------------------------------------------------------ essential values

void DegFreeFE::initEssBC() {
  // Sized by the current numbering, and all earlier prescribed values are lost.
  essbc.redim(ndofs);
  essbc.fill(free_dof);
  nothing_filled = true;
}

void DegFreeFE::fillEssBC(int dof, double value) {
  if (dof < 1 || dof > essbc.size()) {
    if (essbc.size() == 0)
      errorFP("DegFreeFE::fillEssBC", "dof %d cannot be given a value before initEssBC", dof);
    else
      errorFP("DegFreeFE::fillEssBC", "dof %d outside the unknowns [1,%d], ignored", dof,
              essbc.size());
    return;
  }
  // A second value for the same dof replaces the first. Clearing nothing_filled is what makes
  // noEssBC false, without which insertEssBC would return at once.
  essbc(dof) = value;
  nothing_filled = false;
}

void DegFreeFE::getEssBC(VecSimple_int& marks) const {
  marks.redim(essbc.size());
  for (int i = 1; i <= essbc.size(); ++i)
    marks(i) = essbc(i) != free_dof ? 1 : 0;
}

// Switching off allocates and zeroes the two arrays, one entry per dof, that insertEssBC with
// multiply depends on. Switching on again leaves them allocated.
void DegFreeFE::modifyVecDue2essBC(bool on) {
  modify_vec = on;
  if (!on) {
    b_mod.redim(ndofs);
    b_mod.fill(0.0);
    nelm_contr.redim(ndofs);
    nelm_contr.fill(0);
  }
}

void DegFreeFE::keepDofDue2essBC(bool on) {
  keep_dofs = on;
  if (!on)
    errorFP("DegFreeFE::keepDofDue2essBC",
            "elimination of known degrees of freedom is not yet implemented!");
}

// The arrays exist only once modifyVecDue2essBC(false) has been called, hence the size tests.
void DegFreeFE::initAssemble() {
  if (b_mod.size() > 0)
    b_mod.fill(0.0);
  if (nelm_contr.size() > 0)
    nelm_contr.fill(0);
}

// With multiply, a prescribed 2.5 on a dof counted in 4 elements is written as 10, which suits a
// diagonal that gathered 1 from each of those elements. Free unknowns keep what x held.
void DegFreeFE::insertEssBC(VecSimple_double& x, bool multiply) const {
  const char* where = "DegFreeFE::insertEssBC";
  if (noEssBC())
    return;
  if (multiply && nelm_contr.size() == 0)
    fatalerrorFP(where, "nelm_contr is not ok. Have you called \"modifyVecDue2essBC(OFF)\"?");
  if (x.size() != ndofs)
    errorFP(where, "vector has length %d while DegFreeFE object has %d dofs.", x.size(), ndofs);
  // A wrong length of x is only reported above, so the loop is cut to the shortest array it reads
  // or writes.
  const int n = std::min({x.size(), essbc.size(), multiply ? nelm_contr.size() : essbc.size()});
  for (int i = 1; i <= n; ++i)
    if (essbc(i) != free_dof)
      x(i) = multiply ? essbc(i) * nelm_contr(i) : essbc(i);
}

// ------------------------------------------------------------------ band width

int DegFreeFE::getHalfBandwidth() {
  if (half_bandwidth == 0 || grid().getNoNodes() != nno_at_numbering) {
    // Has to come before the computation: a changed grid needs new numbers first, and the init
    // inside sets half_bandwidth back to 0.
    update();
    half_bandwidth = computeHalfBandwidth();
  }
  return half_bandwidth;
}

// Nodes k apart have dofs at most k*m + m-1 apart, which is (k+1)*m with the diagonal counted, so
// the node band simply scales with m.
int DegFreeFE::computeHalfBandwidth() {
  return special ? mesh->calcBandwidth() * ndof_per_node : genHalfBandwidth();
}

int DegFreeFE::genHalfBandwidth() const {
  int band = 0;
  const int nel = grid().getNoElms();
  for (int e = 1; e <= nel; ++e) {
    const int nd = getNoDofInElm(e), ne = getNoEqsInElm(e);
    for (int i = 1; i <= ne && i < nd; ++i) { // equation i against the unknowns after it
      const int r = loc2globEqs(e, i);
      for (int k = i + 1; k <= nd; ++k)
        band = std::max(band, std::abs(r - loc2glob(e, k)));
    }
  }
  // The added 1 counts the diagonal. An element with dofs 2 5 4 6 has the largest distance 6-2 = 4
  // and so gives 5.
  return band + 1;
}

// ------------------------------------------------------------------ listings

void DegFreeFE::printEssBC(Os os, int level) const {
  os << "\n*** Here is a printing of the essential boundary conditions:\n";
  if (level == 0)
    os << "(Only the degree of freedom numbers are printed)\n";
  const int per_line = level == 0 ? 9 : level == 1 ? 2 : 1;
  int count = 0;
  for (int dof = 1; dof <= essbc.size(); ++dof) {
    const double v = essbc(dof);
    if (v == free_dof)
      continue;
    int n = 0, f = 0;
    dof2fields(dof, n, f);
    if (level == 0) {
      os << dof << " ";
    } else {
      if (!special)
        os << "dof " << dof << " (dof " << n << " in field " << f << ")";
      else if (ndof_per_node == 1)
        os << "node " << n;
      else
        os << "node " << n << " comp. " << f;
      os << " value=" << v;
      if (level > 1) {
        // Under the special numbering n is a grid node; under the general one it is a basis node
        // of field f, so the point must come from that field.
        const Ptv0ddouble x = special ? mesh->getCoor(n) : fields->component(f).getPt(n);
        os << " at (";
        for (int d = 1; d <= x.n; ++d)
          os << (d > 1 ? "," : "") << x(d);
        os << ")";
      }
    }
    os << ",  ";
    if (++count % per_line == 0)
      os << "\n";
  }
  if (count == 0)
    os << "NOTE: THERE ARE NO ESSENTIAL BOUNDARY CONDITIONS!\n";
  os << "\n\n";
  os->flush();
}

void DegFreeFE::printNumbering(Os os) const {
  os << "\nPrinting the degree of freedom numbering in a DegFreeFE object:\n";
  const GridFE& g = grid();
  if (!special) {
    os << "  The general numbering has been used on a grid with\n"
       << "  " << g.getNoNodes() << " nodes and " << g.getNoElms() << " elements.\n";
    fields->print(s_o, "Here we list the components in the FieldsFE object");
    os << "\nThere are " << ndofs << " degrees of freedom.\n"
       << "Here is the numbering in detail:\n";
    for (int e = 1; e <= g.getNoElms(); ++e) {
      os << "  In element " << e << ":\n";
      // Runs on across the fields of the element, in the order initGeneralNumbering filled the
      // row.
      int i = 0;
      for (int f = 1; f <= fields->getNoFields(); ++f) {
        const FieldFE& c = fields->component(f);
        const BasisFuncGrid& b = c.grid4basisFunc();
        for (int k = 1; k <= b.getNoNodesInElm(e); ++k)
          os << aform("     field %d (\"%s\") at basis node %d has dof %d\n", f,
                      c.getFieldname().c_str(), b.loc2glob(e, k), elm_table(e, ++i));
      }
    }
    os << "\n";
    os->flush();
    return;
  }
  os << "  The special numbering has been used on a grid with\n"
     << "  " << g.getNoNodes() << " nodes and " << g.getNoElms() << " isoparametric elements.\n";
  const int m = ndof_per_node;
  if (m == 1) {
    os << "  There is one degree of freedom per node, and the degree of\n"
       << "  freedom numbering is the same as the nodal numbering.\n";
  } else {
    os << "  There are " << m << " degrees of freedom per node\n"
       << "  corresponding to " << m << " scalar fields.\n"
       << "  Here is the numbering in detail:\n";
    for (int e = 1; e <= g.getNoElms(); ++e)
      for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
        for (int c = 1; c <= m; ++c)
          os << aform("  e=%d field (local dof) %d at node %d has global dof %d\n", e, c, i,
                      fields2dof(g.loc2glob(e, i), c));
  }
  os << "\n";
  os->flush();
}

// ------------------------------------------------------------------ fields and vectors

void DegFreeFE::reportFieldUnderGeneralNumbering(const char* where, const FieldFE& f) const {
  errorFP(where,
          "The initialization of this DegFreeFE object implied the\ngeneral numbering "
          "technique. The functions field2vec and\nvec2field can then only operate with "
          "FieldsFE (and not\nFieldFE) objects. Change the field argument (with field\nname "
          "\"%s\") to, e.g., the FieldsFE object that was used\nwhen this DegFreeFE object was "
          "initialized (the name of\nthat field was \"%s\").\n\nExpect wrong results!",
          f.getFieldname().c_str(), fields->getFieldname().c_str());
}

// An empty x takes the length of the field; otherwise only the common length is copied, entry i to
// entry i.
void DegFreeFE::field2vec(const FieldFE& f, Vec_double& x) const {
  if (!special)
    reportFieldUnderGeneralNumbering("DegFreeFE::field2vec(const FieldFE&, Vec(NUMT)&)", f);
  const Vec_double& v = f.values();
  if (x.size() == 0)
    x.redim(v.size());
  for (int i = 1; i <= std::min(x.size(), v.size()); ++i)
    x(i) = v(i);
}

void DegFreeFE::vec2field(const Vec_double& x, FieldFE& f) const {
  if (!special)
    reportFieldUnderGeneralNumbering("DegFreeFE::vec2field(const Vec(NUMT)&, FieldFE&)", f);
  Vec_double& v = f.values();
  for (int i = 1; i <= std::min(x.size(), v.size()); ++i)
    v(i) = x(i);
}

// An empty x is allocated, but any other length mismatch is fatal. The values are placed by
// formula or through f2d, depending on the numbering.
void DegFreeFE::field2vec(const FieldsFE& f, Vec_double& x) const {
  const int nv = f.getNoValues(), nf = f.getNoFields();
  if (x.size() == 0)
    x.redim(nv);
  if (x.size() != nv)
    fatalerrorFP("DegFreeFE::field2vec", "f (%d) has another size than x (%d)", nv, x.size());
  if (special) {
    if (!f.isoparametric()) {
      errorFP("DegFreeFE::field2vec", "special numbering and non-isop. elements in f");
      return;
    }
    // Components are interleaved node by node: with nf = 2, field 1 at node 3 lands in x(5) and
    // field 2 in x(6).
    const int n = f.component(1).getNoValues();
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= nf; ++k)
        x((i - 1) * nf + k) = f.component(k).values()(i);
    return;
  }
  if (!f.compatible(*fields)) {
    errorFP("DegFreeFE::field2vec(FieldsFE&,Vec&)",
            "The argument f is not compatible with the \"collection\"\nargument given to the "
            "DegFreeFE constructor or redim func.\nInvestigate the two FieldsFE objects!");
    return;
  }
  // Basis nodes without a dof have 0 in f2d and are skipped, so nothing of theirs reaches x.
  for (int k = 1; k <= nf; ++k) {
    const Vec_double& v = f.component(k).values();
    for (int n = 1; n <= v.size() && n <= f2d.rows(); ++n)
      if (f2d(n, k) > 0)
        x(f2d(n, k)) = v(n);
  }
}

void DegFreeFE::vec2field(const Vec_double& x, FieldsFE& f) const {
  // Here x is the source, so an empty vector is an error and not a request to allocate.
  if (x.size() == 0) {
    errorFP("DegFreeFE::vec2field", "Vec x is not ok");
    return;
  }
  const int nv = f.getNoValues(), nf = f.getNoFields();
  if (x.size() != nv)
    fatalerrorFP("DegFreeFE::vec2field", "f (%d) has another size than x (%d)", nv, x.size());
  if (special) {
    const int n = f.component(1).getNoValues();
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= nf; ++k)
        f.component(k).values()(i) = x((i - 1) * nf + k);
    return;
  }
  if (!f.compatible(*fields)) {
    errorFP("DegFreeFE::vec2field(Vec&,FieldsFE&)",
            "The argument f is not compatible with the \"collection\"\nargument given to the "
            "DegFreeFE constructor or redim func.\nInvestigate the two FieldsFE objects!");
    return;
  }
  // Goes by dof through d2f, so field values at basis nodes without a dof stay as they were. The
  // ndofs bound matters because d2f has one row even when there are no unknowns.
  for (int dof = 1; dof <= ndofs && dof <= x.size(); ++dof)
    f.component(d2f(dof, 1)).values()(d2f(dof, 2)) = x(dof);
}
