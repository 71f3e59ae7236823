// VecSimpleH: a VecSimple that is also a shared object, so that several owners can hold one
// vector through handles (for example the node renumbering map a grid keeps).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "templates/VecSimple.h"

template <class T> class VecSimpleH : public VecSimple<T>, public HandleId {
public:
  VecSimpleH() = default;
  explicit VecSimpleH(int n) : VecSimplest<T>(n), VecSimple<T>(n) {}
  VecSimpleH(const VecSimpleH& x) : VecSimplest<T>(), VecSimple<T>(x), HandleId() {}
  VecSimpleH& operator=(const VecSimpleH& x) {
    VecSimple<T>::operator=(x);
    return *this;
  }
  ~VecSimpleH() override = default;
};

using VecSimpleH_int = VecSimpleH<int>;
using Handle_VecSimpleH_int = Handle<VecSimpleH_int>;
