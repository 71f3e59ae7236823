// Handle<T>: counting handle to an object derived from HandleId. It raises the object's count
// while it points to it and deletes the object when the count returns to 0, but only when the
// object was created with new. The owner of a class X names its handle `using Handle_X =
// Handle<X>;`.
#pragma once
#include "bt/HandleId.h"
#include <cstdint>

// The reports of an unbound handle, out of line so that this header stays light. Each takes the
// signature text of signatureOf<T>(), from which it reads the type name (bt/QvTypeName.h).
namespace qv_detail {
template <class T> const char* signatureOf() {
  return __PRETTY_FUNCTION__; // "... signatureOf() [with T = X]"
}
// errorFP at "Handle(<type>)::ok": "Handle-pointer is NULL! message/func/var = <where>".
void handleNullReport(const char* signature, const char* where);
// errorFP at "Handle(<type>)::checkPtr": "Pointer is NULL!".
void handleCheckPtrReport(const char* signature);
// fatalerrorFP at "Handle(<type>)::getRef": there is no object to return.
void handleNoObject(const char* signature);
} // namespace qv_detail

template <class T> class Handle {
public:
  Handle() : ptr(nullptr) {}
  Handle(T* p) : ptr(p) { grab(p); }
  Handle(const T& obj) : ptr(const_cast<T*>(&obj)) { grab(ptr); }
  Handle(const Handle& h) : ptr(h.ptr) { grab(ptr); }
  ~Handle() {
    T* p = ptr;
    ptr = nullptr;
    drop(p);
  }

  void rebind(const T* p) { bind(const_cast<T*>(p)); }
  void rebind(const T& obj) { bind(const_cast<T*>(&obj)); }
  Handle& operator=(const T* p) {
    bind(const_cast<T*>(p));
    return *this;
  }
  Handle& operator=(const T& obj) {
    bind(const_cast<T*>(&obj));
    return *this;
  }
  Handle& operator=(const Handle& h) {
    bind(h.ptr);
    return *this;
  }
  void detach() {
    T* p = ptr;
    ptr = nullptr;
    drop(p);
  }

  bool ok() const { return ptr != nullptr; }
  bool ok(const char* where) const {
    if (ptr)
      return true;
    qv_detail::handleNullReport(qv_detail::signatureOf<T>(), where);
    return false;
  }
  bool checkPtr() const {
    if (ptr)
      return true;
    qv_detail::handleCheckPtrReport(qv_detail::signatureOf<T>());
    return false;
  }
  // The object. An unbound handle is reported; since there is no object to give, the run
  // cannot go on and ends with a fatal error.
  T& getRef() {
    if (!ok("getRef()"))
      noObject();
    return *ptr;
  }
  const T& getRef() const {
    if (!ok("getRef()"))
      noObject();
    return *ptr;
  }

  T* operator->() { return ptr; }
  const T* operator->() const { return ptr; }
  T& operator()() { return *ptr; }
  const T& operator()() const { return *ptr; }
  T& operator*() { return *ptr; }
  const T& operator*() const { return *ptr; }
  T* getPtr() { return ptr; }
  const T* getPtr() const { return ptr; }
  T** getPtrAdr() { return &ptr; }

  bool operator==(const Handle& h) const { return ptr == h.ptr; }
  bool operator!=(const Handle& h) const { return ptr != h.ptr; }
  bool operator<(const Handle& h) const { return addr() < h.addr(); }
  bool operator>(const Handle& h) const { return addr() > h.addr(); }

private:
  static void grab(T* p) {
    if (p)
      static_cast<HandleId*>(p)->increment();
  }
  // Lowers the count; deletes the object when it was created with new and nobody holds it.
  static void drop(T* p) {
    if (p)
      HandleId::release(static_cast<HandleId*>(p));
  }
  void bind(T* p) {
    if (p == ptr)
      return;
    grab(p); // first, so that an object kept alive only by the old one survives
    T* old = ptr;
    ptr = p;
    drop(old);
  }
  std::uintptr_t addr() const { return reinterpret_cast<std::uintptr_t>(ptr); }
  void noObject() const { qv_detail::handleNoObject(qv_detail::signatureOf<T>()); }
  T* ptr;
};
