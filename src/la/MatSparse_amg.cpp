// Algebraic multigrid as a factorization of the general sparse matrix: factAMG marks the matrix,
// every forwBackAMG hands copies of the rows (diagonal first) to the multigrid routine, which
// runs its setup and ten V-cycles from a random start.
#include <cstdlib>
#include <memory>

#include "bt/Errors.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "la/amg/Amg1r5.h"

namespace {

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
template <class T> using Block = std::unique_ptr<T[], FreeBlock>;

template <class T> Block<T> allocate(int n, const char* what) {
  T* p = static_cast<T*>(std::malloc(std::size_t(n > 0 ? n : 1) * sizeof(T)));
  if (!p)
    fatalerrorFP(" MatSparse(Type):: forwBackAMG", what, n);
  return Block<T>(p);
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

bool MatSparse_double::factAMG() {
  if (is_factorized)
    errorFP("MatSparse(Type):: factAMG", "This matrix is already factorized");
  freeLU();
  is_factorized = true;
  fact_tp = AMG_FACT;
  pivot_tp = NO_PIVOT;
  setWork(FACTORIZE_WORK, 0);
  return true;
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
  const long s = dim == 3 ? 2 : 1;
  const long lnda = s * (5L * n + 3L * nnz);
  if (lnda > 2147483647L) {
    errorFP(here, "trying to allocate real[%ld], A failed", lnda);
    return false;
  }
  int nda = int(lnda), ndja = nda;
  int ndia = int(2.2 * double(s) * n) + 1;
  int ndu = int(2.2 * double(s) * n), ndf = ndu;
  int ndig = n + int((dim == 3 ? 11.8 : 5.4) * n);
  Block<double> A = allocate<double>(nda, "trying to allocate real[%d], A failed");
  Block<int> IA = allocate<int>(ndia, "trying to allocate int[%d], I failed");
  Block<int> JA = allocate<int>(ndja, "trying to allocate int[%d], J failed");
  Block<double> U = allocate<double>(ndu, "trying to allocate real[%d], U failed");
  Block<double> F = allocate<double>(ndf, "trying to allocate real[%d], F failed");
  Block<int> IG = allocate<int>(ndig, "trying to allocate int[%d], G failed");
  if (!A || !IA || !JA || !U || !F || !IG)
    return false;
  const SparseDS& p = *pat;
  const double* v = values.getPtr0();
  const int* irow = p.getIrowPtr0();
  const int* jcol = p.getJcolPtr0();
  std::copy(v, v + nnz, A.get());
  std::copy(irow, irow + n + 1, IA.get());
  std::copy(jcol, jcol + nnz, JA.get());
  // The routine wants each row's diagonal first; the reordering stays in these copies, so the
  // shared pattern keeps its ascending columns.
  ReorderRowsDiag(n, IA.get(), JA.get(), A.get());
  const double* bp = b.getPtr0();
  std::copy(bp, bp + n, F.get());
  std::fill(U.get(), U.get() + ndu, 0.0);
  int matrix = 12, iswtch = 4, iverb = 10, iunits = 10606, levelx = 25, istart = 13;
  int ncyc = 10110, iadapt = 27, nreldn = 1131, nsolco = 110, nrelup = 1131, nwt = 2;
  int ntrunc = 0, ierror = 0;
  double epscyc = 1e-12;
  double ecg1 = 0.0, ecg2 = dim == 2 ? 0.25 : 0.125, ewt2 = 0.35;
  if (nsd != 2 && nsd != 3) {
    ecg2 = 0.0;
    ewt2 = 0.0;
  }
  amg1r5_(A.get(), IA.get(), JA.get(), U.get(), F.get(), IG.get(), &nda, &ndia, &ndja, &ndu, &ndf,
          &ndig, &n, &matrix, &iswtch, &iverb, &iunits, &levelx, &istart, &ncyc, &epscyc, &iadapt,
          &nreldn, &nsolco, &nrelup, &ecg1, &ecg2, &ewt2, &nwt, &ntrunc, &ierror);
  if (ierror <= 0) // an abnormal end leaves no solution: x keeps its values
    std::copy(U.get(), U.get() + n, x.getPtr0());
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
