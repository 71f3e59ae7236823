// MatSimpleH: a MatSimple that is also a shared object, so that several owners can hold one
// matrix through handles (the coordinate matrices and side tables of the later revision).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "templates/MatSimple.h"

template <class T> class MatSimpleH : public MatSimple<T>, public HandleId {
public:
  MatSimpleH() = default;
  MatSimpleH(int m, int n) : MatSimple<T>(m, n) {}
  MatSimpleH(const MatSimpleH& x) : MatSimple<T>(x), HandleId() {}
  MatSimpleH& operator=(const MatSimpleH& x) {
    MatSimple<T>::operator=(x);
    return *this;
  }
  ~MatSimpleH() override = default;
};

using MatSimpleH_double = MatSimpleH<double>;
using MatSimpleH_int = MatSimpleH<int>;
using Handle_MatSimpleH_double = Handle<MatSimpleH_double>;
using Handle_MatSimpleH_int = Handle<MatSimpleH_int>;
