// The text form of distributions: reading, the refused forms, printing and
// reading back, and creation by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"

namespace {

Is textStream(const char* t) {
  return Is(new Is_String(String(t)));
}

std::vector<double> params(const ProbDistr_prm& p) {
  std::vector<double> v;
  for (int i = 1; i <= p.getNoParameters(); ++i)
    v.push_back(p(i));
  return v;
}

} // namespace

TEST(ProbDistr_prm, ReadsNamesAndParameters) {
  struct Case {
    const char* text;
    const char* name;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"Uniform(0,1)", "UniformDistr", {0, 1}},
      {"   LogNormalDistr (1, 0.5)", "LogNormalDistr", {1, 0.5}},
      {"Determ(3)", "DetermDistr", {3}},
      {"Normal(-2.5e1,3)tail", "NormalDistr", {-25, 3}},
      {"Normal([0:1,1])", "NormalDistr", {0, 1}}, // a range of the number-set reader
      {"Normal( 1 , 0.5 )", "NormalDistr", {1, 0.5}},
  };
  for (const Case& c : cases) {
    ProbDistr_prm p;
    p.scan(textStream(c.text));
    EXPECT_EQ(p.classname, c.name) << c.text;
    EXPECT_EQ(params(p), c.values) << c.text;
  }
}

TEST(ProbDistr_prm, RefusedCounts) {
  struct Case {
    const char* text;
    const char* message;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"Normal(1)", "NormalDistr expects 2 parameters", {1}},
      {"Uniform(1,2,3)", "UniformDistr expects 2 parameters", {1, 2, 3}},
      {"Determ(3,4)", "DetermDistr expects 1 parameter", {3, 4}},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    ProbDistr_prm p;
    p.scan(textStream(c.text));
    ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u) << c.text;
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::scan");
    EXPECT_EQ(capture.last().text, c.message);
    EXPECT_EQ(params(p), c.kept) << c.text;
  }
}

TEST(ProbDistr_prm, NoParametersIsFatal) {
  for (const char* text : {"Normal()", "Normal", ""}) {
    ReportCapture capture;
    ProbDistr_prm p;
    EXPECT_THROW(p.scan(textStream(text)), QvException) << text;
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::scan");
  }
  ReportCapture capture;
  ProbDistr_prm p;
  EXPECT_THROW(p.scan(textStream("Normal()")), QvException);
  EXPECT_EQ(capture.last().text, "No parameters for the distribution \"NormalDistr\"");
}

TEST(ProbDistr_prm, PrintsAndReadsBack) {
  ProbDistr_prm p;
  p.scan(textStream("Normal(0.25,3)"));
  EXPECT_EQ(p.print(), "NormalDistr(0.25,3) ");
  EXPECT_EQ(p.getText(), "Normal(0.25,3)");
  ProbDistr_prm q;
  q.scan(textStream(p.print().c_str()));
  EXPECT_EQ(q.classname, p.classname);
  EXPECT_EQ(params(q), params(p));
  // A copy holds the name and the parameters, not the text.
  ProbDistr_prm c(p);
  EXPECT_EQ(c.print(), p.print());
  EXPECT_EQ(c.getText(), "");
  EXPECT_EQ(c.hier().size(), 0);
  EXPECT_EQ(p.hier().size(), 4);
}

TEST(ProbDistr_prm, IndexBoundsAndUnknownNames) {
  ProbDistr_prm p;
  p.scan(textStream("Uniform(0,1)"));
  {
    ReportCapture capture;
    EXPECT_EQ(p(3), -99999);
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::operator");
    EXPECT_EQ(capture.last().text, "index 3 out of bounds [1:2]");
  }
  ReportCapture capture;
  ProbDistr_prm q;
  q.classname = "Cauchy";
  q.parameters.redim(1);
  EXPECT_THROW(q.create(), QvException);
  EXPECT_EQ(q.classname, "CauchyDistr");
  EXPECT_EQ(capture.last().location, "ProbDistr_prm::create");
  EXPECT_EQ(capture.last().text.rfind(
                "distribution \"CauchyDistr\" is not in ProbDistr hierarchy                 \nYou "
                "must choose among \"NormalDistr\", \"UniformDistr\",                 "
                "\n\"LogNormalDistr\" etc.",
                0),
            0u);
}

TEST(ProbDistr_prm, CreatesTheNamedDistribution) {
  struct Case {
    const char* text;
    double mean, sd;
  };
  const Case cases[] = {{"Normal(1,2)", 1, 2},
                        {"LogNormal(3,0.5)", 3, 0.5},
                        {"Uniform(0,6)", 3, 6 / std::sqrt(12.0)},
                        {"Determ(4)", 4, 0}};
  for (const Case& c : cases) {
    ProbDistr_prm p;
    p.scan(textStream(c.text));
    Handle<ProbDistr> d(p.create());
    EXPECT_DOUBLE_EQ(d->expec(), c.mean) << c.text;
    EXPECT_DOUBLE_EQ(d->stdev(), c.sd) << c.text;
  }
}
