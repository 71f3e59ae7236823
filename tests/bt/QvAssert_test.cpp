// QV_ASSERT: compiled into the checking build (the sanitizer tree), where a failed check ends
// the run with a fatal report at its file and line; compiled out of the plain build.
#include "bt/QvAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "templates/VecSimplest.h"

namespace {

TEST(QvAssert, FiresOnlyInTheCheckingBuild) {
  int evaluated = 0;
  QV_ASSERT((++evaluated, true));
#ifdef QV_CHECKS
  EXPECT_EQ(evaluated, 1);
  // An index outside a vector: the fatal report names the header, the condition and the index,
  // and the run does not go on.
  VecSimplest_int v(3);
  EXPECT_DEATH(
      {
        ReportCapture cap;
        try {
          v(4) = 1;
        } catch (const QvException&) { // the capturing reporter throws the fatal report
        }
        for (const auto& r : cap.reports())
          std::fprintf(stderr, "%s: %s\n", r.location.c_str(), r.text.c_str());
        if (!cap.empty())
          std::abort();
      },
      "QV_ASSERT: VecSimplest.h:[0-9]+: i >= 1 && i <= length fails: vector index 4 outside "
      "\\[1,3\\]");
#else
  EXPECT_EQ(evaluated, 0); // the plain build does not even evaluate the condition
#endif
}

} // namespace
