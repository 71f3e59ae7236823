// TypeName: the name under which an element type appears in container class names and
// messages ("double", "String", "Handle_GridFE", "VecSimple_int", "MenuAnswerPtr").
// Plain classes get their own C++ name; families of templates add a specialization next
// to their definition (Handle, VecSimple, ... ) so that nested names compose.
#pragma once
#include <typeinfo>

namespace qv_detail {
// The demangled C++ name of a type ("GridFE" for class GridFE), in storage kept for the run.
const char* demangledName(const std::type_info& t);
// "<prefix><name><suffix>", in storage kept for the run.
const char* composedName(const char* prefix, const char* name, const char* suffix);
} // namespace qv_detail

template <class T> struct TypeName {
  static const char* get() {
    static const char* const name = qv_detail::demangledName(typeid(T));
    return name;
  }
};

template <> struct TypeName<double> {
  static const char* get() { return "double"; }
};
template <> struct TypeName<float> {
  static const char* get() { return "float"; }
};
template <> struct TypeName<int> {
  static const char* get() { return "int"; }
};
template <> struct TypeName<long> {
  static const char* get() { return "long"; }
};
template <> struct TypeName<char> {
  static const char* get() { return "char"; }
};
template <> struct TypeName<bool> {
  static const char* get() { return "bool"; }
};
class String;
template <> struct TypeName<String> {
  static const char* get() { return "String"; }
};

// The name of the type Outer, built once as "<prefix><name of Inner><suffix>"; used by the
// specializations below and by the container families ("VecSimple_" + "int").
template <class Outer, class Inner> struct ComposedTypeName {
  static const char* make(const char* prefix, const char* suffix) {
    static const char* const name = qv_detail::composedName(prefix, TypeName<Inner>::get(), suffix);
    return name;
  }
};

// A pointer to a class: "MenuAnswerPtr" for MenuAnswer*.
template <class T> struct TypeName<T*> {
  static const char* get() { return ComposedTypeName<T*, T>::make("", "Ptr"); }
};

// Handles: "Handle_GridFE".
template <class T> class Handle;
template <class T> struct TypeName<Handle<T>> {
  static const char* get() { return ComposedTypeName<Handle<T>, T>::make("Handle_", ""); }
};

template <class T> inline const char* typeName() {
  return TypeName<T>::get();
}
