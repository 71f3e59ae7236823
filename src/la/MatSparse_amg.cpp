// Algebraic multigrid as a factorization of the general sparse matrix: factAMG marks the matrix,
// every forwBackAMG hands copies of the rows (diagonal first) to the multigrid routine, which
// runs its setup and ten V-cycles from a random start.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "la/amg/Amg1r5.h"

namespace {

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
template <class T> using Block = std::unique_ptr<T[], FreeBlock>;

constexpr long maxLength = 2147483647L; // the routine's lengths are ints
constexpr int maxDoublings = 6;         // per array: at most 64 times the first length
constexpr int maxCalls = 12;            // calls of the routine in one solve

// The lengths a solve first gives A, IA, JA, U, F and IG (in the order of the routine's codes 1
// to 6) for n rows, nnz entries and the space dimension dim (2 or 3).
std::array<long, 6> firstLengths(long n, long nnz, int dim) {
  const long s = dim == 3 ? 2 : 1;
  const long lnda = s * (5L * n + 3L * nnz);
  return {lnda,
          long(2.2 * double(s) * n) + 1,
          lnda,
          long(2.2 * double(s) * n),
          long(2.2 * double(s) * n),
          n + long((dim == 3 ? 11.8 : 5.4) * n)};
}

template <class T> Block<T> allocate(long n, const char* what, bool fatal) {
  T* p = static_cast<T*>(std::malloc(std::size_t(n > 0 ? n : 1) * sizeof(T)));
  if (!p && fatal)
    fatalerrorFP(" MatSparse(Type):: forwBackAMG", what, int(n));
  return Block<T>(p);
}

// The six arrays of the routine, A, IA, JA, U, F and IG, and their lengths.
struct AmgArrays {
  Block<double> A, U, F;
  Block<int> IA, JA, IG;
  std::array<int, 6> length{};

  // All six or none; a failure is the fatal error of the first solve when fatal is set.
  bool allocate(const std::array<long, 6>& n, bool fatal) {
    A = ::allocate<double>(n[0], "trying to allocate real[%d], A failed", fatal);
    IA = ::allocate<int>(n[1], "trying to allocate int[%d], I failed", fatal);
    JA = ::allocate<int>(n[2], "trying to allocate int[%d], J failed", fatal);
    U = ::allocate<double>(n[3], "trying to allocate real[%d], U failed", fatal);
    F = ::allocate<double>(n[4], "trying to allocate real[%d], F failed", fatal);
    IG = ::allocate<int>(n[5], "trying to allocate int[%d], G failed", fatal);
    for (int k = 0; k < 6; ++k)
      length[std::size_t(k)] = int(n[std::size_t(k)]);
    return A && IA && JA && U && F && IG;
  }
};

// The doublings of each array that this matrix's solves needed, for the size they were found
// with.
struct AmgGrowth {
  int n = 0, nnz = 0, dim = 0;
  std::array<int, 6> doublings{};
};

} // namespace

struct MatSparse_double::AmgWork {
  AmgArrays arrays;
  AmgGrowth grown;
};

namespace {

// The lengths a solve of this size gives the arrays: the first ones, doubled as often as the
// solves of a matrix of this size needed (growth is reset for another size).
std::array<long, 6> grownLengths(AmgGrowth& grown, int n, int nnz, int dim) {
  if (grown.n != n || grown.nnz != nnz || grown.dim != dim)
    grown = AmgGrowth{n, nnz, dim, {}};
  std::array<long, 6> length = firstLengths(n, nnz, dim);
  for (int k = 0; k < 6; ++k)
    length[k] = std::min(length[k] << grown.doublings[k], maxLength);
  return length;
}

// One call of the routine on fresh copies of the rows (each row's diagonal first) and of b, with
// the control words of the sparse matrix's solve; returns the routine's code.
int runAmg1r5(AmgArrays& w, int n, int nnz, const double* values, const int* irow, const int* jcol,
              const double* b, int dim) {
  std::copy(values, values + nnz, w.A.get());
  std::copy(irow, irow + n + 1, w.IA.get());
  std::copy(jcol, jcol + nnz, w.JA.get());
  // The reordering stays in these copies, so the shared pattern keeps its ascending columns.
  MatSparse_double::ReorderRowsDiag(n, w.IA.get(), w.JA.get(), w.A.get());
  std::copy(b, b + n, w.F.get());
  std::fill(w.U.get(), w.U.get() + w.length[3], 0.0);
  int matrix = 12, iswtch = 4, iverb = 10, iunits = 10606, levelx = 25, istart = 13;
  int ncyc = 10110, iadapt = 27, nreldn = 1131, nsolco = 110, nrelup = 1131, nwt = 2;
  int ntrunc = 0, ierror = 0;
  double epscyc = 1e-12;
  double ecg1 = 0.0, ecg2 = dim == 2 ? 0.25 : dim == 3 ? 0.125 : 0.0;
  double ewt2 = dim == 2 || dim == 3 ? 0.35 : 0.0;
  std::array<int, 6>& l = w.length;
  amg1r5_(w.A.get(), w.IA.get(), w.JA.get(), w.U.get(), w.F.get(), w.IG.get(), &l[0], &l[1], &l[2],
          &l[3], &l[4], &l[5], &n, &matrix, &iswtch, &iverb, &iunits, &levelx, &istart, &ncyc,
          &epscyc, &iadapt, &nreldn, &nsolco, &nrelup, &ecg1, &ecg2, &ewt2, &nwt, &ntrunc, &ierror);
  return ierror;
}

const char* amgCodeText(int code) {
  switch (code) {
  case 1:
    return "DIMENSIONING TOO SMALL FOR VECTOR A";
  case 2:
    return "DIMENSIONING TOO SMALL FOR VECTOR IA";
  case 3:
    return "DIMENSIONING TOO SMALL FOR VECTOR JA";
  case 4:
    return "DIMENSIONING TOO SMALL FOR VECTOR U";
  case 5:
    return "DIMENSIONING TOO SMALL FOR VECTOR F";
  case 6:
    return "DIMENSIONING TOO SMALL FOR VECTOR IG";
  case 13:
    return "DIAGONAL ELEMENT NOT STORED FIRST";
  case 14:
    return "DIAGONAL ELEMENT NOT POSITIV";
  case 15:
    return "POINTER IA ERRONEOUS";
  case 16:
    return "POINTER JA ERRONEOUS";
  case 17:
    return "PARAMETER ISWTCH ERRONEOUS";
  case 18:
    return "PARAMETER LEVELX ERRONEOUS";
  case 21:
    return "TRANSPOSE A-ENTRY MISSING";
  case 22:
    return "INTERPOLATION ENTRY MISSING";
  case 31:
    return "CG-CORRECTION NOT DEFINED";
  case 50:
    return "AMG NOT LINKED WITH THIS VERSION";
  case -1:
    return "NO YALE-SMP BECAUSE OF STORAGE (NDA TOO SMALL)";
  case -3:
    return "NO YALE-SMP BECAUSE OF STORAGE (NDJA TOO SMALL)";
  case -4:
    return "NO CG BECAUSE OF STORAGE (NDU TOO SMALL)";
  case -5:
    return "NO SPACE FOR TRANSPOSE OF INTERPOLATION (NDA OR NDJA TOO SMALL";
  case -11:
    return "A-ENTRY MISSING, ISYM = 1";
  case -12:
    return "PARAMETER MATRIX MAY BE ERRONEOUS";
  case -32:
    return "NO YALE-SMP BECAUSE OF ERROR IN FACTORIZATION";
  default:
    return nullptr;
  }
}

} // namespace

void MatSparse_double::ReorderRowsDiag(int n, const int* ia, int* ja, double* a) {
  for (int i = 1; i <= n; ++i) {
    const int first = ia[i - 1] - 1, end = ia[i] - 1;
    for (int q = first; q < end; ++q)
      if (ja[q] == i) {
        std::swap(ja[q], ja[first]);
        std::swap(a[q], a[first]);
        break;
      }
  }
}

bool MatSparse_double::keepAmgArrays(const std::array<long, 6>& lengths, bool fatal) {
  if (!amg_ws)
    amg_ws = std::make_shared<AmgWork>();
  AmgArrays& a = amg_ws->arrays;
  if (std::equal(a.length.begin(), a.length.end(), lengths.begin()) && a.A)
    return true;
  a = AmgArrays{}; // given back before the new ones are made
  if (!a.allocate(lengths, fatal && !qv::throw_on_failed_allocation)) {
    a = AmgArrays{};
    if (qv::throw_on_failed_allocation)
      throw std::bad_alloc();
    return false;
  }
  // Written once, so that their pages are the process's from here on.
  std::fill(a.A.get(), a.A.get() + lengths[0], 0.0);
  std::fill(a.IA.get(), a.IA.get() + lengths[1], 0);
  std::fill(a.JA.get(), a.JA.get() + lengths[2], 0);
  std::fill(a.U.get(), a.U.get() + lengths[3], 0.0);
  std::fill(a.F.get(), a.F.get() + lengths[4], 0.0);
  std::fill(a.IG.get(), a.IG.get() + lengths[5], 0);
  return true;
}

bool MatSparse_double::factAMG() {
  if (is_factorized)
    errorFP("MatSparse(Type):: factAMG", "This matrix is already factorized");
  freeLU();
  // The arrays of the solves, made now (with the lengths this matrix's last solve needed).
  const int n = getNoRows(), nnz = getNoNonzeroes();
  if (!amg_ws)
    amg_ws = std::make_shared<AmgWork>();
  const std::array<long, 6> length = grownLengths(amg_ws->grown, n, nnz, nsd == 3 ? 3 : 2);
  if (n > 0 && length[0] <= maxLength)
    keepAmgArrays(length, false);
  is_factorized = true;
  fact_tp = AMG_FACT;
  pivot_tp = NO_PIVOT;
  setWork(FACTORIZE_WORK, 0);
  return true;
}

bool MatSparse_double::sizeAmgArrays() {
  const int n = getNoRows();
  if (!is_factorized || fact_tp != AMG_FACT || n < 1)
    return false;
  Vec_double b(n), x(n);
  b.fill(0.0);
  x.fill(0.0);
  return forwBackAMG(b, x);
}

bool MatSparse_double::forwBackAMG(Vec_double& b, Vec_double& x) {
  const char* here = "MatSparse(Type):: forwBackAMG";
  int n = getNoRows();
  const int nnz = getNoNonzeroes();
  if (!pat.ok() || n == 0 || b.size() != n || x.size() != n) {
    errorFP(here, "matrix size = %d, vectors = %d and %d", n, b.size(), x.size());
    return false;
  }
  int dim = nsd;
  if (dim != 2 && dim != 3) {
    warningFP(here, "space dimension??");
    dim = 2;
  }
  if (const long first = firstLengths(n, nnz, dim)[0]; first > maxLength) {
    errorFP(here, "trying to allocate real[%ld], A failed", first);
    return false;
  }
  // The coarse operators of some matrices (mass matrices, with positive off-diagonal entries)
  // need more room than the first lengths give: the routine then names the array that is too
  // short, which is grown and the solve run again. The lengths that sufficed are kept for this
  // matrix's next solves, which then run once (a set-up runs one solve ahead: sizeAmgArrays).
  if (!amg_ws)
    amg_ws = std::make_shared<AmgWork>();
  AmgGrowth& grown = amg_ws->grown;
  std::array<long, 6> length = grownLengths(grown, n, nnz, dim);
  if (!keepAmgArrays(length, true))
    return false;
  AmgArrays& arrays = amg_ws->arrays;
  int ierror = 0;
  for (int call = 0;; ++call) {
    ierror = runAmg1r5(arrays, n, nnz, values.getPtr0(), pat->getIrowPtr0(), pat->getJcolPtr0(),
                       b.getPtr0(), nsd);
    if (ierror < 1 || ierror > 6 || call == maxCalls)
      break;
    const int k = ierror - 1;
    if (grown.doublings[k] == maxDoublings || length[k] == maxLength)
      break;
    // The next call starts from fresh copies: the arrays of this one are given back first.
    std::array<long, 6> larger = length;
    larger[k] = std::min(2 * length[k], maxLength);
    if (!keepAmgArrays(larger, false))
      break; // the machine gives no more: the routine's code is reported
    length = larger;
    ++grown.doublings[k];
  }
  if (ierror <= 0) // an abnormal end leaves no solution: x keeps its values
    std::copy(arrays.U.get(), arrays.U.get() + n, x.getPtr0());
  if (ierror > 0)
    errorFP(here, "FATAL ERROR (ABNORMAL TERMINATION OF AMG1R5)");
  else if (ierror < 0)
    warningFP(here, "NON-FATAL ERROR (EXECUTION OF AMG1R5 CONTINUES)");
  if (ierror != 0) {
    const char* text = amgCodeText(ierror);
    if (!text)
      errorFP(here, "unknown error number %d", ierror);
    else if (ierror > 0)
      errorFP(here, "%s", text);
    else
      warningFP(here, "%s", text);
  }
  return ierror <= 0;
}

double MatSparse_double::amgBytesFor(long n, long nnz, int dim) {
  const std::array<long, 6> l = firstLengths(n, nnz, dim == 3 ? 3 : 2);
  return double(sizeof(double)) * double(l[0] + l[3] + l[4]) +
         double(sizeof(int)) * double(l[1] + l[2] + l[5]);
}
