// MatSimple: the members' bodies. Included by MatSimple.cpp, which compiles them for the
// library's element types, and by code that needs a matrix of another element type.
#pragma once

#include "templates/MatSimple.h"
#include "templates/MatSimplest.templates.h"
#include "templates/VecSimple.templates.h"

#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "bt/Is.h"
#include "bt/Os.h"

namespace matsimple_detail {
// p[0..K-1] = v without a loop.
template <class T, std::size_t... I>
inline void fillFixed(T* p, const T& v, std::index_sequence<I...>) {
  ((p[I] = v), ...);
}
} // namespace matsimple_detail

template <class T> void MatSimple<T>::copyEntries(const MatSimple& X) {
  if (!this->rowBase1 || !X.rowBase1)
    return;
  const int count = this->nrows * this->ncolumns;
  T* to = this->getData();
  const T* from = X.getData();
  for (int k = 0; k < count; ++k)
    to[k] = from[k];
}

template <class T> MatSimple<T>& MatSimple<T>::operator=(const MatSimple& X) {
  if (&X == this)
    return *this;
  if (this->nrows != X.nrows || this->ncolumns != X.ncolumns)
    this->makeNew(X.nrows, X.ncolumns);
  copyEntries(X);
  return *this;
}

template <class T> void MatSimple<T>::fill(T value) {
  if (!this->rowBase1)
    return;
  T* p = this->getData();
  const int m = this->nrows, n = this->ncolumns;
  if (m == n && m == 2)
    matsimple_detail::fillFixed(p, value, std::make_index_sequence<4>());
  else if (m == n && m == 3)
    matsimple_detail::fillFixed(p, value, std::make_index_sequence<9>());
  else if (m == n && m == 4)
    matsimple_detail::fillFixed(p, value, std::make_index_sequence<16>());
  else
    for (int k = 0; k < m * n; ++k)
      p[k] = value;
}

template <class T> void MatSimple<T>::getRow(int i, VecSimple<T>& v) const {
  const int n = this->ncolumns;
  if (v.size() < n)
    v.makeNew(n);
  if (i < 1 || i > this->nrows || !this->rowBase1) {
    errorFP("MatSimple(Type)::getRow", "Can not get row no. %d, out of bounds !", i);
    return;
  }
  const T* row = (*this)[i];
  ptv_detail::forEach(n, [&](int k) { v(k + 1) = row[k + 1]; });
}

template <class T> void MatSimple<T>::getColumn(int j, VecSimple<T>& v) const {
  const int m = this->nrows;
  if (v.size() < m)
    v.makeNew(m);
  if (j < 1 || j > this->ncolumns || !this->rowBase1) {
    errorFP("MatSimple(Type)::getColumn", "Can not get column no. %d, out of bounds !", j);
    return;
  }
  ptv_detail::forEach(m, [&](int k) { v(k + 1) = (*this)(k + 1, j); });
}

template <class T> void MatSimple<T>::swapRows(int i, int k) {
  T* a = (*this)[i];
  T* b = (*this)[k];
  for (int j = 1; j <= this->ncolumns; ++j)
    std::swap(a[j], b[j]);
}

template <class T> void MatSimple<T>::transpose() {
  const int m = this->nrows;
  if (m != this->ncolumns) {
    errorFP("MatSimple::transpose",
            "This is not a square matrix, transpose() will yield wrong results");
    return; // exchanging (i, j) and (j, i) would leave the matrix
  }
  for (int i = 2; i <= m; ++i)
    for (int j = 1; j < i; ++j)
      std::swap((*this)(i, j), (*this)(j, i));
}

template <class T> void MatSimple<T>::print(Os os, const char* label, int perLine) const {
  const Format_type format = os->getFormat();
  const bool labelled = label != nullptr && format == ASCII;
  if (!this->ok()) {
    errorFP("MatSimple(Type)::print", "Cannot print un-ok object!");
    return;
  }
  const int m = this->nrows, n = this->ncolumns;
  os->setFormat(ASCII);
  if (label != nullptr) {
    os << "\n[" << m << "x" << n << "]" << (format == BINARY ? 'b' : ' ') << " " << label << " $";
    if (format == ASCII)
      os << "  \n";
  }
  // Index width: the decimal digits of max(m, n) below 1000.
  const int width = 1 + int(std::fabs(std::log(double(m > n ? m : n)) / std::log(10.0)));
  if (format == BINARY) {
    os << '@';
    os->setFormat(BINARY);
    os << m * n << int(sizeof(T));
  }
  if (perLine < 1)
    perLine = 1;
  // Counters from 0, so that a row count at the limit of int does not overflow them.
  for (int r = 0; r < m; ++r) {
    const int i = r + 1;
    for (int c = 0; c < n; ++c) {
      const int j = c + 1;
      if (labelled)
        os << "  (" << oform("%*d", width, i) << "," << oform("%*d", width, j) << ")=";
      os << (*this)(i, j);
      if (format == ASCII) {
        os << "  ";
        if (j % perLine == 0)
          os << '\n';
      }
    }
    if (format == ASCII && n % perLine != 0)
      os << '\n';
  }
  if (format == ASCII)
    os << '\n';
  os->flush();
}

template <class T> void MatSimple<T>::printAscii(Os os, const char* label) const {
  os->setFormat(ASCII);
  print(os, label, 3);
}

template <class T> void MatSimple<T>::scan(Is is) {
  is->setFormat(ASCII);
  is->eat(" \n\r\t");
  char c = 0;
  is >> c;
  bool labelled = false, binary = false;
  if (c == '[') {
    int m = 0, n = 0;
    char marker = 0;
    if (!readMatrixSizeLine(is, m, n, marker))
      errorFP("Is::operator>>", "Next item is not a char");
    labelled = marker == ' ' || marker == 't';
    binary = marker == 'b';
    if (m < 0 || n < 0) {
      errorFP("MatSimple::scan", "illegal matrix size %dx%d in the data", m, n);
      return;
    }
    if (m != this->nrows || n != this->ncolumns) {
      if (static_cast<long long>(m) * n > qv_detail::vecTrustedLength) {
        scanAnnounced(is, m, n, labelled, binary);
        return;
      }
      this->makeNew(m, n);
    }
  } else {
    binary = c == '@';
    is->putback(c);
  }
  const int m = this->nrows, n = this->ncolumns;
  if (binary) {
    char at = 0;
    is >> at;
    if (at != '@')
      errorFP("MatSimple::scan", "expected @ on binary file, found %c", at);
    is->setFormat(BINARY);
    int stored = 0, size = 0;
    is >> stored;
    if (stored != m * n)
      errorFP("MatSimple::scan", "expected %d numbers, found %d, cannot redim!", m * n, stored);
    is >> size;
    if (size != int(sizeof(T))) {
      // Entries of another size cannot be read as this type: skip the record instead.
      errorFP("MatSimple::scan", "expected sizeof=%d, found %d", int(sizeof(T)), size);
      char chunk[512];
      long long left = stored > 0 && size > 0 ? static_cast<long long>(stored) * size : 0;
      while (left > 0 && !is->eof()) {
        const int part =
            left < static_cast<long long>(sizeof chunk) ? int(left) : int(sizeof chunk);
        if (!is->get(chunk, 1, part))
          break;
        left -= part;
      }
      return;
    }
    // Read what the record holds and the matrix can take; skip the rest of the record.
    const int fits = stored < 0 ? 0 : (stored < m * n ? stored : m * n);
    T* block = this->getData();
    for (int k = 0; k < fits; ++k)
      is >> block[k];
    for (int k = fits; k < stored && !is->eof(); ++k) {
      T skipped{};
      is >> skipped;
    }
    return;
  }
  char next = 0;
  is >> next;
  if (labelled && next != ' ')
    errorFP("MatSimple::scan",
            "something is wrong with the ascii file format, read the\ncharacter \"%c\" after $, "
            "expected white "
            "space (a common\nerror is to write text in between arrays - scan expects\na new "
            "vector at its "
            "present position!)",
            next);
  is->putback(next);
  // Counters from 0, so that a row count at the limit of int (of a matrix without columns) does
  // not overflow them; a matrix without entries reads none.
  for (int r = 0; r < m && n > 0; ++r)
    for (int c = 0; c < n; ++c) {
      const int i = r + 1, j = c + 1;
      if (labelled)
        is->ignore('=');
      else if constexpr (std::is_same_v<T, char>)
        is->eat(" \n\r\t"); // a character entry is read as it is: skip the separators first
      is >> (*this)(i, j);
    }
}

// The entries of a large matrix whose size comes from the data: they are collected as they
// arrive, and the matrix gets its new size only when all of them are there (a size that the data
// does not hold allocates nothing; the matrix is then left as it was).
template <class T>
void MatSimple<T>::scanAnnounced(Is& is, int m, int n, bool labelled, bool binary) {
  const long long count = static_cast<long long>(m) * n;
  if (count > INT_MAX) {
    errorFP("MatSimple::scan", "the matrix size %dx%d in the data is too large", m, n);
    return;
  }
  if (binary) {
    char at = 0;
    is >> at;
    int stored = 0, size = 0;
    if (at == '@') {
      is->setFormat(BINARY);
      is >> stored >> size;
    }
    if (at != '@' || stored != count || size != int(sizeof(T))) {
      errorFP("MatSimple::scan", "a binary %dx%d matrix of %d-byte entries was expected", m, n,
              int(sizeof(T)));
      return;
    }
  }
  std::vector<T> entries;
  while (static_cast<long long>(entries.size()) < count) {
    if (!binary) {
      if constexpr (!std::is_same_v<T, char>)
        is->eat(" \n\r\t");
      if (is->eof())
        break;
      if (labelled)
        is->ignore('=');
      else if constexpr (std::is_same_v<T, char>)
        is->eat(" \n\r\t");
    }
    T x{};
    if (!qv_detail::readEntry(is, x))
      break;
    entries.push_back(x);
  }
  if (static_cast<long long>(entries.size()) < count) {
    errorFP("MatSimple::scan", "the data ends after %d of %lld entries", int(entries.size()),
            count);
    return;
  }
  this->makeNew(m, n);
  T* block = this->getData();
  for (long long k = 0; k < count && block; ++k)
    block[k] = entries[std::size_t(k)];
}

template <class T> Os& operator<<(Os& os, const MatSimple<T>& M) {
  M.print(os, nullptr, 3);
  return os;
}

template <class T> Is& operator>>(Is& is, MatSimple<T>& M) {
  M.scan(is);
  return is;
}
