// HandleId: base of the library's shared objects; carries the reference count that Handle<T>
// keeps and remembers whether the object was created with new (only such objects are deleted
// by their handles).
#pragma once
#include <cstddef>
#include <cstdint>

class HandleId {
public:
  // Allocates zero-filled memory and records its address range, so that the HandleId part built
  // inside it is known to be dynamic. A second allocation before the first object's HandleId
  // part is built is warned about (the nested-new construction).
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  HandleId();
  HandleId(const HandleId&); // a copy starts afresh: count 0, its own dynamic flag
  HandleId& operator=(const HandleId&) { return *this; } // the count stays with the object
  virtual ~HandleId();

  bool isReferenced() const { return nrefs != 0; }
  int getNoRefs() const { return nrefs; }
  bool dynamicObj() const { return dynamic == '1'; }
  void increment() { ++nrefs; }
  void decrement() { --nrefs; }
  // A handle lets go of p: the count goes down, and the object is deleted when the count is then
  // 0 and the object was created with new.
  static void release(HandleId* p);
  static int howManyHandles() { return name_counter; }
  void traceMe(const char*) {}

  static int name_counter; // constructions so far

private:
  void init();
  std::int32_t nrefs;
  char dynamic; // '1': allocated by HandleId::operator new
};

// The allocation-pending mark: '1' between an allocation and the HandleId construction in it.
extern char local_HandleId_new;
