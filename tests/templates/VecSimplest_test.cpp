/*
 * Checks the storage handling of VecSimplest: allocating, resizing, borrowing a caller's array,
 * refusing copies, and the memory accounting and reports built on it. The counters are static
 * members of each instantiation and live as long as the program, so tests either compare with a
 * snapshot taken before the operation or save and restore the values. The same care applies to the
 * other globals used here, such as the event list, the deletion count, the report thresholds and
 * the log file name.
 */
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "templates/VecSimplest.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include "templates/VecSimplest.templates.h"

namespace {

// Snapshot of the five counters of one class, for checking what an operation adds.
template <class C> struct Counters {
  // The initialisers read the statics at the moment the object is made, so a snapshot must be
  // declared before the vectors whose effect it measures.
  long long nbytes = C::nbytes, nbytes_dealloc = C::nbytes_dealloc, narrays = C::narrays,
            narrays_dealloc = C::narrays_dealloc;
  // Growth since the snapshot. Freed bytes are counted in a separate counter and not subtracted
  // here, so the memory in use is the difference between the two.
  long long dBytes() const { return C::nbytes - nbytes; }
  long long dBytesFreed() const { return C::nbytes_dealloc - nbytes_dealloc; }
  long long dArrays() const { return C::narrays - narrays; }
  long long dArraysFreed() const { return C::narrays_dealloc - narrays_dealloc; }
};

// A class entry that records the order of constructions and destructions.
std::vector<int> events;
// Construction appends the id and destruction its negative. The ids have to start at 1 for the
// sign to tell the two apart, since -0 equals 0.
struct Probe {
  static int next;
  int id;
  Probe() : id(++next) { events.push_back(id); }
  ~Probe() { events.push_back(-id); }
};
int Probe::next = 0;

// A shared object that counts its deletions.
int grids_deleted = 0;
// The destructor counts each destruction, also that of an object on the stack.
struct FakeGrid : public HandleId {
  ~FakeGrid() override { ++grids_deleted; }
};

using qvtest::CaptureStdout;
using qvtest::readFile;

} // namespace

TEST(VecSimplest, EmptyVectorHasNoStorageAndCountsNothing) {
  Counters<VecSimplest_double> c;
  {
    VecSimplest_double v;
    EXPECT_EQ(v.size(), 0);
    EXPECT_FALSE(v.ok());
    EXPECT_EQ(v.getPtr1(), nullptr);
    EXPECT_EQ(v.getPtr0(), nullptr);
  }
  // None of these counters goes down here, so a sum of 0 means that each of the four differences
  // is 0.
  EXPECT_EQ(c.dArrays() + c.dArraysFreed() + c.dBytes() + c.dBytesFreed(), 0);
}

TEST(VecSimplest, RedimAllocatesFreesAndCountsPerTransition) {
  ReportCapture cap;
  Counters<VecSimplest_double> c;
  VecSimplest_double v;
  // redim tells whether the storage changed: asking for the length the vector already has gives
  // false and costs no allocation.
  EXPECT_FALSE(v.redim(0));
  EXPECT_EQ(c.dArrays(), 0);

  EXPECT_TRUE(v.redim(5));
  EXPECT_EQ(v.size(), 5);
  EXPECT_TRUE(v.ok());
  EXPECT_EQ(c.dBytes(), 5 * 8);
  EXPECT_EQ(c.dArrays(), 1);
  for (int i = 1; i <= 5; ++i)
    v(i) = 10.0 * i;
  EXPECT_EQ(v.getPtr0()[0], 10.0);
  // getPtr1 is shifted by one entry, so it takes the same indices as v itself, while getPtr0
  // starts at 0.
  EXPECT_EQ(v.getPtr1()[5], 50.0);

  EXPECT_FALSE(v.redim(5));
  // A redim to the same length must leave the entries alone, not only the counters.
  EXPECT_EQ(v(3), 30.0);
  EXPECT_EQ(c.dArrays(), 1);

  EXPECT_TRUE(v.redim(3));
  EXPECT_EQ(c.dBytesFreed(), 5 * 8);
  EXPECT_EQ(c.dArraysFreed(), 1);
  // Allocated bytes add up over time: 5 and then 3 doubles make 64, although only 24 are in use at
  // this point.
  EXPECT_EQ(c.dBytes(), 8 * 8);
  EXPECT_EQ(c.dArrays(), 2);
  v.deallocate();
  EXPECT_EQ(v.size(), 0);
  EXPECT_EQ(c.dArraysFreed(), 2);
  EXPECT_EQ(c.dBytesFreed(), 8 * 8);
  EXPECT_TRUE(cap.empty());
}

TEST(VecSimplest, EachInstantiationCountsSeparately) {
  Counters<VecSimplest_int> ci;
  Counters<VecSimplest_long> cl;
  Counters<VecSimplest_double> cd;
  {
    VecSimplest_int a(4);
    VecSimplest_long b(2);
  }
  // Four ints of 4 bytes each.
  EXPECT_EQ(ci.dBytes(), 16);
  EXPECT_EQ(ci.dBytesFreed(), 16);
  // The size of long depends on the platform, so it is not written as a number.
  EXPECT_EQ(cl.dBytes(), 2 * long(sizeof(long)));
  EXPECT_EQ(cl.dArrays(), 1);
  EXPECT_EQ(cd.dArrays(), 0);
}

TEST(VecSimplest, BorrowedArrayIsViewedNeverFreedNorCounted) {
  ReportCapture cap;
  double a[6] = {1, 2, 3, 4, 5, 6};
  Counters<VecSimplest_double> c;
  {
    VecSimplest_double v(a, 4, 0);
    EXPECT_EQ(v.size(), 4);
    EXPECT_FALSE(v.ownsEntries());
    EXPECT_EQ(v(1), 1.0);
    v(2) = 20;
    EXPECT_EQ(a[1], 20.0);
    VecSimplest_double w(a, 4, 1);
    EXPECT_EQ(w(1), 20.0); // entry 1 is a[1]

    // Same array and base: nothing happens, not even the new length.
    EXPECT_FALSE(v.redim(a, 6, 0));
    EXPECT_EQ(v.size(), 4);
    // Same length: keeps borrowing.
    EXPECT_FALSE(v.redim(4));
    EXPECT_FALSE(v.ownsEntries());
    // makeNew gives owned storage and leaves a alone.
    EXPECT_TRUE(v.makeNew(4));
    EXPECT_TRUE(v.ownsEntries());
    EXPECT_EQ(c.dArrays(), 1);
    double b[6] = {};
    // Borrowing b releases the four entries that makeNew allocated, which is the one counted
    // deallocation. From here on v holds no storage of its own.
    EXPECT_TRUE(v.redim(b, 6, 0));
    EXPECT_EQ(c.dArraysFreed(), 1);
    EXPECT_EQ(v.size(), 6);
    v(6) = 7;
    EXPECT_EQ(b[5], 7.0);
  }
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 20.0);
  // Only the array from makeNew was ever counted; neither a nor b appears in the totals, even
  // after the vectors are gone.
  EXPECT_EQ(c.dArrays(), 1);
  EXPECT_EQ(c.dArraysFreed(), 1);
  EXPECT_TRUE(cap.empty());
}

TEST(VecSimplest, IllegalLengthsAreReportedAndLeaveNoStorage) {
  ReportCapture cap;
  VecSimplest_double v(3);
  // Returns true because the old three entries are gone, although the new allocation was refused.
  EXPECT_TRUE(v.makeNew(-1));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Vec(Type)::allocate");
  EXPECT_EQ(cap.last().text, "illegal length=-1");
  // The illegal length is kept, so the state of the vector has to be judged by ok() and not by its
  // size.
  EXPECT_EQ(v.size(), -1);
  EXPECT_FALSE(v.ok());
  v.deallocate();
  // With no storage to release, deallocate leaves the length at -1 and does not reset it to 0.
  EXPECT_EQ(v.size(), -1);
  // The length is already -1, so redim sees no change, and no second report is made.
  EXPECT_FALSE(v.redim(-1));
  EXPECT_EQ(cap.reports().size(), 1u);

  double a[2] = {};
  VecSimplest_double b(a, 0, 0);
  EXPECT_EQ(cap.last().location, "VecSimplest(Type)::borrow");
  EXPECT_EQ(cap.last().text, "illegal length=0 of a");
  EXPECT_EQ(b.size(), 0);
  EXPECT_FALSE(b.ok());
}

TEST(VecSimplest, IndexCheckAndCompatibility) {
  ReportCapture cap;
  VecSimplest_double v(3), w(3), e;
  EXPECT_TRUE(v.indexOk(1, "f"));
  EXPECT_TRUE(v.indexOk(3, nullptr));
  EXPECT_TRUE(cap.empty());
  // The name of the check is added to the location as ": f,"; a null name leaves only the trailing
  // blank. A vector of length 0 gets its own message, as it has no range to show.
  struct Case {
    const VecSimplest_double* vec;
    int i;
    const char* check;
    const char* location;
    const char* text;
  } cases[] = {
      {&v, 0, "f", "vector (type double) index check: f,",
       "Index (0) out of bounds in array (1:3)\n"},
      {&v, 4, nullptr, "vector (type double) index check ",
       "Index (4) out of bounds in array (1:3)\n"},
      {&e, 1, "g", "vector (type double) index check: g,",
       "Current array is of length 0, call redim!"},
  };
  for (const Case& c : cases) {
    // Drops the reports of the previous case, since exactly one is expected for each.
    cap.clear();
    EXPECT_FALSE(c.vec->indexOk(c.i, c.check));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
  }
  cap.clear();
  EXPECT_TRUE(v.compatible(w));
  EXPECT_FALSE(v.compatible(e));
  EXPECT_EQ(cap.last().location, "VecSimplest(Type)::compatible");
  EXPECT_EQ(cap.last().text, "incompatible sizes, this has length 3, X has length 0");
}

TEST(VecSimplest, CopyingIsRefusedInItsOwnWords) {
  ReportCapture cap;
  VecSimplest_int v(2);
  v(1) = 5;
  // The refused copy is still a usable object, but an empty one: length 0 and no entries.
  VecSimplest_int copy(v);
  EXPECT_EQ(copy.size(), 0);
  EXPECT_FALSE(copy.ok());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "VecSimplest(int): copy-constructor");
  EXPECT_EQ(cap.last().text, "No copy constructor can be available for this class\nsince operator= "
                             "is not required for class int. Use\nclass VecSimple instead.");
  VecSimplest_int w(1);
  w(1) = 9;
  w = v;
  // The refused assignment leaves the target as it was, with its own length and value and not
  // those of v.
  EXPECT_EQ(w.size(), 1);
  EXPECT_EQ(w(1), 9);
  EXPECT_EQ(cap.last().location, "VecSimplest(int)::operator=");
  // Only the first 92 characters are compared; they end inside the word "class", so the rest of
  // the message is left open.
  EXPECT_EQ(cap.last().text.substr(0, 92),
            "No assignment operator can be available for this class\nsince operator= is not "
            "required for c");
}

TEST(VecSimplest, ClassEntriesAreBuiltInOrderAndDestroyedLastFirst) {
  // The events and the id counter are shared by all Probe objects, so both are reset to get the
  // ids 1, 2, 3.
  events.clear();
  Probe::next = 0;
  {
    VecSimplest<Probe> v(3);
    EXPECT_EQ(events, (std::vector<int>{1, 2, 3}));
  }
  EXPECT_EQ(events, (std::vector<int>{1, 2, 3, -3, -2, -1}));
  EXPECT_STREQ(typeName<Probe>(), "(anonymous namespace)::Probe");
}

TEST(VecSimplest, HandleEntriesReleaseTheirObjects) {
  grids_deleted = 0;
  {
    VecSimplest<Handle<FakeGrid>> v(2);
    EXPECT_FALSE(v(1).ok());
    // This handle gets an object from the heap and has to delete it when the entry is destroyed;
    // the one rebound to onStack below must not delete its object.
    v(1).rebind(new FakeGrid);
    FakeGrid onStack;
    v(2).rebind(onStack);
    v.deallocate();
    // Only the heap object is gone after deallocate. The handle to onStack is released at the same
    // time, before onStack itself goes out of scope.
    EXPECT_EQ(grids_deleted, 1);
  }
  EXPECT_EQ(grids_deleted, 2); // the one on the stack, at the end of its scope
  EXPECT_STREQ((typeName<Handle<FakeGrid>>()), "Handle_(anonymous namespace)::FakeGrid");
}

TEST(VecSimplest, ReportLinesAboveTheThresholdWhenVerbose) {
  CaptureStdout out;
  const long long inUse = VecSimplest_double::narrays - VecSimplest_double::narrays_dealloc;
  const long long bytesInUse = VecSimplest_double::nbytes - VecSimplest_double::nbytes_dealloc;
  // The expected lines contain the number and size of the vectors in use, so the test only makes
  // sense if none is alive at the start.
  ASSERT_EQ(inUse, 0);
  ASSERT_EQ(bytesInUse, 0);
  {
    qvtest::SetForScope<int> loud(verbose, 1);
    // The threshold is in units of a million bytes: 100000 doubles are 800000 bytes, 0.8 Mb, and
    // are reported; 62500 are exactly 0.5 Mb and are not, as the size must exceed the threshold.
    qvtest::SetForScope<double> threshold(VecSimplest_double::report_ifgt, 0.5);
    { VecSimplest_double v(100000); }
    { VecSimplest_double exact(62500); } // exactly 0.5 Mb: not reported
    { VecSimplest_int other(1000000); }  // other classes keep their own threshold
    // The same length as the first vector, now silent, shows that verbose must be on as well.
    verbose = 0;
    { VecSimplest_double quiet(100000); }
  }
  EXPECT_EQ(out.text(),
            "  Memory report:   allocated   0.8 Mb vector - now 1 (=   0.8 Mb) vectors\n"
            "  Memory report: deallocated   0.8 Mb vector - now 0 (=   0.0 Mb) vectors\n");
}

TEST(VecSimplest, ThresholdOfTheFourAccountedClasses) {
  // Each guard is given the present value, so it changes nothing by itself; it is there because
  // setArrayReportThreshold below overwrites all four thresholds.
  qvtest::SetForScope<double> keep0(VecSimplest_double::report_ifgt,
                                    VecSimplest_double::report_ifgt);
  qvtest::SetForScope<double> keep1(VecSimplest_int::report_ifgt, VecSimplest_int::report_ifgt);
  qvtest::SetForScope<double> keep2(MatMemory_double::report_ifgt, MatMemory_double::report_ifgt);
  qvtest::SetForScope<double> keep3(MatMemory_int::report_ifgt, MatMemory_int::report_ifgt);
  setArrayReportThreshold(0);
  EXPECT_EQ(VecSimplest_double::report_ifgt, 0.0);
  EXPECT_EQ(VecSimplest_int::report_ifgt, 0.0);
  EXPECT_EQ(MatMemory_double::report_ifgt, 0.0);
  EXPECT_EQ(MatMemory_int::report_ifgt, 0.0);
  // The long instantiation is not one of the four, so its threshold stays at 10000.
  EXPECT_EQ(VecSimplest_long::report_ifgt, 10000.0);
}

TEST(VecSimplest, ArrayMemoryReportAppendsToTheLog) {
  // A writable array and not a pointer to a literal, because mkdtemp puts the final name in place
  // of the X characters.
  char dir[] = "/tmp/qvmemXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  qvtest::SetForScope<String> log(logfile_name, String((std::string(dir) + "/run.qv").c_str()));
  struct Saved {
    long long v[4][4];
  } saved{};
  // The second parameter only carries a type: the object passed is not used, and its class gives
  // access to the static counters. The order in s is arrays, freed arrays, bytes, freed bytes, the
  // same as the arguments of set.
  auto save = [](long long* s, auto counters) {
    using C = decltype(counters);
    s[0] = C::narrays, s[1] = C::narrays_dealloc, s[2] = C::nbytes, s[3] = C::nbytes_dealloc;
  };
  auto set = [](auto counters, long long a, long long ad, long long b, long long bd) {
    using C = decltype(counters);
    C::narrays = a, C::narrays_dealloc = ad, C::nbytes = b, C::nbytes_dealloc = bd;
  };
  // The true counters are saved first, because the made-up values that follow would upset any
  // other test that reads them.
  save(saved.v[0], VecMemory_double{});
  save(saved.v[1], VecMemory_int{});
  save(saved.v[2], MatMemory_double{});
  save(saved.v[3], MatMemory_int{});
  set(VecMemory_double{}, 3, 1, 240, 80);
  set(VecMemory_int{}, 12, 12, 4096, 4096);
  set(MatMemory_double{}, 1, 0, 800000, 0);
  set(MatMemory_int{}, 0, 0, 0, 0);
  arrayMemoryReport(nullptr);
  // The second call must add to the log and not replace it; the fixture is compared with the
  // output of both calls.
  arrayMemoryReport("Matrix/vector allocation statistics right after a memory allocation problem");
  // The four classes are different types and cannot be held in one array, so k selects the class
  // whose saved row is put back.
  for (int k = 0; k < 4; ++k) {
    auto* s = saved.v[k];
    if (k == 0)
      set(VecMemory_double{}, s[0], s[1], s[2], s[3]);
    if (k == 1)
      set(VecMemory_int{}, s[0], s[1], s[2], s[3]);
    if (k == 2)
      set(MatMemory_double{}, s[0], s[1], s[2], s[3]);
    if (k == 3)
      set(MatMemory_int{}, s[0], s[1], s[2], s[3]);
  }
  const std::string got = readFile(logfile_name.c_str());
  EXPECT_EQ(got, qvtest::fixture("templates/data", "arrayMemoryReport.txt"));
  // The log has to go first, since rmdir removes only an empty directory.
  std::remove((std::string(dir) + "/run.qv").c_str());
  rmdir(dir);
}
