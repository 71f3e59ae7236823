/*
 * Checks reference counting in which the object carries its own count in the base HandleId and
 * each Handle is just a pointer that raises and lowers it. When the last handle lets go, a heap
 * object is deleted and a stack object is left alone, so HandleId has to know how its object was
 * allocated. Most checks therefore compare getNoRefs, dynamicObj and a static count of
 * destructions. The globals local_HandleId_new and abnormal_exit carry state between calls and
 * must be back at rest when a test ends.
 */
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/QvTypeName.h"
#include "bt/ReportCapture.h"
#include "qv3_run.h"
#include <gtest/gtest.h>
#include <new>

struct HtObj : HandleId {
  // Shared by all tests in the process, so a test compares it with the value it had at its own
  // start.
  static inline int destroyed = 0;
  ~HtObj() override { ++destroyed; }
  int value = 0;
};
using Handle_HtObj = Handle<HtObj>;

// Holds another shared object, as in `new Outer(new HtObj)`.
struct HtOuter : HandleId {
  explicit HtOuter(HtObj* inner_) : inner(inner_) {}
  Handle_HtObj inner;
};

static_assert(sizeof(Handle_HtObj) == sizeof(void*));

TEST(Handle, StackObjectIsNeverDeleted) {
  ReportCapture cap;
  const int before = HtObj::destroyed;
  {
    HtObj obj;
    EXPECT_FALSE(obj.dynamicObj());
    {
      // Binding by reference and by pointer count alike, which gives 2.
      Handle_HtObj a(obj), b(&obj);
      EXPECT_EQ(obj.getNoRefs(), 2);
      EXPECT_TRUE(obj.isReferenced());
    }
    EXPECT_EQ(obj.getNoRefs(), 0);
    EXPECT_EQ(HtObj::destroyed, before);
  }
  EXPECT_EQ(HtObj::destroyed, before + 1);
  EXPECT_TRUE(cap.empty());
}

TEST(Handle, HeapObjectGoesWithItsLastHandle) {
  const int before = HtObj::destroyed;
  HtObj* p = new HtObj;
  EXPECT_TRUE(p->dynamicObj());
  Handle_HtObj a(p);
  Handle_HtObj b(a);
  EXPECT_EQ(p->getNoRefs(), 2);
  // Takes the count from 2 to 1, so the object stays; the next detach deletes it and p must not be
  // used after that.
  b.detach();
  EXPECT_FALSE(b.ok());
  EXPECT_EQ(HtObj::destroyed, before);
  a.detach();
  EXPECT_EQ(HtObj::destroyed, before + 1);
}

TEST(Handle, Rebinding) {
  HtObj x, y;
  Handle_HtObj h(x);
  // Binding again to the same object, in any of these three forms, must leave the count at 1.
  h.rebind(x);
  h = x;
  h = &x;
  EXPECT_EQ(x.getNoRefs(), 1);
  h.rebind(&y);
  EXPECT_EQ(x.getNoRefs(), 0);
  EXPECT_EQ(y.getNoRefs(), 1);
  Handle_HtObj g(x);
  // y loses its last handle here but lives on the stack, so it is not deleted and can be bound
  // again below.
  h = g;
  EXPECT_EQ(x.getNoRefs(), 2);
  EXPECT_EQ(y.getNoRefs(), 0);
  EXPECT_TRUE(h == g);
  EXPECT_FALSE(h != g);
  Handle_HtObj k(y);
  // Handles are ordered by the addresses of their objects, not by the contents.
  EXPECT_EQ(h < k, &x < &y);
  EXPECT_EQ(h > k, &x > &y);
  h->value = 7;
  EXPECT_EQ(x.value, 7);
  EXPECT_EQ((*g).value, 7);
  EXPECT_EQ(g().value, 7);
  EXPECT_EQ(g.getPtr(), &x);
  EXPECT_EQ(*g.getPtrAdr(), &x);
}

// A list node that keeps the next node alive.
struct HtNode : HandleId {
  static inline int destroyed = 0;
  ~HtNode() override { ++destroyed; }
  Handle<HtNode> next;
};

TEST(Handle, RebindToObjectKeptAliveOnlyByTheOldOne) {
  ReportCapture cap;
  const int before = HtNode::destroyed;
  Handle<HtNode> h(new HtNode);
  h->next.rebind(new HtNode);
  HtNode* second = h->next.getPtr();
  // The handle on the right lies inside the node being released, so the second node must be
  // counted for h before the first one is let go.
  h = h->next; // the first node goes, the second one survives through h
  EXPECT_EQ(HtNode::destroyed, before + 1);
  EXPECT_EQ(h.getPtr(), second);
  EXPECT_EQ(second->getNoRefs(), 1);
  h.detach();
  EXPECT_EQ(HtNode::destroyed, before + 2);
  EXPECT_TRUE(cap.empty());
}

TEST(Handle, UnboundHandleReports) {
  ReportCapture cap;
  Handle_HtObj unbound;
  Handle_HtObj copy(unbound);
  EXPECT_FALSE(copy.ok());
  // Without a text ok() is silent; with one it also reports, hence exactly one error so far.
  EXPECT_FALSE(copy.ok("myvar"));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Handle(HtObj)::ok");
  EXPECT_EQ(cap.last().text, "Handle-pointer is NULL! message/func/var = myvar\n");
  EXPECT_FALSE(copy.checkPtr());
  EXPECT_EQ(cap.last().location, "Handle(HtObj)::checkPtr");
  EXPECT_EQ(cap.last().text, "Pointer is NULL!");
  EXPECT_THROW(copy.getRef(), QvException); // reported, then the run cannot go on
  // Index 2 follows the reports of ok("myvar") and checkPtr; the fatal one that throws comes after
  // it.
  EXPECT_EQ(cap.reports().at(2).text, "Handle-pointer is NULL! message/func/var = getRef()\n");
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
}

TEST(HandleId, DestroyedWhileReferenced) {
  ReportCapture cap;
  Handle_HtObj h;
  {
    HtObj obj;
    h.rebind(obj);
  }
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "~HandleId");
  EXPECT_EQ(cap.last().text.substr(0, 46), "Trying to delete an object with 1 references.\n");
  *h.getPtrAdr() = nullptr; // the object is gone
  // Clearing the stored pointer above unbinds h without touching the count of the destroyed
  // object, which a plain rebind would have to lower.
  HtObj* p = new HtObj;
  h.rebind(p);
  delete p;
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text,
            "Trying to delete this object (dynamically allocated),\nbut there are 1 references! "
            "(the number may be nonsense).\nCompile in non-optimized mode and re-run to get "
            "more\ninformation. This is a serious error (twice delete is\npossible). Ignore this "
            "message if the program was aborted.");
  *h.getPtrAdr() = nullptr;
  // After a fatal error has started the end of the run, nothing is reported.
  cap.clear();
  // The flag is global and has to be set back to 0, or later tests would miss their reports.
  abnormal_exit = 1;
  {
    HtObj obj;
    h.rebind(obj);
  }
  abnormal_exit = 0;
  *h.getPtrAdr() = nullptr;
  EXPECT_TRUE(cap.empty());
}

TEST(HandleId, StaticObjectStillReferencedAtExit) {
  // The reports in question come while static objects are destroyed, after main, so a separate
  // program is run and its output compared.
  const ProgramRun r = runProgram({reportsProgram(), "static-handle"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, fixture("HandleId_static_at_exit.out"));
}

TEST(HandleId, NestedNew) {
  ReportCapture cap;
  // Calling operator new directly separates allocation from construction, so two allocations can
  // be pending at once.
  void* a = HandleId::operator new(sizeof(HtObj));
  EXPECT_TRUE(cap.empty());
  // The 8 extra bytes make this size differ from the first, so the report shows which allocation
  // it speaks of.
  void* b = HandleId::operator new(sizeof(HtObj) + 8);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "HandleId::operator new");
  EXPECT_NE(cap.last().text.find(" operator new is " + std::to_string(sizeof(HtObj) + 8) + ", "),
            std::string::npos);
  EXPECT_EQ(local_HandleId_new, '1');
  // An object built elsewhere meanwhile is not taken for one of the allocations.
  HtObj on_stack;
  EXPECT_FALSE(on_stack.dynamicObj());
  // Global placement new runs just the constructor on memory already obtained. The newer block is
  // built first, as happens with nested new expressions.
  HtObj* pb = ::new (b) HtObj;
  EXPECT_TRUE(pb->dynamicObj());
  HtObj* pa = ::new (a) HtObj;
  EXPECT_TRUE(pa->dynamicObj());
  EXPECT_EQ(local_HandleId_new, '0');
  HtObj after;
  EXPECT_FALSE(after.dynamicObj());
  Handle_HtObj ha(pa), hb(pb); // both are deleted by their handles
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
}

TEST(HandleId, NestedNewInOneExpression) {
  ReportCapture cap;
  const int before = HtObj::destroyed;
  {
    // Since C++17 the memory of the outer object is obtained before its argument is evaluated, so
    // the inner new runs while the outer one is pending: one warning, yet both are recognised as
    // heap objects.
    Handle<HtOuter> h(new HtOuter(new HtObj));
    EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
    EXPECT_TRUE(h->dynamicObj());
    EXPECT_TRUE(h->inner->dynamicObj());
  }
  EXPECT_EQ(HtObj::destroyed, before + 1); // the inner object went with the outer one
}

TEST(HandleId, CountsConstructionsAndCopiesStartAfresh) {
  const int n = HandleId::howManyHandles();
  HtObj* p = new HtObj;
  Handle_HtObj h(p);
  {
    HtObj copy(*p);
    EXPECT_EQ(copy.getNoRefs(), 0);
    EXPECT_FALSE(copy.dynamicObj());
  }
  // The number counts constructed objects, here *p and its copy, and does not go down when the
  // copy is destroyed.
  EXPECT_EQ(HandleId::howManyHandles(), n + 2);
  h.detach();
  EXPECT_EQ(HandleId::howManyHandles(), n + 2);
}

TEST(Handle, TypeNames) {
  EXPECT_EQ(qvTypeName<HtObj>(), "HtObj");
  EXPECT_EQ(qvTypeName<int>(), "int");
}
