/*
 * Checks the default factorization settings and that scan takes them, or values set by name, from
 * the menu. The order matters: the menu is initialised, defineStatic adds the items, and only then
 * can they be set and scanned.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "la/FactStrategy.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

TEST(FactStrategy, DefaultsMenuAndScan) {
  FactStrategy d;
  EXPECT_EQ(d.fact_tp, LU_FACT);
  EXPECT_EQ(d.reord_tp, NO_REORD);
  EXPECT_EQ(d.pivot_tp, NO_PIVOT);
  EXPECT_TRUE(d.zero_up);
  EXPECT_EQ(d.fillin_level, 0);

  // Declared before the menu, which needs a command line, and so destroyed after it.
  latest::FakeCommandLine commandLine;
  ReportCapture cap;
  {
    MenuSystem menu;
    menu.init("Test", "TEST");
    FactStrategy::defineStatic(menu, 1);
    FactStrategy s;
    s.scan(menu); // the defaults
    EXPECT_EQ(s.fact_tp, LU_FACT);
    EXPECT_TRUE(s.zero_up);
    menu.set("Factorization type", "RILU_FACT");
    menu.set("Reordering scheme", "MINDEG_REORD");
    menu.set("Pivot strategy", "PARTIAL_PIVOT");
    menu.set("Zero upper part", "false");
    menu.set("Fill-in level", "2");
    menu.set("RILU relaxation parameter", "0.75");
    menu.set("MILU perturbation parameter", "1e-3");
    // Scanning again into the same object must replace the defaults read the first time.
    s.scan(menu);
    EXPECT_EQ(s.fact_tp, RILU_FACT);
    EXPECT_EQ(s.reord_tp, MINDEG_REORD);
    EXPECT_EQ(s.pivot_tp, PARTIAL_PIVOT);
    EXPECT_FALSE(s.zero_up);
    EXPECT_EQ(s.fillin_level, 2);
    EXPECT_EQ(s.relax_RILU, 0.75);
    EXPECT_EQ(s.MILUperturb, 1e-3);
    EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u);
  }
}

} // namespace
