/*
 * Represents a scalar field on a finite element mesh as a vector of coefficients, and evaluates it
 * by summing coefficients times basis functions. The constructors, attach and those redim calls
 * that need new storage go through reallocate, which ties mesh, basis grid, values and a private
 * evaluator together. Evaluation by element number or global point moves that evaluator and hands
 * over to the FEM routines, which keep a local copy of the element's coefficients between calls.
 * Members that change the coefficients therefore call invalidate, or the next evaluation would use
 * an outdated copy. The number -99999 stands for a time not given and for a value that could not
 * be computed.
 */
#include "fem/FieldFE.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "fem/FEM.h"
#include "fem/MxMapping.h"

namespace {
// A finite-element grid that carries a lattice and has a uniform mesh.
bool latticeGrid(const GridFE& g) {
  // Both are required: the values are viewed as a multi-dimensional array only when the mesh is a
  // uniform lattice.
  return g.isLattice() && g.hasUniformMesh();
}
} // namespace

FieldFE::FieldFE() = default;

FieldFE::FieldFE(const GridFE& grid, const char* name) {
  reallocate(grid, nullptr, nullptr, name);
}

FieldFE::FieldFE(const GridFE& grid, const Vec_double& values, const char* name) {
  // The field binds to the caller's vector instead of filling a new one, so the vector's length
  // must match the grid; reallocate reports a mismatch.
  reallocate(grid, &values, nullptr, name);
}

FieldFE::FieldFE(const BasisFuncGrid& bfg, const char* name) {
  // With a user-made basis grid the mesh is taken from that grid, which keeps the two consistent,
  // as ok() demands.
  reallocate(bfg.grid(), nullptr, &bfg, name);
}

FieldFE::FieldFE(const BasisFuncGrid& bfg, const Vec_double& values, const char* name) {
  reallocate(bfg.grid(), &values, &bfg, name);
}

FieldFE::FieldFE(const FieldFE&) : HandleId(), FieldWithPtValues(nullptr) {
  const String at = aform("%s::copy-constructor", type_info);
  fatalerrorFP(at.c_str(), "Not impl. Perhaps you have forgotten a * or & in the argument list\nto "
                           "some function?");
}

FieldFE::~FieldFE() {
  // The evaluators and the basis grid go before the grid they refer to.
  mapping.detach();
  fe_own.detach();
  bfnodes.detach();
}

String FieldFE::where(const char* function) const {
  return aform("FieldFE::%s, fieldname=\"%s\"", function, fieldname.c_str());
}

// ------------------------------------------------------------------------------ dimensions

bool FieldFE::reallocate(const GridFE& grid, const Vec_double* values, const BasisFuncGrid* bfg,
                         const char* name) {
  setFieldname(name);
  if (!grid.ok())
    warningFP("FieldFE::reallocate", "grid is not ok, have you run a preprocessor?");
  // The constness is cast away because the first field on a grid registers its new basis grid in
  // the grid itself.
  GridFE& g = const_cast<GridFE&>(grid);
  mesh.rebind(g);
  // A remembered element number would refer to the old grid, where the same number meant other
  // nodes.
  invalidate();
  if (!bfg) {
    // Isoparametric fields on one grid share a single basis grid. The first field makes and
    // registers it, later ones bind to it, and made_own_bfg records which field has to refresh it
    // in update.
    if (!g.associated_bfg) {
      BasisFuncGrid* b = new BasisFuncGrid(g);
      bfnodes.rebind(b);
      made_own_bfg = true;
      g.associated_bfg = b;
      if (verbose > 1)
        s_o << "FieldFE::reallocate, field=\"" << fieldname << "\", made a new BasisFuncGrid\n";
    } else {
      bfnodes.rebind(g.associated_bfg->cast2BasisFuncGrid());
      made_own_bfg = false;
      // Below, the vector gets one value per node, which is right only for isoparametric elements.
      if (!bfnodes->isoparametric())
        errorFP(where("reallocate").c_str(), "internal Quvera error:\ngrid.associated_bfg points "
                                             "to a non-isoparametric\nBasisFuncGrid object.");
      if (verbose > 1)
        s_o << "FieldFE::reallocate, field=\"" << fieldname
            << "\", rebinding isoparm. bfnodes to an existing BasisFuncGrid "
            << "through GridFE::associated_bfg\n";
    }
    const int n = g.getNoNodes();
    if (!latticeGrid(g) || !bfnodes->isoparametric()) {
      lattice.detach();
      if (values) {
        nodal_values.rebind(*values);
      } else {
        nodal_values.rebind(new Vec_double(n));
        nodal_values->fill(0.0);
      }
    } else if (values) {
      bindLatticeValues(*values);
    } else {
      newLatticeValues();
    }
    // This catches a vector from the caller with the wrong length, for example 90 values for a
    // grid of 100 nodes.
    if (nodal_values->size() != n)
      errorFP(where("reallocate").c_str(), "%d nodes in grid, %d nodal values...", n,
              nodal_values->size());
  } else {
    bfnodes.rebind(*bfg);
    made_own_bfg = false;
    if (verbose > 1)
      s_o << "FieldFE::reallocate, field=\"" << fieldname
          << "\", rebinding bfnodes to a user-made BasisFuncGrid\n";
    // A user-made basis may have more or fewer unknowns than the mesh has nodes, so the length
    // comes from the basis grid and not from getNoNodes.
    const int m = bfg->getTotalNoDof();
    if (!bfg->isoparametric() || !latticeGrid(g)) {
      lattice.detach();
      if (values) {
        nodal_values.rebind(*values);
      } else {
        // A vector already bound is kept and resized instead of replaced, so other holders of the
        // same vector see the zeros too.
        if (!nodal_values.ok())
          nodal_values.rebind(new Vec_double(m));
        else if (nodal_values->size() != m)
          nodal_values->redim(m);
        nodal_values->fill(0.0);
      }
    } else if (values) {
      bindLatticeValues(*values);
    } else {
      newLatticeValues();
    }
  }
  // The evaluator is built from the basis grid chosen above, so this must follow both branches.
  // The mapping was made for earlier elements and is made again at first use.
  fe_own.rebind(new FiniteElement(bfnodes.getRef()));
  mapping.detach();
  // Scaling works on the attached vector. It has to be attached anew here because the branches
  // above may have replaced the vector.
  fieldScale.attach(nodal_values.getRef());
  // The count behind the advice in valuePt starts again, since it is compared with the number of
  // values.
  pt_eval_counter = 0;
  renumbered = false;
  return true;
}

void FieldFE::bindLatticeValues(const Vec_double& values) {
  // Lattice access needs the values to be an array object, not just a vector. If the cast fails,
  // the values are still bound but the lattice view is dropped, and isLattice then answers false.
  ArrayGen_double* a = values.cast2ArrayGen_double();
  if (!a) {
    errorFP("cast2ArrayGen_double", "The pointer cast to %s failed", "ArrayGen_double");
    lattice.detach();
    nodal_values.rebind(values);
    return;
  }
  lattice.rebind(a);
  nodal_values.rebind(values);
}

void FieldFE::newLatticeValues() {
  // The array has one entry per lattice point in each direction; 11 by 6 points hold 66 values,
  // the same as the number of nodes.
  const Ptv0dint points = mesh->getLattice()->getNoGridPoints();
  // The view and the values are one object: a new one unless it already has the lattice's shape.
  if (!lattice.ok() || nodal_values.getPtr() != lattice.getPtr())
    lattice.rebind(new ArrayGen_double(points));
  else
    lattice->redim(points);
  nodal_values.rebind(lattice.getRef());
  lattice->fill(0.0);
}

bool FieldFE::redim(const GridFE& grid, const char* name) {
  renumbered = false;
  // On the same grid with a fitting length nothing is reallocated and the present values stay, so
  // a caller who wants zeros must call fill. The result true means new storage, set to zero.
  if (compatible(grid))
    return false;
  return reallocate(grid, nullptr, nullptr, name);
}

bool FieldFE::redim(const FieldFE& other, const char* name) {
  renumbered = false;
  if (compatible(other.grid())) {
    setFieldname(name);
    return false;
  }
  // The basis grid of the other field is passed on, so both fields end up with the same basis
  // functions and numbering, though not the same values.
  return reallocate(other.grid(), nullptr, other.bfnodes.getPtr(), name);
}

bool FieldFE::redim(const GridFE& grid, const Vec_double& values, const char* name) {
  renumbered = false;
  // There is no test for compatibility here: even on an unchanged grid the new vector has to be
  // bound.
  return reallocate(grid, &values, nullptr, name);
}

bool FieldFE::redim(const BasisFuncGrid& bfg, const char* name) {
  renumbered = false;
  return reallocate(bfg.grid(), nullptr, &bfg, name);
}

bool FieldFE::redim(const BasisFuncGrid& bfg, const Vec_double& values, const char* name) {
  renumbered = false;
  return reallocate(bfg.grid(), &values, &bfg, name);
}

bool FieldFE::compatible(const GridFE& grid) const {
  // The grid is compared by address, so an equal copy counts as another grid. The length is
  // compared with the number of nodes: a field with 81 unknowns on a grid of 25 nodes is not
  // compatible and is always reallocated.
  return mesh.getPtr() == &grid && nodal_values.ok() && nodal_values->size() == grid.getNoNodes();
}

Grid* FieldFE::getGridBase() {
  // For isoparametric elements the unknowns sit at the mesh nodes, so the mesh itself describes
  // the field. Otherwise the basis grid does, and the result may be null when none is bound.
  if (bfnodes.ok() && bfnodes->isoparametric() && mesh.ok())
    return mesh.getPtr();
  return bfnodes.getPtr();
}

void FieldFE::attach(Grid& g) {
  // Either kind of grid is accepted. A finite element mesh leads to the shared isoparametric
  // basis, a basis grid is used as it is; in both cases the field starts again from zero values.
  if (GridFE* fe = g.cast2GridFE()) {
    reallocate(*fe, nullptr, nullptr, fieldname.c_str());
    return;
  }
  BasisFuncGrid* b = g.cast2BasisFuncGrid();
  if (!b) {
    errorFP("cast2BasisFuncGrid", "The reference cast to %s failed", "BasisFuncGrid");
    return;
  }
  reallocate(b->grid(), nullptr, b, fieldname.c_str());
}

bool FieldFE::update() {
  if (verbose > 0)
    s_o << "FieldFE::update is called...\n";
  // Only the field that made the shared basis grid refreshes it, so after a change of the mesh
  // that field must be updated before the others, which just read the new size. It also has to
  // happen before the size is read below.
  if (made_own_bfg && bfnodes.ok())
    bfnodes->update();
  invalidate();
  const int n = bfnodes.ok() ? bfnodes->getNoNodes() : 0;
  // The result true tells the caller that the length changed and the values have to be set again.
  if (nodal_values.ok() && nodal_values->size() != n) {
    nodal_values->redim(n);
    return true;
  }
  return false;
}

bool FieldFE::empty() const {
  // Tests only whether the four handles are bound and prints nothing, unlike ok, which also checks
  // sizes and reports each problem.
  return !(mesh.ok() && bfnodes.ok() && fe_own.ok() && nodal_values.ok());
}

// ---------------------------------------------------------------------------------- access

double FieldFE::valueNode(int i, double) const {
  // Coefficient i equals the field at node i only if basis function i is 1 there and the others
  // are 0. For other elements the coefficient is still returned, with a warning.
  if (!valueNodeRepresentation())
    warningFP("FieldFE::valueNode", "Insufficient implementation for non-isoparametric elements.");
  return (*nodal_values)(i);
}

void FieldFE::localValues(VecSimple_double& v, int e) const {
  // Entry i of v belongs to local node i of the element: if element e has the global nodes 7, 8
  // and 12, v gets the values 7, 8 and 12 of the vector. The copy kept for evaluation is neither
  // used nor changed.
  const BasisFuncGrid& b = bfnodes.getRef();
  const int k = b.getNoNodesInElm(e);
  if (v.size() != k)
    v.redim(k);
  for (int i = 1; i <= k; ++i)
    v(i) = (*nodal_values)(b.loc2glob(e, i));
}

bool FieldFE::valueNodeRepresentation() const {
  if (bfnodes->isoparametric())
    return true;
  // Only the type of element 1 is asked, and its answer stands for the whole grid.
  return bfnodes->grid()
      .elmDef(bfnodes->getElmType(1), bfnodes->getNoSpaceDim())
      .valueNodeRepresentation();
}

bool FieldFE::simpleTopology() const {
  if (bfnodes->isoparametric())
    return true;
  return bfnodes->grid().elmDef(bfnodes->getElmType(1), bfnodes->getNoSpaceDim()).simpleTopology();
}

bool FieldFE::isLattice(int nsd) const {
  // The mesh alone is not enough: after bindLatticeValues fell back to a plain vector there is no
  // lattice view to work with.
  return mesh.ok() && mesh->isLattice() && lattice.ok() && nsd == mesh->getNoSpaceDim() &&
         bfnodes.ok() && bfnodes->isoparametric();
}

void FieldFE::minmax(double& min, double& max, GridWithPts*) const {
  const Vec_double& v = nodal_values.getRef();
  const int n = v.size();
  // With no values min and max keep what the caller put in them, so they should be set beforehand
  // if the field can be empty.
  if (n == 0)
    return;
  // These are the extremes of the coefficients. Inside an element of higher order the field itself
  // can go beyond them.
  min = max = v(1);
  for (int i = 2; i <= n; ++i) {
    min = std::min(min, v(i));
    max = std::max(max, v(i));
  }
}

// ------------------------------------------------------------------------------ arithmetic

void FieldFE::fill(double a) {
  nodal_values->fill(a);
  invalidate();
}

void FieldFE::add(double a) {
  nodal_values->add(a);
  invalidate();
}

void FieldFE::mult(double a) {
  nodal_values->mult(a);
  invalidate();
}

void FieldFE::apply(double (*f)(double)) {
  nodal_values->apply(f);
  invalidate();
}

void FieldFE::add(const FieldFE& other) {
  // The vectors are added entry by entry, which is the sum of the two fields only if both use the
  // same basis functions in the same numbering. This is not checked here.
  nodal_values->add(nodal_values.getRef(), other.values());
  invalidate();
}

void FieldFE::add(Field& other, int p, double a) {
  FieldFE* f = other.cast2FieldFE();
  if (!f) {
    errorFP("cast2FieldFE", "The reference cast to %s failed", "FieldFE");
    return;
  }
  nodal_values->add(f->values(), p, a);
  invalidate();
}

void FieldFE::fill(const Vector_double& v) {
  const Vec_double* x = v.cast2Vec_double();
  if (!x) {
    errorFP("cast2Vec_double", "The reference cast to %s failed", "Vec_double");
    return;
  }
  const int n = bfnodes->getNoNodes();
  if (x->size() != n) {
    // Taking the other length would leave more or fewer values than the grid has unknowns.
    errorFP(where("fill").c_str(),
            "new_values(1:%d) is not compatible with the %d unknowns in the grid; the values "
            "are not changed",
            x->size(), n);
    return;
  }
  // The basis grid decides the length. A vector that no longer fits, though the new values do, is
  // resized before the copy.
  if (nodal_values->size() != n) {
    s_o << "\n\nFieldFE::fill(Vector&), redimensioning nodal_values\n\n";
    nodal_values->redim(n);
  }
  // The values are copied one by one, so the caller's vector stays separate from the field.
  for (int i = 1; i <= n; ++i)
    (*nodal_values)(i) = (*x)(i);
  invalidate();
}

// ------------------------------------------------------------------------------ evaluation

void FieldFE::precompute4interpolation(const FiniteElement& fe) {
  // Collects what the FEM routines need for one element: its number, the number of basis
  // functions, whether fe uses the same basis as this field and, if so, the element's
  // coefficients.
  const int e = fe.getElmNo();
  cached_elm = e;
  cached_nbf = fe.getNoBasisFunc();
  mixed_mapping = fe.getElmDef().useMxMapping();
  diff_bfg = false;
  diff_grid = false;
  const BasisFuncGrid& fb = fe.grid4basisFunc();
  if (&fb != bfnodes.getPtr()) {
    // Another basis grid object: compared once, then remembered.
    if (&fb != cached_bfg)
      diff_bfg = bfnodes->notEqual(fb);
    else
      diff_bfg = diff_bfg_last;
  }
  cached_bfg = &fb;
  // The full comparison of two basis grids runs when a new object turns up. For the following
  // elements of the same loop this stored answer is taken instead.
  diff_bfg_last = diff_bfg;
  // With another basis the functions of fe cannot be paired with these coefficients, so nothing is
  // gathered. The grids are compared to learn whether the element number and local point of fe
  // also mean something in this mesh.
  if (diff_bfg) {
    diff_grid = mesh->notEqual(fb.grid(), 2, true);
    return;
  }
  ++gathers;
  if (local_values.size() != cached_nbf)
    local_values.redim(cached_nbf);
  // Both pointers are moved back by one so that they can be indexed from 1 like the nodes and
  // basis functions: u[1] is the first value.
  const double* u = nodal_values->getPtr0() - 1;
  double* l = local_values.getPtr0() - 1;
  const BasisFuncGrid& b = bfnodes.getRef();
  // Isoparametric elements take their numbering from the mesh connectivity, others from the table
  // of unknowns in the basis grid.
  if (b.isoparametric()) {
    const GridFE& g = mesh.getRef();
    for (int i = 1; i <= cached_nbf; ++i)
      l[i] = u[g.loc2glob(e, i)];
  } else {
    const MatSimple_int& dofs = b.dofTable();
    for (int i = 1; i <= cached_nbf; ++i)
      l[i] = u[dofs(e, i)];
  }
}

double FieldFE::valueFEM(const FiniteElement& fe, double) {
  // Within one element the gathered coefficients are reused for all integration points. With
  // FEM::optimize off they are gathered at every call.
  if (cached_elm != fe.getElmNo() || !FEM::optimize)
    precompute4interpolation(fe);
  if (!diff_bfg && mixed_mapping) {
    // Vector side elements: the basis functions under the mixed mapping, made at first use.
    if (!mapping.ok())
      mapping.rebind(new MxMapping(fe));
    // The mapping is made from the first evaluator that needs it and then kept for later elements
    // until reallocate drops it.
    MxMapping& m = mapping.getRef();
    const double* l = local_values.getPtr0() - 1;
    double s = 0;
    for (int i = 1; i <= cached_nbf; ++i)
      s += m.N(fe, i) * l[i];
    return s;
  }
  if (!diff_bfg) {
    const double* l = local_values.getPtr0() - 1;
    const Vec_double& N = fe.N();
    const double* n = N.getPtr0() - 1;
    // For a linear triangle with values 2, 4 and 6, each basis function is 1/3 at the centroid and
    // the sum is 4.
    double s = 0;
    for (int i = 1; i <= cached_nbf; ++i)
      s += n[i] * l[i];
    return s;
  }
  if (!diff_grid)
    return valueElm(fe.getElmNo(), fe.getLocalEvalPt());
  return valuePt(fe.getGlobalEvalPt(), -99999);
}

void FieldFE::derivativeFEM(Ptv0ddouble& grad, const FiniteElement& fe, double) {
  if (cached_elm != fe.getElmNo() || !FEM::optimize)
    precompute4interpolation(fe);
  if (diff_bfg) {
    if (!diff_grid)
      derivativeElm(grad, fe.getElmNo(), fe.getLocalEvalPt());
    else
      grad = derivativePt(fe.getGlobalEvalPt(), -99999);
    return;
  }
  const int nsd = fe.getNoSpaceDim();
  // The caller's vector may come in with any length, so it is fitted to the space dimension first.
  if (grad.n != nsd)
    grad.redim(nsd);
  const double* l = local_values.getPtr0() - 1;
  const Mat_double& dN = fe.dN();
  const int nbf = cached_nbf;
  // The small cases unrolled.
  if (nsd == 2 && nbf == 3) {
    grad(1) = dN(1, 1) * l[1] + dN(2, 1) * l[2] + dN(3, 1) * l[3];
    grad(2) = dN(1, 2) * l[1] + dN(2, 2) * l[2] + dN(3, 2) * l[3];
    return;
  }
  if (nsd == 2 && nbf == 4) {
    grad(1) = dN(1, 1) * l[1] + dN(2, 1) * l[2] + dN(3, 1) * l[3] + dN(4, 1) * l[4];
    grad(2) = dN(1, 2) * l[1] + dN(2, 2) * l[2] + dN(3, 2) * l[3] + dN(4, 2) * l[4];
    return;
  }
  if (nsd == 3 && nbf == 4) {
    for (int d = 1; d <= 3; ++d)
      grad(d) = dN(1, d) * l[1] + dN(2, d) * l[2] + dN(3, d) * l[3] + dN(4, d) * l[4];
    return;
  }
  if (nsd == 1 && nbf == 2) {
    // On an element of length 0.5 the derivatives are -2 and 2, so the values 1 and 3 give -2 + 6
    // = 4.
    grad(1) = dN(1, 1) * l[1] + dN(2, 1) * l[2];
    return;
  }
  for (int d = 1; d <= nsd; ++d) {
    double s = 0;
    for (int i = 1; i <= nbf; ++i)
      s += dN(i, d) * l[i];
    grad(d) = s;
  }
}

void FieldFE::hessianFEM(Ptv0ddouble& hess, const FiniteElement& fe, double) {
  if (cached_elm != fe.getElmNo() || !FEM::optimize)
    precompute4interpolation(fe);
  if (diff_bfg) {
    if (!diff_grid)
      hessianElm(hess, fe.getElmNo(), fe.getLocalEvalPt());
    else
      hessianPt(hess, fe.getGlobalEvalPt(), -99999);
    return;
  }
  const int nsd = fe.getNoSpaceDim();
  // Only the distinct second derivatives are stored: 1 in 1D, 3 in 2D and 6 in 3D.
  const int m = nsd * (nsd + 1) / 2;
  if (hess.n != m)
    hess.redim(m);
  // The loop adds one basis function at a time, so the entries must start at zero.
  hess.fill(0.0);
  const double* l = local_values.getPtr0() - 1;
  for (int i = 1; i <= cached_nbf; ++i) {
    // The position starts again for each basis function. The pure derivatives come first, then the
    // mixed ones: 11, 22, 33, 12, 13, 23 in 3D.
    int k = 0;
    for (int d = 1; d <= nsd; ++d)
      hess(++k) += fe.d2N(i, d, d) * l[i];
    for (int a = 1; a <= nsd; ++a)
      for (int b = a + 1; b <= nsd; ++b)
        hess(++k) += fe.d2N(i, a, b) * l[i];
  }
}

double FieldFE::valueElm(int e, const Ptv0ddouble& local, double t) {
  // The field holds a single set of values without time levels, so any t other than -99999 is
  // reported.
  if (t != -99999)
    errorFP(where("value(elm_no,local_pt,t)").c_str(), "t (=%f) must be DUMMY (=%f)", t, -99999.0);
  // The private evaluator is shared by all evaluations by element or point, so each call moves it
  // and no caller may rely on its earlier position.
  FiniteElement& fe = fe_own.getRef();
  fe.refill(e, nullptr, true, true);
  if (fe.getElmNo() != e)
    return -99999; // an element number outside the grid (reported)
  // The local point is set after refill, since it has a meaning only within the element just
  // loaded.
  fe.setLocalEvalPt(local);
  return valueFEM(fe, -99999);
}

void FieldFE::derivativeElm(Ptv0ddouble& grad, int e, const Ptv0ddouble& local, double t) {
  if (t != -99999)
    errorFP(where("value(elm_no,local_pt,t)").c_str(), "t (=%f) must be DUMMY (=%f)", t, -99999.0);
  FiniteElement& fe = fe_own.getRef();
  fe.refill(e, nullptr, true, true);
  // If refill did not reach the requested element, the gradient gets its proper length and -99999
  // in each component, as callers have no other sign of the failure.
  if (fe.getElmNo() != e) {
    grad.redim(mesh->getNoSpaceDim());
    grad.fill(-99999);
    return;
  }
  fe.setLocalEvalPt(local);
  derivativeFEM(grad, fe, -99999);
}

void FieldFE::hessianElm(Ptv0ddouble& hess, int e, const Ptv0ddouble& local, double) {
  FiniteElement& fe = fe_own.getRef();
  // Second derivatives are asked for before refill and the point are set, so that d2N is available
  // when hessianFEM reads it.
  fe.evalDerivatives(2);
  fe.refill(e, nullptr, true, true);
  if (fe.getElmNo() != e) {
    const int nsd = mesh->getNoSpaceDim();
    hess.redim(nsd * (nsd + 1) / 2);
    hess.fill(-99999);
    return;
  }
  fe.setLocalEvalPt(local);
  hessianFEM(hess, fe, -99999);
}

double FieldFE::valuePt(int& e, Ptv0ddouble& local, const Ptv0ddouble& x, double) {
  // The element number and local point go back to the caller, who can pass them to derivativeElm
  // or hessianElm without a second search. An element number of 0 or less means the point lies
  // outside the mesh.
  mesh->findElmAndLocPt(x, e, local, nullptr, nullptr);
  double result = -99999;
  if (e > 0) {
    result = valueElm(e, local, -99999);
  } else if (verbose > 0) {
    // The warning depends on verbose, so callers should test the result for -99999 or check the
    // element number.
    warningFP("FieldFE::valuePt", bfnodes->isoparametric()
                                      ? "The global point was not found in the isoparametric mesh"
                                      : "The global point was not found in BasisFuncGrid");
    s_o << "\nHere is the point that was not found: " << x << "\n";
    s_o->flush();
  }
  ++pt_eval_counter;
  // On a grid with 1000 values the advice appears from call 1001 on, and then at each further call
  // while advice is switched on.
  if (advice > 0 && pt_eval_counter > getNoValues()) {
    s_o << "\nADVICE from FieldFE, fieldname=" << fieldname << "\n"
        << "The usually inefficient function FieldFE::valuePt is called more\n"
        << "than " << aform("%d", pt_eval_counter) << " times. This may indicate that\n"
        << "valuePt is called too often in an inefficient way. However, such\n"
        << "a large number of calls cannot be avoided, and may not indicate\n"
        << "inefficient code\n"
        << "  (1) in time didivutions with a large number of time steps,\n"
        << "  (2) when the number of elements changes and the solution over\n"
        << "      a whole grid needs to be interpolated.\n\n";
  }
  return result;
}

double FieldFE::valuePt(const Ptv0ddouble& x, double t) {
  int e = 0;
  Ptv0ddouble local(mesh->getNoSpaceDim());
  return valuePt(e, local, x, t);
}

Ptv0ddouble FieldFE::derivativePt(const Ptv0ddouble& x, double) {
  int e = 0;
  Ptv0ddouble local(mesh->getNoSpaceDim()), grad(mesh->getNoSpaceDim());
  mesh->findElmAndLocPt(x, e, local, nullptr, nullptr);
  // A point outside the mesh gives -99999 in each component without a warning, and these calls are
  // not counted for the advice.
  if (e > 0)
    derivativeElm(grad, e, local, -99999);
  else
    grad.fill(-99999);
  return grad;
}

void FieldFE::hessianPt(Ptv0ddouble& hess, const Ptv0ddouble& x, double) {
  int e = 0;
  const int nsd = mesh->getNoSpaceDim();
  Ptv0ddouble local(nsd);
  mesh->findElmAndLocPt(x, e, local, nullptr, nullptr);
  if (e > 0) {
    hessianElm(hess, e, local, -99999);
    return;
  }
  // The length is set here because hessianElm, which would otherwise do it, is not reached.
  hess.redim(nsd * (nsd + 1) / 2);
  hess.fill(-99999);
}

void FieldFE::derivativeNode(Ptv0ddouble&, int, double) {
  // Two elements with slopes 1 and 3 meeting at a node have no common derivative there. The
  // gradient argument is left as it came; FEM::smoothDerivative produces a field that does have
  // one value per node.
  errorFP(where("derivativeNode").c_str(),
          "Do not use FieldFE directly for evaluating a derivative at\na node, because the "
          "derivative at a node has multiple values,\ndepending on which element you are in. "
          "Smooth the derivatives\nand then evaluate the smoothed field, or use "
          "derivativeFEM\nin a specific element.");
}

// ------------------------------------------------------------------------------ checks

bool FieldFE::ok() const {
  // The checks go on after a failure, so one call reports all the problems found.
  bool good = true;
  const String at = aform("FieldFE::ok, name=%s", fieldname.c_str());
  if (!mesh.ok()) {
    errorFP(at.c_str(), "%s-handle is empty! You must create %s", "mesh", "mesh");
    good = false;
  } else if (!mesh->ok()) {
    errorFP(at.c_str(), "%s is not ok", "mesh()");
    good = false;
  }
  if (!nodal_values.ok()) {
    errorFP(at.c_str(), "%s-handle is empty! You must create %s", "nodal_values", "nodal_values");
    good = false;
  } else if (nodal_values->size() == 0) {
    errorFP(at.c_str(), "%s is not ok", "nodal_values()");
    good = false;
  }
  if (!bfnodes.ok()) {
    errorFP(at.c_str(), "%s-handle is empty! You must create %s", "bfnodes", "bfnodes");
    good = false;
  } else if (!bfnodes->ok()) {
    errorFP(at.c_str(), "%s is not ok", "bfnodes()");
    good = false;
  }
  // The cross checks follow the three handles, so they run only when all of them are bound.
  if (mesh.ok() && nodal_values.ok() && bfnodes.ok()) {
    const String at2 = where("ok");
    if (&bfnodes->grid() != mesh.getPtr()) {
      errorFP(at2.c_str(), "BasisFuncGrid and GridFE have different grids - illegal!");
      good = false;
    }
    // In the isoparametric case two rules apply: one value per node here, and one value per
    // unknown below. For other elements only the second one holds.
    if (bfnodes->isoparametric() && mesh->getNoNodes() != nodal_values->size()) {
      errorFP(at2.c_str(), "%d nodes in isoparametric elements and %d function values",
              mesh->getNoNodes(), nodal_values->size());
      good = false;
    }
    if (bfnodes->getTotalNoDof() != nodal_values->size()) {
      errorFP(at2.c_str(), "nodal_values vector and BasisFuncGrid object\nare not consistent "
                           "(reflect different no of dof.)");
      good = false;
    }
  }
  return good;
}

Field& FieldFE::scale() {
  if (!fieldScale.hasAttachedVector()) {
    warningFP("FieldFE::scale", "Unattached nodal_values, not expected");
    fieldScale.attach(nodal_values.getRef());
  }
  fieldScale.scale();
  // Values, basis grid and mesh are scaled together so that the field stays consistent. The mesh
  // and the basis grid can be shared with other fields, which then see scaled coordinates as well.
  bfnodes->scale();
  mesh->scale();
  invalidate();
  return *this;
}

Field& FieldFE::unscale() {
  if (!fieldScale.hasAttachedVector()) {
    warningFP("FieldFE::scale", "Unattached nodal_values, not expected");
    fieldScale.attach(nodal_values.getRef());
  }
  // Mirrors scale in the same order, and also calls invalidate because the coefficients have
  // changed.
  fieldScale.unscale();
  bfnodes->unscale();
  mesh->unscale();
  invalidate();
  return *this;
}
