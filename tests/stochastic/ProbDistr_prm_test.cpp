// The text form of distributions: reading, the refused forms, printing and
// reading back, and creation by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"

namespace {

// Wraps a literal so that scan() reads it like other input; the allocated Is_String is handed to
// the returned Is and not kept here.
Is textStream(const char* t) {
  return Is(new Is_String(String(t)));
}

// Parameters are numbered from 1, so the loop includes getNoParameters() itself. Copying them into
// a std::vector lets one comparison check both the count and the values.
std::vector<double> params(const ProbDistr_prm& p) {
  std::vector<double> v;
  for (int i = 1; i <= p.getNoParameters(); ++i)
    v.push_back(p(i));
  return v;
}

} // namespace

// The name may be given without its "Distr" ending, which scan() adds to classname, and blanks may
// stand before the name, before the parenthesis and around the numbers.
TEST(ProbDistr_prm, ReadsNamesAndParameters) {
  struct Case {
    const char* text;
    const char* name;
    std::vector<double> values;
  };
  // The numbers accept an exponent, so -2.5e1 is read as -25, and text after the closing
  // parenthesis, such as "tail", changes nothing. The range [0:1,1] runs from 0 to 1 in steps of 1
  // and so yields the two values 0 and 1.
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

// A wrong number of parameters is reported as an error but does not throw, and the object takes
// over the new name and values. This differs from impossible values, which leave the object
// untouched.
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
    // Made anew for each row and before the scan, so that the count of 1 belongs to this row
    // alone.
    ReportCapture capture;
    ProbDistr_prm p;
    p.scan(textStream(c.text));
    // An ASSERT, because the lines below read last(), which needs a report to be there.
    ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u) << c.text;
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::scan");
    EXPECT_EQ(capture.last().text, c.message);
    EXPECT_EQ(params(p), c.kept) << c.text;
  }
}

// Values no distribution of the class can have: an error naming the text and the fault, and the
// object keeps what it held before.
TEST(ProbDistr_prm, RefusedValues) {
  struct Case {
    const char* text;
    const char* why;
  };
  // The extreme rows turn on the range of a double. The length of [-1e308,1e308] would be 2e308,
  // above the largest double of about 1.8e308. For the log-normal, the squared ratio of deviation
  // to mean enters a logarithm: 1e200 squared overflows to inf, while 1e-200 squared underflows to
  // 0 and leaves log(1) = 0. The range [0:2000,1] includes both ends, hence 2001 values.
  const Case cases[] = {
      {"Normal(0,-1)", "the standard deviation -1 is not positive"},
      {"Normal(0,0)", "the standard deviation 0 is not positive"},
      {"Uniform(1,0)", "the lower end 1 is not below the upper end 0"},
      {"Uniform(2,2)", "the lower end 2 is not below the upper end 2"},
      {"Uniform(-1e308,1e308)", "the interval [-1e+308,1e+308] is too long to measure"},
      {"LogNormal(-1,1)", "the mean -1 of a log-normal variable is not positive"},
      {"LogNormal(0,1)", "the mean 0 of a log-normal variable is not positive"},
      {"LogNormal(1,0)", "the standard deviation 0 is not positive"},
      {"LogNormal(1,-0.5)", "the standard deviation -0.5 is not positive"},
      {"LogNormal(1e-200,1)", "the standard deviation 1 is out of proportion to the mean 1e-200 "
                              "(the deviation of the logarithm is inf)"},
      {"LogNormal(1,1e-200)", "the standard deviation 1e-200 is out of proportion to the mean 1 "
                              "(the deviation of the logarithm is 0)"},
      // A range of the number reader as the parameter list: 1001 values, one too many.
      {"Normal([1:1001,1])", "it has 1001 parameters, more than the 1000 a distribution may have"},
      {"Custom([0:2000,1])", "it has 2001 parameters, more than the 1000 a distribution may have"},
  };
  for (const Case& c : cases) {
    ProbDistr_prm p;
    // A valid scan first gives the object known contents to keep. The capture is made only
    // afterwards, so it counts the reports of the refused scan alone.
    p.scan(textStream("Uniform(2,5)"));
    ReportCapture capture;
    p.scan(textStream(c.text));
    ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u) << c.text;
    // With the count above, this shows that the error comes without any further report of another
    // kind.
    EXPECT_EQ(capture.reports().size(), 1u) << c.text;
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::scan");
    EXPECT_EQ(capture.last().text,
              std::string("the distribution \"") + c.text + "\" is refused: " + c.why);
    EXPECT_EQ(p.classname, "UniformDistr") << c.text;
    EXPECT_EQ(params(p), (std::vector<double>{2, 5})) << c.text;
    // The stored text must stay with the name and the values; otherwise getText() would describe a
    // distribution the object does not hold.
    EXPECT_EQ(p.getText(), "Uniform(2,5)") << c.text;
    EXPECT_EQ(p.impossibility(), "") << c.text;
  }
}

// The values just inside the limits are taken, and a distribution made from each has a density
// and draws that are numbers.
TEST(ProbDistr_prm, ValuesAtTheLimitsAreTaken) {
  // LogNormal(2,1e150) still works because the ratio 5e149 squares to 2.5e299, which is finite. In
  // LogNormal(1e-300,1e-300) both numbers are tiny but their ratio is 1, and only the ratio
  // matters for the deviation of the logarithm.
  for (const char* text : {"Normal(0,1e-300)", "Uniform(1,1.000000001)", "LogNormal(1e-300,1e-300)",
                           "LogNormal(2,1e150)", "Determ(-1e308)"}) {
    ReportCapture capture;
    ProbDistr_prm p;
    p.scan(textStream(text));
    EXPECT_EQ(capture.reports().size(), 0u) << text;
    EXPECT_EQ(p.impossibility(), "") << text;
    Handle<ProbDistr> d(p.create());
    // Taking x from Finv(u) puts the checks of F and f where the distribution has its mass, even
    // if its deviation is as small as 1e-300.
    for (double u : {0.01, 0.5, 0.99}) {
      const double x = d->Finv(u);
      EXPECT_TRUE(std::isfinite(x)) << text;
      EXPECT_GE(d->F(x), 0) << text;
      EXPECT_LE(d->F(x), 1) << text;
      EXPECT_GE(d->f(x), 0) << text;
    }
  }
}

// impossibility() on an object filled by hand: the count first, then the values.
TEST(ProbDistr_prm, ImpossibilityOfHandMadeParameters) {
  ProbDistr_prm p;
  p.classname = "NormalDistr";
  p.parameters.redim(1);
  p.parameters(1) = 0;
  EXPECT_EQ(p.impossibility(), "NormalDistr expects 2 parameters");
  // Both entries are assigned after the redim, so the test does not depend on what becomes of the
  // old value.
  p.parameters.redim(2);
  p.parameters(1) = 0;
  p.parameters(2) = -2;
  EXPECT_EQ(p.impossibility(), "the standard deviation -2 is not positive");
  // Infinity is positive and would pass the rule on the deviation, so a separate rule has to catch
  // it.
  p.parameters(2) = std::numeric_limits<double>::infinity(); // the reader takes no such number
  EXPECT_EQ(p.impossibility(), "parameter 2 is not a finite number");
  p.parameters(2) = 2;
  EXPECT_EQ(p.impossibility(), "");
  p.classname = "CauchyDistr"; // not one of the family: nothing to say
  EXPECT_EQ(p.impossibility(), "");
}

// An empty list, a name without parentheses and an empty text all throw, unlike a wrong count. The
// report is made before the exception leaves scan(), so the capture can be read afterwards.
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
  // The message carries the completed name, not the "Normal" that was read.
  EXPECT_EQ(capture.last().text, "No parameters for the distribution \"NormalDistr\"");
}

// print() writes the full class name and a trailing blank, while getText() returns the text as it
// was given. Reading the full name back must not add a second "Distr".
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
  // Numbers the default format would shorten are written in full, so that they read back.
  ProbDistr_prm close;
  // With six significant digits both ends would print as 1, and the resulting Uniform(1,1) would
  // be refused on reading.
  close.scan(textStream("Uniform(1.0000001,1.0000002)"));
  EXPECT_EQ(close.print(), "UniformDistr(1.0000001,1.0000002) ");
  ProbDistr_prm closeBack;
  closeBack.scan(textStream(close.print().c_str()));
  EXPECT_EQ(params(closeBack), params(close));
  EXPECT_EQ(c.getText(), "");
  // The list behind hier() is not copied either: it is empty in c but has four entries in p.
  EXPECT_EQ(c.hier().size(), 0);
  EXPECT_EQ(p.hier().size(), 4);
}

// The most parameters a distribution may have are taken, printed and read back unchanged.
TEST(ProbDistr_prm, LongestParameterListReadsBack) {
  ReportCapture capture;
  ProbDistr_prm p;
  // From 0.5 to 500 in steps of 0.5 there are exactly 1000 values. The name need not belong to the
  // family, since scan() does not look it up; only create() does.
  p.scan(textStream("Custom([0.5:500,0.5])"));
  EXPECT_EQ(capture.reports().size(), 0u);
  ASSERT_EQ(p.getNoParameters(), ProbDistr_prm::maxParameters);
  EXPECT_EQ(p.classname, "CustomDistr");
  EXPECT_EQ(p(1), 0.5);
  EXPECT_EQ(p(1000), 500.0);
  const std::string printed = p.print().c_str();
  // rfind with start position 0 can match only at the beginning, so the result 0 means that the
  // text starts this way.
  EXPECT_EQ(printed.rfind("CustomDistr(0.5,1,1.5,2,", 0), 0u);
  ProbDistr_prm q;
  q.scan(textStream(printed.c_str()));
  EXPECT_EQ(capture.reports().size(), 0u);
  EXPECT_EQ(params(q), params(p));
}

TEST(ProbDistr_prm, IndexBoundsAndUnknownNames) {
  ProbDistr_prm p;
  p.scan(textStream("Uniform(0,1)"));
  {
    ReportCapture capture;
    // Reading past the last parameter does not throw: it reports and returns -99999.
    EXPECT_EQ(p(3), -99999);
    EXPECT_EQ(capture.last().location, "ProbDistr_prm::operator");
    EXPECT_EQ(capture.last().text, "index 3 out of bounds [1:2]");
  }
  ReportCapture capture;
  ProbDistr_prm q;
  q.classname = "Cauchy";
  q.parameters.redim(1);
  EXPECT_THROW(q.create(), QvException);
  // create() completes the name before looking it up, and the completed name stays in the object
  // although the call throws.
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
  // The two log-normal parameters are the mean and deviation of the variable itself, not of its
  // logarithm. Uniform(0,6) has the mean (0+6)/2 = 3 and the deviation 6/sqrt(12), about 1.73.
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
