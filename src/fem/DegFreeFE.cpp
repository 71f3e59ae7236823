#include "fem/DegFreeFE.h"

#include <algorithm>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"

DegFreeFE::DegFreeFE(const GridFE& g, int m) {
  redim(g, m);
}

DegFreeFE::~DegFreeFE() = default;

// ------------------------------------------------------------------ numbering

void DegFreeFE::redim(const GridFE& g, int m) {
  ndof_per_node = m;
  mesh.rebind(g);
  init();
}

void DegFreeFE::init() {
  initSpecialNumbering();
  zero_interpretation = false;
  nothing_filled = true;
  modify_mat = modify_vec = symm_mod = unit_diag = keep_dofs = true;
  nno_at_numbering = mesh.ok() ? mesh->getNoNodes() : 0;
  ok();
  half_bandwidth = 0;
  ++stamp;
}

void DegFreeFE::initSpecialNumbering() {
  if (!mesh.ok())
    fatalerrorFP("DegFreeFE::initSpecialNumbering", "mesh is not ok, cannot call this routine");
  ndofs = neqs = mesh->getNoNodes() * ndof_per_node;
  special = true;
}

bool DegFreeFE::update() {
  if (!mesh.ok() || mesh->getNoNodes() == nno_at_numbering)
    return false;
  init();
  return true;
}

bool DegFreeFE::ok() const {
  const char* where = "DegFreeFE::ok";
  bool good = true;
  if (mesh.ok()) {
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

int DegFreeFE::getNoDofInElm(int e) const {
  return mesh->getNoNodesInElm(e) * ndof_per_node;
}

void DegFreeFE::loc2glob(VecSimple_int& v, int e) const {
  const int n = getNoDofInElm(e);
  v.redim(n);
  for (int i = 1; i <= n; ++i)
    v(i) = loc2glob(e, i);
}

void DegFreeFE::dof2fields(int dof, int& n, int& f) const {
  const int m = ndof_per_node;
  n = (dof - 1) / m + 1;
  f = (dof - 1) % m + 1;
}

// ------------------------------------------------------------------ essential values

void DegFreeFE::initEssBC() {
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
  essbc(dof) = value;
  nothing_filled = false;
}

void DegFreeFE::getEssBC(VecSimple_int& marks) const {
  marks.redim(essbc.size());
  for (int i = 1; i <= essbc.size(); ++i)
    marks(i) = essbc(i) != free_dof ? 1 : 0;
}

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

void DegFreeFE::initAssemble() {
  if (b_mod.size() > 0)
    b_mod.fill(0.0);
  if (nelm_contr.size() > 0)
    nelm_contr.fill(0);
}

void DegFreeFE::insertEssBC(VecSimple_double& x, bool multiply) const {
  const char* where = "DegFreeFE::insertEssBC";
  if (noEssBC())
    return;
  if (multiply && nelm_contr.size() == 0)
    fatalerrorFP(where, "nelm_contr is not ok. Have you called \"modifyVecDue2essBC(OFF)\"?");
  if (x.size() != ndofs)
    errorFP(where, "vector has length %d while DegFreeFE object has %d dofs.", x.size(), ndofs);
  const int n = std::min({x.size(), essbc.size(), multiply ? nelm_contr.size() : essbc.size()});
  for (int i = 1; i <= n; ++i)
    if (essbc(i) != free_dof)
      x(i) = multiply ? essbc(i) * nelm_contr(i) : essbc(i);
}

// ------------------------------------------------------------------ band width

int DegFreeFE::getHalfBandwidth() {
  if (half_bandwidth == 0 || (mesh.ok() && mesh->getNoNodes() != nno_at_numbering)) {
    update();
    half_bandwidth = computeHalfBandwidth();
  }
  return half_bandwidth;
}

int DegFreeFE::computeHalfBandwidth() {
  return special ? mesh->calcBandwidth() * ndof_per_node : genHalfBandwidth();
}

int DegFreeFE::genHalfBandwidth() const {
  int band = 0;
  const int nel = mesh->getNoElms();
  for (int e = 1; e <= nel; ++e) {
    const int nd = getNoDofInElm(e), ne = getNoEqsInElm(e);
    for (int i = 1; i <= ne && i < nd; ++i) {
      const int r = loc2globEqs(e, i);
      for (int k = i + 1; k <= nd; ++k)
        band = std::max(band, std::abs(r - loc2glob(e, k)));
    }
  }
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
      if (ndof_per_node == 1)
        os << "node " << n;
      else
        os << "node " << n << " comp. " << f;
      os << " value=" << v;
      if (level > 1) {
        os << " at (";
        for (int d = 1; d <= mesh->getNoSpaceDim(); ++d)
          os << (d > 1 ? "," : "") << mesh->getCoor(n, d);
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
  const GridFE& g = *mesh;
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
