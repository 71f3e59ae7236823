// The error tally: it counts the error reports that reach it, passes them on, and nests.
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "simres/ErrorTally.h"

TEST(ErrorTally, NestedTalliesCountWhatReachesThemAndPassItOn) {
  ReportCapture shown; // what reaches the reporters below the tallies
  ErrorTally outer;
  errorFP("here", "first %d", 1);
  {
    ErrorTally inner;
    errorFP("here", "second");
    warningFP("here", "a warning is no error");
    {
      ReportCapture held; // held back: no tally sees it
      errorFP("here", "held");
      EXPECT_EQ(held.count(ReportCapture::ERROR), 1u);
    }
    errorFP("here", "third");
    EXPECT_EQ(inner.errors(), 2);
  }
  errorFP("here", "fourth");
  EXPECT_EQ(outer.errors(), 4);
  ASSERT_EQ(shown.count(ReportCapture::ERROR), 4u);
  EXPECT_EQ(shown.reports()[0].text, "first 1");
  EXPECT_EQ(shown.reports()[0].location, "here");
  EXPECT_EQ(shown.count(ReportCapture::WARNING), 1u);
}
