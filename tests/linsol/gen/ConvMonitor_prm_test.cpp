/*
 * Checks how convergence monitors are configured, from one parameter set up to a list of sets read
 * from a menu. A parameter set prints itself and creates the monitor whose class name it holds.
 * The list version reads numbered menu entries, whose number is a class-wide maximum that must be
 * set before the menu is defined. Warnings are read back through a ReportCapture object.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/LaTestUtil.h"
#include "linsol/gen/ConvMonitor.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

TEST(ConvMonitor_prm, PrintOfTheDefaults) {
  ConvMonitor_prm p;
  EXPECT_EQ(qvtest::printed(p),
            "\nConvMonitor_prm parameters:\nmonitor_tp = CMRelResidual\nresidual_tp = "
            "ORIGINAL_RES\nconv_tolerance = 0.0001\nnorm_tp = l2\nmonitor = true\nruntime_plot = "
            "false\ncriterion = true\nappend = true\nrelop = CM_AND\nuse_eig_info = "
            "false\nrel_to_rhs = false\nchunk_size = 100\nuser_base = 1\n\n\n");
}

TEST(ConvMonitor_prm, CreateByName) {
  ConvMonitor_prm p;
  Handle_ConvMonitor m(p.create());
  EXPECT_STREQ(m->getInfo(), "CMRelResidual");
  EXPECT_EQ(m->getTolerance(), 1e-4);
  EXPECT_TRUE(m->appendToList());
  for (const char* name :
       {"CMAbsResidual", "CMAbsTrueResidual", "CMRelResidualUB", "CMRelTrueResidual",
        "CMAbsMixResidual", "CMRelMixResidual", "CMRelResSolution", "CMAbsSeqResidual",
        "CMAbsSeqSolution", "CMRelSeqResidual", "CMRelSeqSolution", "CMAbsRefSolution",
        "CMRelRefSolution", "CMAdaptCGprm"}) {
    p.monitor_tp = name;
    Handle_ConvMonitor h(p.create());
    EXPECT_STREQ(h->getInfo(), name);
  }
  // Names are matched with case: the lower-case spelling is refused with an exception, and the
  // report lists the legal names.
  p.monitor_tp = "cmrelresidual";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  EXPECT_NE(cap.last().text.find("Legal names are:\nS/CMAbsResidual/CMAbsTrueResidual/"),
            std::string::npos);
  // A negative tolerance does not stop the creation. It is reported and replaced by 1e-4, and the
  // monitor is built all the same.
  p.conv_tolerance = -1;
  p.monitor_tp = "CMAbsResidual";
  cap.clear();
  Handle_ConvMonitor neg(p.create());
  EXPECT_EQ(cap.last().text, "Negative tolerance value encountered, reset conv_tolerance = 1e-4");
  EXPECT_EQ(neg->getTolerance(), 1e-4);
}

TEST(ConvMonitorList_prm, NumberedMenusAndTheCut) {
  latest::FakeCommandLine commandLine;
  ConvMonitorList_prm::allowMenuChanges();
  ConvMonitorList_prm::setMaxNoOfMonitors(2);
  ReportCapture cap;
  MenuSystem menu;
  menu.init("Test", "TEST");
  ConvMonitorList_prm::defineStatic(menu, 1);
  // The menu has been defined for two monitors by now, so the request for 3 earns one warning and
  // the maximum stays 2.
  ConvMonitorList_prm::setMaxNoOfMonitors(3);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(ConvMonitorList_prm::max_value_of_ncm, 2);
  ConvMonitorList_prm::setMaxNoOfMonitors(2); // unchanged: silent
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  menu.set("#2: convergence monitor name", "CMAbsTrueResidual");
  menu.set("#2: criterion mode", "OFF");
  menu.set("#2: convergence tolerance", "1e-8");
  menu.set("#1: norm type", "Linf");
  ConvMonitorList_prm p(2, true);
  p.scan(menu);
  EXPECT_EQ(p(1).monitor_tp, "CMRelResidual");
  EXPECT_EQ(p(1).norm_tp, Linf);
  EXPECT_EQ(p(2).monitor_tp, "CMAbsTrueResidual");
  EXPECT_FALSE(p(2).criterion);
  EXPECT_EQ(p(2).conv_tolerance, 1e-8);
  // Three entries meet a menu made for two: scan warns once and cuts the list to 2 entries.
  ConvMonitorList_prm longer(3, true);
  longer(1).monitor_tp = "CMAbsResidual";
  cap.clear();
  longer.scan(menu);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(longer.getNoEntries(), 2);
  EXPECT_EQ(longer(1).monitor_tp, "CMRelResidual"); // settings dropped, then read
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u);
  // The maximum is static and outlives this test, so it is unlocked again and put back to 1.
  ConvMonitorList_prm::allowMenuChanges();
  ConvMonitorList_prm::setMaxNoOfMonitors(1);
}

} // namespace
