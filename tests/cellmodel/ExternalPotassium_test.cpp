// The extracellular potassium concentration of the models that have one: a concentration in
// (0, 55500] mM (none exceeds that of water; the models divide by it through the Nernst and
// Goldman-Hodgkin-Katz potentials, so 0 is refused too). Taken at both ends of what is allowed,
// refused beyond them with one report at the model's scan.
#include <gtest/gtest.h>

#include <string>

#include "CellModelTestSupport.h"
#include "bt/ReportCapture.h"
#include "cellmodel/LuoRudy.h"
#include "cellmodel/Winslow.h"
#include "cellmodel/Winslow_opt.h"

using celltest::Configured;

namespace {

// The model's Ko after its "External K" was answered with answer.
template <class M> double externalK(const char* answer) {
  Configured<M> c({{"External K", answer}});
  return c.model.Ko;
}

} // namespace

TEST(CellModelBase, ExternalPotassiumIsAConcentrationAboveZero) {
  const char* const models[] = {"LuoRudy", "Winslow", "Winslow_opt"};
  const struct {
    const char* answer;
    bool taken;
    double value;
  } cases[] = {{"0", false, 0},      {"-4", false, 0},       {"55500.5", false, 0},
               {"1e-9", true, 1e-9}, {"55500", true, 55500}, {"5.4", true, 5.4}};
  for (const char* model : models)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(model) + " " + c.answer);
      ReportCapture cap;
      const std::string name = model;
      const double ko = name == "LuoRudy"   ? externalK<LuoRudy>(c.answer)
                        : name == "Winslow" ? externalK<Winslow>(c.answer)
                                            : externalK<Winslow_opt>(c.answer);
      if (c.taken) {
        EXPECT_TRUE(cap.empty()) << cap.last().text;
        EXPECT_EQ(ko, c.value);
        continue;
      }
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
      EXPECT_EQ(cap.last().location, name + "::scan");
      EXPECT_EQ(cap.last().text, std::string("the answer \"") + c.answer +
                                     "\" of \"External K\" is refused: it must be a finite "
                                     "number in (0, 55500], as a concentration");
    }
}
