/*
 * Keeps the settings that describe a matrix before it exists, and turns the stored class name into
 * a matrix object through one registry table. The menu items declared by defineStatic are read
 * back by scan into the public fields, and create or createEmpty then looks up storage in the
 * table. The yes-or-no queries make an empty matrix of that storage and pass the question on, so
 * each format answers for itself. Checking, copying and printing use the value of storage to
 * decide which format-specific members matter.
 */
#include "la/Matrix_prm.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include <cstdlib>

#include "bt/Is.h"
#include "bt/Registry.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatEBE.h"
#include "la/MatSparse.h"
#include "la/MatStructSparse.h"
#include "la/MatTri.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
using MatrixRegistry = Registry<Matrix_double, Matrix_prm_double>;

// The storage formats created by name, one line each, in the order of the menu's answers.
const MatrixRegistry& matrixRegistry() {
  // Built on the first call and kept afterwards, so a parameter object constructed during static
  // initialization elsewhere still finds a complete table. "Mat" and "MatDense" are two names for
  // the same class.
  static const MatrixRegistry table{
      MatrixRegistry::line<Mat_double>("Mat"),
      MatrixRegistry::line<Mat_double>("MatDense"),
      MatrixRegistry::line<MatBand_double>("MatBand"),
      MatrixRegistry::line<MatSparse_double>("MatSparse"),
      MatrixRegistry::line<MatStructSparsedouble>("MatStructSparse"),
      MatrixRegistry::line<MatDiag_double>("MatDiag"),
      MatrixRegistry::line<MatTri_double>("MatTri"),
      MatrixRegistry::line<MatEBEdouble>("MatEBE"),
  };
  return table;
}
} // namespace

Matrix_prm_double::Matrix_prm_double() : names(matrixRegistry().names()) {}

// Delegates to the default constructor so that names is filled, because the assignment does not
// copy it.
Matrix_prm_double::Matrix_prm_double(const Matrix_prm_double& p) : Matrix_prm_double() {
  *this = p;
}

Matrix_prm_double::~Matrix_prm_double() = default;

Matrix_prm_double* Matrix_prm_double::clone() const {
  return new Matrix_prm_double();
}

Matrix_double* Matrix_prm_double::create() const {
  // The whole object goes along with the name, so sizes and pattern belong in place before this
  // call; createEmptyOf passes the name alone.
  return matrixRegistry().create(*this, storage.c_str(), createLocation, unknownClass);
}

Matrix_double* Matrix_prm_double::createEmpty() const {
  return createEmptyOf(storage);
}

Matrix_double* Matrix_prm_double::createEmptyOf(const String& storage) {
  return matrixRegistry().createEmpty(storage.c_str(), "Matrix(Type)::createEmpty", unknownClass);
}

bool Matrix_prm_double::canFactorize(FactType tp) const {
  // An unknown storage leaves the handle empty, and the && then gives false without calling
  // through it. The same pattern serves the two queries below.
  const Handle<Matrix_double> m(createEmpty());
  return m.ok() && m->canFactorize(tp);
}

bool Matrix_prm_double::canAssemble(int elementRows) const {
  const Handle<Matrix_double> m(createEmpty());
  return m.ok() && m->canAssemble(elementRows);
}

bool Matrix_prm_double::canSweep(const char* operation) const {
  const Handle<Matrix_double> m(createEmpty());
  return m.ok() && m->canSweep(operation);
}

// The item labels are the keys scan looks up, so a label changed here must change there too.
void Matrix_prm_double::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Matrix_prm parameters", "Matrix_prm", level, 'M');
  menu.addItem(level, "matrix type", "mattype", "Classname from Matrix(Type) hierarchy", "MatBand",
               validationString(hierStatic()), 's', 's', nullptr);
  menu.addItem(level, "symmetric storage", "symmetric_storage",
               "Indicator for symmetric storage format", "false", "S/true/false/", nullptr);
  menu.addItem(level, "pivoting allowed", "pivoting_allowed",
               "Indicate whether pivoting is allowed in factorizations (affects storage)", "false",
               "S/true/false/", nullptr);
  // These two items are the ones scan reads through getNumber; each pointer is tested before it is
  // used.
  for (MenuField* item :
       {menu.addItem(level, "threshold value", "sparse_threshold_value",
                     "Indication of the range of values to be treated as zeros in sparse matrices",
                     "-1", "R[0:10000]1", nullptr),
        menu.addItem(level, "reordering algorithm", "reordering_algorithm",
                     "minimum degree reordering (for MatSparse only)", "0", "I[0:6]", nullptr)})
    if (item)
      item->readAsNumber();
}

void Matrix_prm_double::scan(MenuSystem& menu) {
  storage = classNameOf(menu.get("matrix type"));
  symm_storage = menu.get("symmetric storage").getBool();
  pivot_allowed = menu.get("pivoting allowed").getBool();
  menu.getNumber("threshold value", threshold);
  menu.getNumber("reordering algorithm", amd_algorithm);
}

bool Matrix_prm_double::ok() const {
  // Only MatSparse has a requirement here: with an empty sparse_adrs it fails, while "MatBand"
  // with the same empty handle passes.
  if (storage == "MatSparse" && !sparse_adrs.ok()) {
    errorFP("Matrix_prm(Type)::ok", "sparse_adrs is not initialized");
    return false;
  }
  return true;
}

Matrix_prm_double& Matrix_prm_double::operator=(const Matrix_prm_double& p) {
  if (this == &p)
    return *this;
  // The report does not end the assignment by itself; when errorFP returns, the members are still
  // copied.
  if (!p.ok())
    errorFP("Matrix_prm(Type)::operator =", "The specified parameter object is not ok.");
  // Must come before the tests further down, which read this object's own storage and so rely on
  // it already being the new one.
  storage = p.storage;
  symm_storage = p.symm_storage;
  nrows = p.nrows;
  ncolumns = p.ncolumns;
  amd_algorithm = p.amd_algorithm;
  bandwidth = p.bandwidth;
  pivot_allowed = p.pivot_allowed;
  space_dim = p.space_dim;
  no_of_diagonals = p.no_of_diagonals;
  threshold = p.threshold;
  if (storage == "MatStructSparse")
    offsets = p.offsets;
  if (storage == "MatSparse") {
    // With an empty source handle, the handle held here before stays in place.
    if (p.sparse_adrs.ok())
      sparse_adrs = p.sparse_adrs;
    else
      errorFP("Matrix_prm(Type)::operator =",
              "The specified parameter object has empty sparse_adrs handle");
  }
  return *this;
}

bool Matrix_prm_double::operator!=(const Matrix_prm_double& p) const {
  if (!p.ok())
    errorFP("Matrix_prm(Type)::operator !=", "The specified parameter object is not ok.");
  // The loop runs only when the sizes agree, so both 1-based accesses stay in range. For offsets
  // (0, 1, 5) against (0, 2, 5) it stops after k = 2.
  bool offsetsDiffer = offsets.size() != p.offsets.size();
  for (int k = 1; !offsetsDiffer && k <= offsets.size(); ++k)
    offsetsDiffer = offsets(k) != p.offsets(k);
  // Patterns are compared by address, so two separate sparse_adrs objects with equal contents
  // count as different.
  return storage != p.storage || symm_storage != p.symm_storage || nrows != p.nrows ||
         ncolumns != p.ncolumns || amd_algorithm != p.amd_algorithm || bandwidth != p.bandwidth ||
         pivot_allowed != p.pivot_allowed || space_dim != p.space_dim ||
         no_of_diagonals != p.no_of_diagonals || offsetsDiffer ||
         sparse_adrs.getPtr() != p.sparse_adrs.getPtr() || threshold != p.threshold;
}

void Matrix_prm_double::print(Os os) const {
  auto tf = [](bool b) { return b ? "true" : "false"; };
  os << "\n  Coefficient matrix parameters (class Matrix_prm(Type)):\n";
  os << "    storage         = " << storage << "\n";
  os << "    symm_storage    = " << tf(symm_storage) << "\n";
  os << "    no of rows      = " << nrows << "\n";
  os << "    no of columns   = " << ncolumns << "\n";
  os << "    pivot_allowed   = " << tf(pivot_allowed) << "\n";
  if (storage == "MatBand")
    os << "    bandwidth       = " << bandwidth << "\n";
  if (storage == "MatStructSparse")
    os << "    no of diagonals = " << no_of_diagonals << "\n";
  if (storage == "MatSparse") {
    // The handle is tested before it is followed; an empty one is reported and the remaining
    // settings are still printed.
    if (sparse_adrs.ok())
      os << "    no of nonzeroes = " << sparse_adrs->getNoNonzeroes() << "\n";
    else
      errorFP("Matrix_prm(Type)::print", "sparse_adrs is empty!");
    os << "    AMD algorithm   = " << amd_algorithm << "\n";
    os << "    threshold value = " << threshold << "\n";
  }
  if (storage == "MatStructSparse") {
    offsets.print(os, "offset values:", 3);
    os << "    threshold value = " << threshold << "\n";
  }
  os->flush();
}

Os& operator<<(Os& os, const Matrix_prm_double& p) {
  p.print(os);
  return os;
}
