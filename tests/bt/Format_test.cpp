/*
 * Compares formatting, comparison, power, incomplete gamma and text helpers with values known
 * beforehand; the tests do not build on one another. Where a helper is expected to report an
 * error, a ReportCapture exists before the call and the recorded location and text are compared,
 * so the wording of those reports is fixed here too.
 */
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

TEST(Format, AformAndEformGiveWholeTexts) {
  EXPECT_STREQ(aform("%s=%d", "n", 5).c_str(), "n=5");
  // Long enough to show that neither aform nor oform cuts its result: 5000 characters plus the two
  // brackets give 5002.
  const std::string long_text(5000, 'x');
  EXPECT_EQ(aform("<%s>", long_text.c_str()).size(), 5002);
  char* e = eform("Handle(%s)::ok", "GridFE");
  EXPECT_STREQ(e, "Handle(GridFE)::ok");
  EXPECT_EQ(std::string(oform("%s", long_text.c_str())), long_text);
}

TEST(Format, OformRotatesEightBuffers) {
  char* p[9];
  for (int i = 0; i < 8; ++i)
    p[i] = oform("text %d", i);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(std::string(p[i]), "text " + std::to_string(i));
  // Eight calls in a row fill all eight buffers wherever the rotation stood, so the ninth must
  // reuse that of p[0] and leave p[1] alone.
  p[8] = oform("ninth");
  EXPECT_EQ(p[8], p[0]);
  EXPECT_STREQ(p[0], "ninth");
  EXPECT_STREQ(p[1], "text 1");
}

TEST(Format, ToleranceComparisons) {
  // With tol 1e-6 a gap of 1e-7 counts as equal and a gap of 2e-6 does not. With tol 0 equal
  // values give eq but not le, while tol 0.5 gives both.
  const struct {
    double a, b, tol;
    bool eq, lt, le;
  } cases[] = {
      {1.0, 1.0 + 1e-7, 1e-6, true, false, true},   {1.0 + 1e-7, 1.0, 1e-6, true, false, true},
      {1.0 + 2e-6, 1.0, 1e-6, false, false, false}, {1.0, 1.0 + 2e-6, 1e-6, false, true, true},
      {2.0, 2.0, 0.0, true, false, false},          {2.0, 2.0 + 1e-15, 0.0, false, true, true},
      {-3.0, -3.0, 0.5, true, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eq(c.a, c.b, c.tol), c.eq) << c.a << " " << c.b << " " << c.tol;
    EXPECT_EQ(lt(c.a, c.b, c.tol), c.lt) << c.a << " " << c.b << " " << c.tol;
    EXPECT_EQ(le(c.a, c.b, c.tol), c.le) << c.a << " " << c.b << " " << c.tol;
  }
  for (double tol : {0.0, 1e-9, 1.0})
    EXPECT_FALSE(lt(7.0, 7.0, tol));
  EXPECT_TRUE(eq(1.0f, 1.0000001f));
  EXPECT_TRUE(eq(1, 1)); // integers go to the double form
  EXPECT_FALSE(eq(1.0, 1.1));
  {
    // The two-argument eq reads this global, so the gap of 0.1 passes inside this block.
    qvtest::SetForScope<double> loose(comparison_tolerance, 0.2);
    EXPECT_TRUE(eq(1.0, 1.1));
  }
  EXPECT_TRUE(eq("ab", "ab"));
  EXPECT_FALSE(eq(String("ab"), "abc"));
}

TEST(Format, Powers) {
  ReportCapture cap;
  EXPECT_EQ(pow_int(2, -1), 0);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "pow_int(int,int)");
  EXPECT_EQ(cap.last().text, "cannot handle negative power -1 since the return value is an int!");
  EXPECT_EQ(pow_int(3, 0), 1);
  EXPECT_EQ(pow_int(3, 5), 243);
  EXPECT_DOUBLE_EQ(pow_int(2.0, -2), 0.25);
  EXPECT_FLOAT_EQ(pow_int(2.0f, 3), 8.0f);
  // A negative base with a fractional exponent, and zero to a negative power, give 0 instead of
  // NaN or infinity.
  EXPECT_EQ(pow_eff(-8.0, 1.0 / 3.0), 0.0);
  EXPECT_EQ(pow_eff(0.0, -2.0), 0.0);
  // The true value, about 1 + 1.6e-16, lies nearer the next double above 1, so exact equality
  // shows that the exponent is taken as zero.
  EXPECT_EQ(pow_eff(5.0, 1e-16), 1.0);
  EXPECT_EQ(pow_eff(-2.0, 3.0), -8.0);
  EXPECT_EQ(pow_eff(-2.0, 4.0), 16.0);
  EXPECT_EQ(pow_eff(2.0, -1.0), 0.5);
  EXPECT_DOUBLE_EQ(pow_eff(2.0, 0.5), std::sqrt(2.0));
  // Still the one report from pow_int(2, -1): the special cases of pow_eff are silent.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
}

TEST(Format, IncompleteGamma) {
  ReportCapture cap;
  for (double a : {0.5, 1.0, 2.5, 10.0})
    for (double x : {0.0, 0.1, 1.0, 3.0, 12.0, 30.0}) {
      EXPECT_NEAR(gammap(a, x) + gammaq(a, x), 1.0, 1e-7) << a << " " << x;
    }
  // P(1, x) = 1 - exp(-x); P(0.5, x) = erf(sqrt(x)).
  for (double x : {0.2, 1.0, 2.0, 5.0}) {
    EXPECT_NEAR(gammap(1.0, x), 1.0 - std::exp(-x), 1e-7);
    EXPECT_NEAR(gammap(0.5, x), std::erf(std::sqrt(x)), 1e-7);
  }
  EXPECT_TRUE(cap.empty());
  gammap(-1.0, 1.0);
  EXPECT_EQ(cap.reports().at(0).location, "Functions::gammp");
  EXPECT_EQ(cap.reports().at(0).text, "Invalid arguments");
}

TEST(Format, Texts) {
  EXPECT_STREQ(convertToUpper("aBc1").c_str(), "ABC1");
  EXPECT_STREQ(convertToLower("aBc1").c_str(), "abc1");
  const struct {
    const char* in;
    const char* out;
  } strips[] = {{"  ab c \n", "ab c"}, {"", ""}, {"   ", ""}, {"x", "x"}};
  for (const auto& s : strips) {
    // stripString works in place, so the literal is first copied into writable memory.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", s.in);
    stripString(buf);
    EXPECT_STREQ(buf, s.out);
  }
  const struct {
    const char* name;
    bool ok;
  } names[] = {{"", false},     {"run.dat", true}, {"a b", true},   {"f(1)", false},
               {"x[2]", false}, {"a{b}", false},   {"t\tx", false}, {"dir/run.dat", true}};
  for (const auto& n : names)
    EXPECT_EQ(okFilename(n.name), n.ok) << n.name;
}
