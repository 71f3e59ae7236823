/*
 * Checks what the global run settings hold while nothing has set them: both case names, the
 * directory, the log file and the flags.
 */
#include "bt/RunSettings.h"
#include <gtest/gtest.h>

TEST(RunSettings, DefaultsBeforeStartUp) {
  EXPECT_EQ(cl_argc, 0);
  EXPECT_EQ(cl_argv, nullptr);
  EXPECT_STREQ(casename.c_str(), "DIDIVUTION");
  EXPECT_STREQ(casename_orig.c_str(), "DIDIVUTION");
  EXPECT_STREQ(casedir.c_str(), ".");
  EXPECT_STREQ(logfile_name.c_str(), "DIDIVUTION.qv");
  for (int flag : {advice, nographics, nounix, nomenudump, noreport, nodump})
    EXPECT_EQ(flag, 0);
}
