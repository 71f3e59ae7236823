/*
 * Keeps the reference count of shared objects and works out which of them came from new, so that a
 * handle letting go of an object knows whether to delete it. The class's operator new notes the
 * address range of each allocation; the HandleId constructor that then runs inside such a range
 * marks its object dynamic and strikes the range off. On release, a marked object is deleted once
 * its count is back at 0, and the destructor normally reports an object that dies while still
 * counted. The list of ranges and the flag local_HandleId_new are global state and have to change
 * together.
 */
#include "bt/HandleId.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/QvException.h"
#include "bt/QvTypeName.h"
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The destructor does not lower this, so it says nothing about how many objects are alive.
int HandleId::name_counter = 0;
char local_HandleId_new = '0';

namespace {
// Address ranges handed out by HandleId::operator new whose HandleId part is not built yet.
struct Pending {
  // Half-open range: begin is the first byte, end is one past the last.
  std::uintptr_t begin, end;
};
// Built at the first call, so it is ready even for allocations made while static objects are being
// constructed.
std::vector<Pending>& pending() {
  static std::vector<Pending>* p = new std::vector<Pending>; // lives until exit
  return *p;
}
// The flag falls back to '0' only with the last range, so '1' means that some allocation still
// waits for its HandleId part.
void forget(std::size_t i) {
  std::vector<Pending>& p = pending();
  p.erase(p.begin() + std::ptrdiff_t(i));
  if (p.empty())
    local_HandleId_new = '0';
}
} // namespace

void* HandleId::operator new(std::size_t size) {
  // A request for 0 bytes is raised to 1, so that a null result can only mean failure.
  void* p = std::calloc(1, size ? size : 1);
  if (!p)
    throw std::bad_alloc();
  // Only a warning: both ranges stay listed, and each constructor finds its own by address.
  if (local_HandleId_new == '1')
    warningFP("HandleId::operator new",
              "nested calls of new are detected, the code may be typically\nlike this: "
              "some_obj.rebind (new B(new A())); where both class\nA and class B are derived from "
              "HandleId. This construction is\nnot recommended. Modify your code (the size of the "
              "allocated\nobject in this operator new is %d, this may help you to\nlocate the "
              "critical statements).",
              int(size));
  const auto b = reinterpret_cast<std::uintptr_t>(p);
  pending().push_back(Pending{b, b + size});
  local_HandleId_new = '1';
  return p;
}

void HandleId::operator delete(void* p) {
  // A constructor that threw leaves its allocation pending; drop it.
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  std::vector<Pending>& pend = pending();
  // After an ordinary construction the range is already struck off and the loop finds nothing.
  for (std::size_t i = 0; i < pend.size(); ++i)
    if (pend[i].begin == a) {
      forget(i);
      break;
    }
  std::free(p);
}

void HandleId::init() {
  nrefs = 0;
  dynamic = '0';
  ++name_counter;
  if (local_HandleId_new != '1')
    return;
  // Marked dynamic only when this HandleId part lies inside a pending allocation, so that an
  // object built on the stack between an allocation and its construction is never deleted.
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  std::vector<Pending>& pend = pending();
  // Tests for containment rather than equality with begin, because the HandleId part may lie at an
  // offset, as it can with a virtual base. The newest range is tried first: in new B(new A()) with
  // B allocated first, A is built first and matches the last range.
  for (std::size_t i = pend.size(); i-- > 0;)
    if (self >= pend[i].begin && self < pend[i].end) {
      dynamic = '1';
      forget(i);
      return;
    }
}

// The caller must not touch p afterwards, since it may be gone.
void HandleId::release(HandleId* p) {
  p->decrement();
  if (p->nrefs == 0 && p->dynamic == '1')
    delete p;
}

HandleId::HandleId() {
  init();
}
HandleId::HandleId(const HandleId&) {
  init();
}

HandleId::~HandleId() {
  if (nrefs == 0 || abnormal_exit > 0)
    return;
  // A destructor must not throw: in the exception mode the report is printed instead.
  try {
    if (dynamic == '1')
      errorFP("~HandleId",
              "Trying to delete this object (dynamically allocated),\nbut there are %d "
              "references! (the number may be nonsense).\nCompile in non-optimized mode and "
              "re-run to get more\ninformation. This is a serious error (twice delete is\n"
              "possible). Ignore this message if the program was aborted.",
              int(nrefs));
    else
      warningFP("~HandleId",
                "Trying to delete an object with %d references.\nCompile in non-optimized mode "
                "and re-run to get more\ninformation. This is often not a serious error since "
                "the\nobject appears to be statically allocated (twice delete\ncannot happen, but "
                "non-existing memory can be read or\nmodified). Ignore this message if the "
                "program was\naborted.",
                int(nrefs));
  } catch (const QvException& e) {
    report_io.write(e.message.c_str(), std::size_t(e.message.size()));
    report_io.flush();
  }
}

// ---------------------------------------------------------------- reports of Handle<T>

namespace qv_detail {
namespace {
String handleTypeName(const char* signature) {
  return String(std::string(typeInSignature(signature)).c_str());
}
} // namespace

void handleNullReport(const char* signature, const char* where) {
  // The String from aform is a temporary that lives until the end of the whole call, so its
  // c_str() stays valid while errorFP runs.
  errorFP(aform("Handle(%s)::ok", handleTypeName(signature).c_str()).c_str(),
          "Handle-pointer is NULL! message/func/var = %s\n", where ? where : "");
}

void handleCheckPtrReport(const char* signature) {
  errorFP(aform("Handle(%s)::checkPtr", handleTypeName(signature).c_str()).c_str(),
          "Pointer is NULL!");
}

void handleNoObject(const char* signature) {
  fatalerrorFP(aform("Handle(%s)::getRef", handleTypeName(signature).c_str()).c_str(), "%s",
               "the handle is unbound; there is no object to return");
}
} // namespace qv_detail
