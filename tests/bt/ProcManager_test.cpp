/*
 * Checks the process manager as a sequential run sees it, and what a parallel run changes in
 * reports. The base class answers as processor 0 of 1, while its communication calls only warn and
 * leave the data as it was. Tests that need the global proc_manager bind a manager for their own
 * scope; the others use a local one. A small subclass that claims to be processor 3 is enough to
 * make errors and warnings name the processor.
 */
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ProcManager.h"
#include "bt/ReportCapture.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Binds proc_manager for one test and lets it go afterwards.
struct BoundManager {
  explicit BoundManager(DistrProcManager* m) { proc_manager.rebind(m); }
  ~BoundManager() { proc_manager.detach(); }
};

// A manager that reports a parallel run, for the processor number in reports.
struct ParallelManager : DistrProcManager {
  int getMyId() override { return 3; }
  bool isParallel() const override { return true; }
};
} // namespace

TEST(ProcManager, SequentialManager) {
  // Holds in any order of the tests because BoundManager detaches its manager at the end of each
  // scope.
  EXPECT_FALSE(proc_manager.ok()); // empty until start-up binds it
  BoundManager bound(new DistrProcManager());
  DistrProcManager& m = proc_manager.getRef();
  EXPECT_EQ(m.getNoProcs(), 1);
  EXPECT_EQ(m.getMyId(), 0);
  EXPECT_FALSE(m.isParallel());
  EXPECT_TRUE(m.master());
  EXPECT_FALSE(m.slave());
  EXPECT_STREQ(m.getInfo(), "DistrProcManager");
  EXPECT_EQ(m.cast2DistrProcManagerMPI(), nullptr);
  // Master and slave follow from the number alone: 0 is the master and 2 a slave, although the
  // manager still counts one process.
  m.setMyId(2);
  EXPECT_TRUE(m.slave());
  m.setMyId(0);
  int argc = 0;
  char** argv = nullptr;
  ReportCapture cap;
  m.init(argc, argv);
  m.finish();
  EXPECT_EQ(m.getSendCount(), 0);
  EXPECT_TRUE(cap.empty());
}

TEST(ProcManager, CommunicationStubsWarn) {
  DistrProcManager m;
  ReportCapture cap;
  double d = 1;
  int i = 2;
  EXPECT_EQ(m.getTime(), -99999.0);
  EXPECT_EQ(m.getStatusTag(), -99999);
  EXPECT_EQ(m.getStatusSource(), -99999);
  EXPECT_EQ(m.getCommConstant(QV_ANY_TAG), -99999);
  m.broadcast(d, 0);
  m.send(i, 1, 0);
  m.recv(i, 1, 0);
  m.reduce(d, d, QV_SUM, 0);
  m.allReduce(i, i, QV_MAX);
  m.synchronize();
  // In the order of the calls above, since report k is compared with name k. A call added there
  // needs its name at the same place here.
  const char* expect[] = {
      "getTime", "getStatusTag", "getStatusSource", "getCommConstant", "broadcast",
      "send",    "recv",         "reduce",          "allReduce",       "synchronize"};
  ASSERT_EQ(cap.reports().size(), std::size(expect));
  for (std::size_t k = 0; k < std::size(expect); ++k) {
    EXPECT_EQ(cap.reports()[k].kind, ReportCapture::WARNING);
    EXPECT_EQ(cap.reports()[k].location, std::string("DistrProcManager:: ") + expect[k]);
    EXPECT_EQ(cap.reports()[k].text, "This function must be redefined in a derived subclass!");
  }
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(i, 2);
}

TEST(ProcManager, SlaveIteration) {
  DistrProcManager m;
  ReportCapture cap;
  // The length is last - first + 1: 1 to 0 gives 0, an empty loop without a report, while 1 to -1
  // below gives -1 and an error.
  int first = 1, last = 0, p = -1;
  m.startIteratorOverSlaves(first, last);
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(m.nextSlave(p));
  first = 1;
  last = -1;
  m.startIteratorOverSlaves(first, last);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "DistrProcManager:: startIteratorOverSlaves");
  EXPECT_EQ(cap.last().text, "negative loop length appears!");
  m.startIteratorOverSlaves(); // no processes recorded: a negative length
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_FALSE(m.nextSlave(p));
  // The slaves first to last, in turn.
  first = 2;
  last = 4;
  m.startIteratorOverSlaves(first, last);
  std::string seen;
  while (m.nextSlave(p))
    seen += std::to_string(p);
  EXPECT_EQ(seen, "234");
}

TEST(ProcManager, ParallelRunNamesTheProcessorInReports) {
  BoundManager bound(new ParallelManager());
  qvtest::StandardReporters io;
  {
    // With this mode on, errorFP throws, and the line after it is reached only if it does not.
    qvtest::SetForScope<int> mode(exceptions, 1);
    try {
      errorFP("A::f", "x");
      ADD_FAILURE();
    } catch (const QvException& e) {
      EXPECT_STREQ(e.message.c_str(), "\n\n>>>>> Handling an exception from processor 3:  A::f "
                                      "reports:\nx\n\n");
    }
  }
  // The warning counter runs through the whole program, so the expected number depends on earlier
  // tests and is read just before the warning.
  const int n = warningCount() + 1;
  warningFP("B", "w");
  const std::string out = io.text();
  EXPECT_EQ(out, "\n\n>>>>> WARNING from processor 3:  B reports: (warning no. " +
                     std::to_string(n) + ")\nw\n\n");
}
