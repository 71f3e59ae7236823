// Text forms of the general sparse matrix: plain, indexed, scan and the Matlab script.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "la/MatSparse.h"

// Writes a size line, then the pattern, then the values. The order matters to scan, which reads
// sizes, pattern and values in that sequence.
void MatSparse_double::print(Os os, const char* name, int perLine) const {
  // The later revision writes the size line in ASCII instead of reporting a binary stream.
  const bool later = laterRevision();
  if (later)
    os->setFormat(ASCII);
  else if (os->getFormat() == BINARY)
    errorFP("MatSparse(Type)::print", "Os is binary and this routine may fail.");
  // The fourth number is the symmetry flag: a 3 x 3 matrix with 7 nonzeroes and no symmetric
  // storage gives "3 3 7 0".
  os << getNoRows() << " " << getNoColumns() << " " << getNoNonzeroes() << " "
     << (symm_storage ? 1 : 0) << "\n";
  if (later)
    os->resetFormat();
  // The size line is already written when a missing pattern ends the output here.
  if (!pat.ok()) {
    errorFP("MatSparse(Type):: print", "Sparsity pattern is missing!");
    return;
  }
  pat->print(os, name, perLine);
  // The same limit as in printIndexed, so its warning about large matrices appears only on direct
  // calls.
  if (getNoRows() <= 800)
    printIndexed(os, name);
  else
    values.print(os, name, perLine);
}

void MatSparse_double::printIndexed(Os os, const char* name) const {
  if (os->getFormat() == BINARY)
    warningFP("MatSparse(Type)::printIndexed", "Os is in BINARY mode");
  os->setFormat(ASCII);
  const int n = getNoRows();
  if (n > 800)
    warningFP("MatSparse::printIndexed", "Sparse matrix is large (n=%d) for complete output...", n);
  os << "\n[" << getNoNonzeroes() << "] "
     << " " << (name ? name : "") << " $ \n";
  if (pat.ok()) {
    const SparseDS& p = *pat;
    // Rows and entries count from one; irow(i + 1) is one past the last entry of row i, and k
    // indexes columns and values alike.
    for (int i = 1; i <= n; ++i) {
      os->setRealFormat("%12.5e");
      for (int k = p.irow(i); k < p.irow(i + 1); ++k) {
        os << oform(" (%3d,%3d)=", i, p.jcol(k)) << values(k);
        // k runs on across rows, so a row holding entries 4 to 7 breaks after entry 5, its second.
        if (k % 5 == 0)
          os << "\n";
      }
      os << "\n";
      os->resetRealFormat();
    }
  }
  os->resetFormat();
  os->flush();
}

void MatSparse_double::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

Os& operator<<(Os& os, const MatSparse_double& a) {
  a.print(os, nullptr, 3);
  return os;
}

void MatSparse_double::scan(Is is) {
  int n = 0, m = 0, nnz = 0, symm = 0;
  is >> n >> m >> nnz >> symm;
  // Returning before reset leaves the matrix as it was.
  if (n < 0 || m < 0 || nnz < 0) {
    errorFP("MatSparse(Type)::scan", "illegal sizes %d x %d with %d nonzeroes", n, m, nnz);
    return;
  }
  // A fresh pattern that takes its sizes from its own records (a corrupted size line allocates
  // nothing); the values likewise.
  reset();
  refuseSymmetric(symm != 0, "MatSparse(Type)::redim");
  freeLU();
  pat.rebind(new SparseDS());
  values.redim(0);
  // The later revision traces the three stages of reading on standard output.
  auto trace = [](int line, const char* what) {
    if (!laterRevision())
      return;
    s_o << "DBP "
        << "MatSparse_io.cpp"
        << "[" << line << "]: " << what << "\n";
    // Flushed at once, so the last stage reached shows even if the reading then stops.
    s_o->flush();
  };
  // __LINE__ is taken at the call; inside the lambda all stages would show one number.
  trace(__LINE__, "Scan addresses");
  pat->scan(is);
  trace(__LINE__, "Scan entries");
  values.scan(is);
  trace(__LINE__, "Scan completed");
  if (pat->getNoRows() != n || pat->getNoColumns() != m)
    errorFP("MatSparse(Type)::scan", "the pattern read is %d x %d, the matrix %d x %d",
            pat->getNoRows(), pat->getNoColumns(), n, m);
  // The pattern decides the length: with 9 values for 10 nonzeroes, the values read are dropped
  // and ten zeros stored, so loops over the rows stay in range.
  if (values.size() != pat->getNoNonzeroes()) {
    errorFP("MatSparse(Type)::scan", "%d values read for a pattern of %d nonzeroes", values.size(),
            pat->getNoNonzeroes());
    values.redim(pat->getNoNonzeroes());
    fill(0.0);
  }
}

Is& operator>>(Is& is, MatSparse_double& a) {
  a.scan(is);
  return is;
}

void MatSparse_double::save(const char* file, const char* name) const {
  if (!pat.ok()) {
    errorFP("MatSparse(Type)::save", "No sparsity pattern attached, cannot save Matlab file");
    return;
  }
  Matrix_double::save(file, name);
}
