// The cell-model base (settings of scan, the three forward forms, the difference-quotient
// Jacobian and the LU solve, the refusal of absurd initial states) on the FitzHugh-Nagumo, cubic,
// Fenton-Karma and Beeler-Reuter models, each checked against behaviour known from its equations
// or its publication.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CellModelTestSupport.h"
#include "bt/ReportCapture.h"
#include "cellmodel/Beeler.h"
#include "cellmodel/Cubic.h"
#include "cellmodel/FK.h"
#include "cellmodel/FitzHugh.h"
#include "cellmodel/LuoRudy.h"
#include "ode/ODEsolver.h"

using celltest::Configured;

TEST(CellModelBase, ScanSetsTheIntegrationSettings) {
  // The driver's defaults of a model (its answers are used: CellSolverAnswers_test.cpp).
  Configured<FitzHugh> c;
  EXPECT_EQ(c.model.getTolerance(), 0.001);
  EXPECT_EQ(c.model.getTimeStepper()->getMinStepSize(), 1e-13);
  EXPECT_EQ(c.model.getTimeStepper()->getCurrentDelta(), 0.25);
  EXPECT_EQ(c.model.getPlotSpacing(), 0.0);
  EXPECT_STREQ(c.model.getSolver()->getInfo(), "RungeKuttaCK45");
  EXPECT_EQ(c.model.getFdStep(), 1e-8);
  // The results file exists and stays empty.
  Ptv0ddouble y = celltest::initial(c.model);
  c.model.forward(y, 0, 1);
  c.model.getResultFile().detach();
  EXPECT_TRUE(std::filesystem::exists(c.dir.file("cellcase.dat")));
  EXPECT_EQ(qvtest::readFile(c.dir.file("cellcase.dat")), "");
  // The menu's FitzHugh numbers: integers by their integer part, the others as reals.
  EXPECT_EQ(c.model.Vthreshold, -68.0);
  EXPECT_EQ(c.model.k, 0.0000416);
  EXPECT_EQ(c.out.text(), "k: 4.16e-05 l: 0.625 b: 0.013\n");
}

TEST(CellModelBase, SolverChosenByTheBaseItemAndTheUnusedItemAcceptsItsDefault) {
  Configured<Cubic> c({{"solver", "RungeKutta4"}});
  EXPECT_STREQ(c.model.getSolver()->getInfo(), "RungeKutta4");
  EXPECT_EQ(std::string(c.menu.get("ode solver").c_str()), "Euler1");
  Configured<FitzHugh> f({{"Threshold value", "-68.9"}});
  EXPECT_EQ(f.model.Vthreshold, -68.0); // the integer part, not the nearest integer
}

// The models' own item "ode solver" is not read: a solver named there would not be the one that
// integrates, so an answer other than its default is refused (its default is taken: above).
template <class M> void expectUnusedSolverItemRefused(const char* model) {
  SCOPED_TRACE(model);
  ReportCapture cap;
  Configured<M> c({{"ode solver", "RungeKutta4"}});
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, std::string(model) + "::scan");
  EXPECT_EQ(cap.last().text,
            "the answer \"RungeKutta4\" of \"ode solver\" is refused: the item is not used (the "
            "default Euler1 goes with none); the cells are integrated by the solver of the answer "
            "\"solver\" (RungeKuttaCK45 by default)");
}

TEST(CellModelBase, AnAnswerToTheUnusedSolverItemIsRefused) {
  expectUnusedSolverItemRefused<Cubic>("Cubic");
  expectUnusedSolverItemRefused<FitzHugh>("FitzHugh");
  expectUnusedSolverItemRefused<FK>("FK");
}

TEST(CellModelBase, DifferenceQuotientJacobianMatchesTheAnalyticOne) {
  Configured<FitzHugh> c;
  FitzHugh& m = c.model;
  DynamicState s(2, 0);
  s.y(1) = -30;
  s.y(2) = 200;
  Mat_double J(2, 2);
  J.fill(0.0);
  m.recomputeJacobian(J, s);
  const double V = -30, w = 200, k = m.k;
  const double q = (V - m.Vthreshold) * (V - m.Vpeak) + w;
  const double dq = 2 * V - m.Vthreshold - m.Vpeak;
  const double exact[2][2] = {{-k * (q + (V - m.Vrest) * dq), -k * (V - m.Vrest)}, {m.l, -m.b}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(J(i + 1, j + 1), exact[i][j], 1e-6 * (1 + std::fabs(exact[i][j])));

  // The LU solve with the factors held in the matrix: A x = b for a known x.
  Mat_double A(2, 2);
  A(1, 1) = 4;
  A(1, 2) = 1;
  A(2, 1) = 2;
  A(2, 2) = 3;
  A.factLU();
  Vec_double b(2), x(2);
  b(1) = 4 * 1 + 1 * -2;
  b(2) = 2 * 1 + 3 * -2;
  m.forwBackLU(A, x, b);
  EXPECT_NEAR(x(1), 1, 1e-14);
  EXPECT_NEAR(x(2), -2, 1e-14);
}

TEST(CellModelBase, ForwardFormsAndTheirTimeChecks) {
  Configured<Cubic> c;
  Ptv0ddouble y(1);
  y(1) = -65; // the middle root: a rest point
  c.model.forward(y, 0, 2);
  EXPECT_EQ(y(1), -65);
  EXPECT_EQ(c.model.getTimeStepper()->getCurrentTime(), 2.0);
  // dt = 0: the upper time is the current time and nothing moves.
  y(1) = -10;
  c.model.forward(y, 5, 0);
  EXPECT_EQ(y(1), -10);
  // A negative length is the time stepper's report.
  ReportCapture cap;
  c.model.forward(y, 5, -1);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "TimeStepper::setNewUpperTime()");
  EXPECT_EQ(cap.last().text, "new upper time is lessthan current time !");
  // The form on the time parameters takes their time and step.
  Handle<TimePrm> tp(new TimePrm(10, 10)); // shared with the model, which outlives this scope
  tp->scan(Is(String("dt=0.5 t in [0,10]")));
  tp->initTimeLoop();
  c.model.attachTimer(*tp);
  y(1) = -60;
  c.model.forward(y);
  EXPECT_EQ(c.model.getTimeStepper()->getUpperTime(), 0.5);
  EXPECT_GT(y(1), -60);
}

TEST(FitzHughNagumo, RestStateAndActionPotential) {
  Configured<FitzHugh> c;
  FitzHugh& m = c.model;
  // With the defaults V = Vrest, w = 0 is a rest state.
  DynamicState s(2, 0);
  s.y(1) = -85;
  s.y(2) = 0;
  Vec_double f(2);
  m.evalStateDot(f, s);
  EXPECT_EQ(f(1), 0.0);
  EXPECT_EQ(f(2), 0.0);
  Vec_double y0(2);
  y0(1) = -30;
  y0(2) = 5;
  EXPECT_DOUBLE_EQ(m.ionicCurrent(y0, 0), -(m.k * (-30 + 85) * ((-30 + 68) * (-30 - 40) + 5)) * -1);

  // From -50 mV (above the threshold) an action potential peaks near +32 mV about 18 ms later,
  // then the recovery variable brings it back below the threshold.
  Ptv0ddouble y = celltest::initial(m);
  ASSERT_EQ(y(1), -50);
  const celltest::Trace ap = celltest::run(m, y, 400, 0.5, 1);
  const auto [vmax, tmax] = ap.peak();
  EXPECT_NEAR(vmax, 32, 3);
  EXPECT_NEAR(tmax, 18, 4);
  EXPECT_LT(ap.at(400), -68);
  // From -70 mV (below the threshold) the potential decays to rest without excitation.
  y(1) = -70;
  y(2) = 0;
  const celltest::Trace sub = celltest::run(m, y, 200, 0.5, 1);
  EXPECT_LE(sub.peak().first, -70);
  EXPECT_NEAR(sub.at(200), -85, 0.5);
}

TEST(CubicModel, RootsAreRestPointsAndTheMiddleOneSeparatesTheBasins) {
  Configured<Cubic> c;
  Cubic& m = c.model;
  DynamicState s(1, 0);
  Vec_double f(1);
  for (double root : {-85.0, -65.0, 40.0}) {
    s.y(1) = root;
    m.evalStateDot(f, s);
    EXPECT_EQ(f(1), 0.0) << root;
  }
  // A negative A gives the same equation.
  s.y(1) = -20;
  m.evalStateDot(f, s);
  const double positive = f(1);
  m.A = -0.04;
  m.evalStateDot(f, s);
  EXPECT_EQ(f(1), positive);
  m.A = 0.04;

  // Bistable: just above the middle root the potential rises to 40, just below it falls to -85.
  Ptv0ddouble y(1);
  y(1) = -64;
  celltest::run(m, y, 60, 1, 1);
  EXPECT_NEAR(y(1), 40, 0.1);
  y(1) = -66;
  celltest::run(m, y, 60, 1, 1);
  EXPECT_NEAR(y(1), -85, 0.1);

  // The separable solution: t(V) = (1/A^2) sum_i c_i ln|V - V_i| from partial fractions of
  // -1/((V - V0)(V - V1)(V - V2)); the time the integration took to reach V matches it.
  const double r[3] = {-85, -65, 40};
  auto tOf = [&](double V) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      double den = 1;
      for (int j = 0; j < 3; ++j)
        if (j != i)
          den *= r[i] - r[j];
      sum += std::log(std::fabs(V - r[i])) / den;
    }
    return -sum / (0.04 * 0.04);
  };
  y(1) = -60;
  const double T = 0.5;
  c.model.forward(y, 0, T);
  EXPECT_NEAR(tOf(y(1)) - tOf(-60), T, 1e-3 * T);
}

TEST(FentonKarma, ActionPotentialUpstrokePlateauAndRecovery) {
  Configured<FK> c;
  FK& m = c.model;
  Ptv0ddouble y = celltest::initial(m);
  ASSERT_EQ(y.n, 3);
  EXPECT_EQ(y(2), 1.0);
  // Below the threshold u_c = 0.13 the cell returns to its rest level, the fixed point of
  // u = (tau_0 / tau_si)(1 + tanh(k (u - u_c^si))) with both gates open (about 0.032).
  double rest = 0;
  for (int i = 0; i < 100; ++i)
    rest = 12.5 / 127 * (1 + std::tanh(rest - 0.85));
  y(1) = 0.1;
  celltest::run(m, y, 300, 1, 1);
  EXPECT_NEAR(y(1), rest, 1e-3);
  // Above it the fast inward current makes an upstroke past u = 0.9 within a few ms; the slow
  // inward current holds the plateau while the slow gate w closes (tau_w+ = 1020 ms), and u
  // returns below the threshold after about 700 ms, then to the rest level.
  Ptv0ddouble z = celltest::initial(m);
  z(1) = 0.2;
  const celltest::Trace ap = celltest::run(m, z, 1200, 0.5, 1);
  EXPECT_GT(ap.at(5), 0.9);
  for (double t : {50.0, 200.0, 400.0})
    EXPECT_GT(ap.at(t), 0.9) << t;
  const auto [umax, tmax] = ap.peak();
  EXPECT_LT(umax, 1.2);
  const double end = ap.fallsBelow(0.13, tmax);
  EXPECT_GT(end, 650);
  EXPECT_LT(end, 750);
  EXPECT_NEAR(ap.at(1200), rest, 2e-3);
}

TEST(BeelerReuter, ActionPotentialFromTheDefaultState) {
  Configured<Beeler> c;
  Beeler& m = c.model;
  Ptv0ddouble y = celltest::initial(m);
  ASSERT_EQ(y(1), -20.35);
  // Beeler and Reuter (1977): the upstroke reaches about +35..+40 mV within 2 ms, the plateau
  // lasts a few hundred ms and the cell repolarises to about -84 mV with an APD90 near 280 ms.
  const celltest::Trace ap = celltest::run(m, y, 600, 0.5, 1);
  const auto [vmax, tmax] = ap.peak();
  EXPECT_GE(vmax, 30);
  EXPECT_LE(vmax, 45);
  EXPECT_LE(tmax, 2.0);
  EXPECT_GT(ap.at(100), 0); // plateau
  const double rest = ap.at(600);
  EXPECT_NEAR(rest, -84, 1.5);
  const double apd90 = ap.fallsBelow(rest + 0.1 * (vmax - rest), tmax);
  EXPECT_NEAR(apd90, 280, 30);
  EXPECT_EQ(y(6), 1.0); // j stays at its initial value
}

TEST(BeelerReuter, GatesAreClampedInTheEquationsAndLimitsAreFinite) {
  Configured<Beeler> c;
  Beeler& m = c.model;
  DynamicState s(9, 0);
  for (int i = 1; i <= 9; ++i)
    s.y(i) = m.getInitialState()(i);
  Vec_double f1(9), f2(9);
  m.evalStateDot(f1, s);
  s.y(4) = 1.2; // m above 1 enters as 1
  s.y(5) = -0.1;
  m.evalStateDot(f2, s);
  s.y(4) = 1.0;
  s.y(5) = 0.0;
  Vec_double f3(9);
  m.evalStateDot(f3, s);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(f2(i), f3(i)) << i;
  EXPECT_EQ(s.y(4), 1.0);
  // At the removable singularities (alpha_m at -47 mV, i_K1 at -23 mV) the limits are used.
  for (double V : {-47.0, -23.0}) {
    s.y(1) = V;
    m.evalStateDot(f1, s);
    if (V == -47.0) {
      EXPECT_NEAR(m.am, 10, 1e-12);
    }
    for (int i = 1; i <= 9; ++i)
      EXPECT_TRUE(std::isfinite(f1(i))) << V << " " << i;
    s.y(1) = V + 1e-4;
    m.evalStateDot(f2, s);
    EXPECT_NEAR(f1(1), f2(1), 1e-3);
    EXPECT_NEAR(f1(4), f2(4), 1e-3);
  }
  // A calcium concentration of 0 gives a finite current.
  s.y(2) = 0;
  m.evalStateDot(f1, s);
  EXPECT_TRUE(std::isfinite(f1(1)));
}

// The gate equations against the published rate constants of Beeler and Reuter (1977), written
// out here: with every gate at 0 each gate's derivative is its alpha, with every gate at 1 it is
// minus its beta; j is held (its derivative 0). The potentials: the model's initial one, a
// resting one and a depolarised one.
TEST(BeelerReuter, GateRatesFollowThePublishedRateConstants) {
  using std::exp;
  struct Gate {
    const char* name;
    int state; // 1-based index in the state vector
    double (*alpha)(double), (*beta)(double);
  };
  const Gate gates[] = {
      {"x1", 3,
       [](double V) { return 0.0005 * exp(0.083 * (V + 50)) / (exp(0.057 * (V + 50)) + 1); },
       [](double V) { return 0.0013 * exp(-0.06 * (V + 20)) / (exp(-0.04 * (V + 20)) + 1); }},
      {"m", 4, [](double V) { return -(V + 47) / (exp(-0.1 * (V + 47)) - 1); },
       [](double V) { return 40 * exp(-0.056 * (V + 72)); }},
      {"h", 5, [](double V) { return 0.126 * exp(-0.25 * (V + 77)); },
       [](double V) { return 1.7 / (exp(-0.082 * (V + 22.5)) + 1); }},
      {"d", 7, [](double V) { return 0.095 * exp(-0.01 * (V - 5)) / (exp(-0.072 * (V - 5)) + 1); },
       [](double V) { return 0.07 * exp(-0.017 * (V + 44)) / (exp(0.05 * (V + 44)) + 1); }},
      {"f", 8, [](double V) { return 0.012 * exp(-0.008 * (V + 28)) / (exp(0.15 * (V + 28)) + 1); },
       [](double V) { return 0.0065 * exp(-0.02 * (V + 30)) / (exp(-0.2 * (V + 30)) + 1); }},
  };
  Configured<Beeler> c;
  Beeler& m = c.model;
  DynamicState s(9, 0);
  for (int i = 1; i <= 9; ++i)
    s.y(i) = m.getInitialState()(i);
  Vec_double dy(9);
  // At the initial state (V = -20.35 mV, f = 1) the f gate closes at beta_f = 0.004680 per ms.
  ASSERT_EQ(s.y(1), -20.35);
  ASSERT_EQ(s.y(8), 1.0);
  m.evalStateDot(dy, s);
  EXPECT_NEAR(dy(8), -0.004680, 5e-7);
  for (double V : {-20.35, -84.0, 10.0}) {
    for (double g : {0.0, 1.0}) {
      s.y(1) = V;
      for (const Gate& gate : gates)
        s.y(gate.state) = g;
      s.y(6) = g; // j
      m.evalStateDot(dy, s);
      for (const Gate& gate : gates) {
        const double expected = g == 0 ? gate.alpha(V) : -gate.beta(V);
        EXPECT_NEAR(dy(gate.state), expected, 1e-12 * std::fabs(expected))
            << gate.name << " at V = " << V << ", gate " << g;
      }
      EXPECT_EQ(dy(6), 0.0) << "j at V = " << V;
    }
  }
}

// Values a model cannot use are refused where its answers are read, one error each (the program
// then stops before its work): an initial state outside its range (a gate outside [0, 1], a
// negative concentration, a magnitude beyond any potential or concentration), an initial-state
// answer with more numbers than states, and a parameter that is not one finite number in its
// range. The first answer is the one of a Myovolt case that made the first cell step run for
// ever.
TEST(CellModelBase, ValuesAModelCannotUseAreRefusedWhereTheyAreRead) {
  std::string fromCase;
  for (const std::string& line :
       qvtest::lines(qvtest::fixture("cellmodel/data", "beeler_initial_calcium_1e308.i")))
    if (line.rfind("set Initial conditions = ", 0) == 0)
      fromCase = line.substr(25);
  ASSERT_FALSE(fromCase.empty());
  const std::string state = "the answer \"Initial conditions\" gives state ";
  const std::string cannot = "; the cell model cannot start from it";
  const std::string anyValue = "it must be a finite number in [-100000, 100000]";
  const std::string luoRudy = "-40.0 10.0 145.0 16.065e-3 8.6 1.73 0.0 1.0 1.0 0.0 0.0 1.0";
  struct Case {
    const char* model;
    std::vector<std::pair<const char*, std::string>> answers;
    std::vector<std::string> reports; // at "<model>::scan", in order
  } cases[] = {
      {"Beeler",
       {{"Initial conditions", fromCase}},
       {state + "2 the value 1e+308, outside [0, 55.5] where a concentration lies" + cannot}},
      {"Beeler",
       {{"Initial conditions", "-84 3e-7 0.0241 0.01126 1.5 1.0 0.0030 1.0 0.0"}},
       {state + "5 the value 1.5, outside [0, 1] where a gate lies" + cannot}},
      {"Beeler",
       {{"Initial conditions", "-1e6 -3e-7 0.0241 0.01126 0.9871 1.0 0.0030 1e308 0.0"}},
       {state + "1 the value -1e+06, outside [-100000, 100000]" + cannot,
        state + "2 the value -3e-07, outside [0, 55.5] where a concentration lies" + cannot,
        state + "8 the value 1e+308, outside [0, 1] where a gate lies" + cannot}},
      {"Beeler",
       {{"gNa", "abc"}, {"eNa", "nan"}},
       {"the answer \"abc\" of \"gNa\" is refused: " + anyValue,
        "the answer \"nan\" of \"eNa\" is refused: " + anyValue}},
      {"Beeler",
       {{"gNa", "1e300"}, {"eNa", "50 mV"}},
       {"the answer \"1e300\" of \"gNa\" is refused: " + anyValue,
        "the answer \"50 mV\" of \"eNa\" is refused: " + anyValue}},
      {"LuoRudy",
       {{"Initial conditions", "-40.0 -1e5 145.0 16.065e-3 8.6 1.73 -0.1 1.0 1.0 0.0 0.0 1.0"}},
       {state + "2 the value -100000, outside (0, 55500] where a concentration lies" + cannot,
        state + "7 the value -0.1, outside [0, 1] where a gate lies" + cannot}},
      {"LuoRudy",
       {{"Initial conditions", "-40.0 10.0 145.0 0 8.6 -1 0.0 1.0 1.0 0.0 0.0 1.0"}},
       {state + "4 the value 0, outside (0, 55500] where a concentration lies" + cannot,
        state + "6 the value -1, outside [0, 55500] where a concentration lies" + cannot}},
      {"LuoRudy",
       {{"External K", "0"}, {"gNaMax", "1e999"}},
       {"the answer \"0\" of \"External K\" is refused: it must be a finite number in (0, "
        "55500], as a concentration",
        "the answer \"1e999\" of \"gNaMax\" is refused: " + anyValue}},
      {"FK",
       {{"Initial conditions", "0 1 1.01"}},
       {state + "3 the value 1.01, outside [0, 1] where a gate lies" + cannot}},
      {"FitzHugh",
       {{"Initial conditions", "-50 -1e300"}, {"Rest platau", "abc"}},
       {"the answer \"abc\" of \"Rest platau\" is refused: " + anyValue,
        state + "2 the value -1e+300, outside [-100000, 100000]" + cannot}},
      {"FitzHugh",
       {{"Initial conditions", "-50 0 7"}},
       {"the answer \"Initial conditions\" holds more than the 2 numbers of the states" + cannot}},
      // Each state is read whole: a number with a stray character is no number (not two).
      {"Beeler",
       {{"Initial conditions", "nan 3e-7 0.0241 0.01126 0.9871 1 0 1 0"}},
       {"the answer \"Initial conditions\" gives state 1 as \"nan\", which is not a number" +
        cannot}},
      {"Beeler",
       {{"Initial conditions", "-20.35 0.0000003 0.0241 0.01126 0.98711.0 0.0030 1.0 0.0"}},
       {"the answer \"Initial conditions\" gives state 5 as \"0.98711.0\", which is not a "
        "number" +
        cannot}},
      {"Beeler",
       {{"Initial conditions", "-20.35 3e-7 0.0241 0.01126 0,9871 1.0 0.0030 1.0 0.0"}},
       {"the answer \"Initial conditions\" gives state 5 as \"0,9871\", which is not a number" +
        cannot}},
      {"Beeler",
       {{"Initial conditions", "-20.35 3e-7 0.0241 0.01126x 0.9871 1.0 0.0030 1.0 0.0"}},
       {"the answer \"Initial conditions\" gives state 4 as \"0.01126x\", which is not a number" +
        cannot}},
      {"Beeler",
       {{"Initial conditions", "-20.35 3e-7 0.0241 0.01126 0.9871 1.0 0.0030 1.0"}},
       {"the answer \"Initial conditions\" holds 8 numbers, not the 9 of the states" + cannot}},
      {"FitzHugh",
       {{"Initial conditions", "-50"}},
       {"the answer \"Initial conditions\" holds 1 number, not the 2 of the states" + cannot}},
      {"Cubic",
       {{"A value", "inf"}},
       {"the answer \"inf\" of \"A value\" is refused: " + anyValue}},
  };
  auto configure = [](const Case& c) {
    std::vector<std::pair<const char*, const char*>> a;
    for (const auto& [item, answer] : c.answers)
      a.emplace_back(item, answer.c_str());
    const std::string model = c.model;
    if (model == "Beeler")
      Configured<Beeler> m(a);
    else if (model == "LuoRudy")
      Configured<LuoRudy> m(a);
    else if (model == "FK")
      Configured<FK> m(a);
    else if (model == "FitzHugh")
      Configured<FitzHugh> m(a);
    else
      Configured<Cubic> m(a);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + (" " + c.answers[0].second));
    ReportCapture cap;
    configure(c);
    ASSERT_EQ(cap.reports().size(), c.reports.size());
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(cap.reports()[i].kind, ReportCapture::ERROR);
      EXPECT_EQ(cap.reports()[i].location, std::string(c.model) + "::scan");
      EXPECT_EQ(cap.reports()[i].text, c.reports[i]);
    }
  }
  // The ends of the ranges, the defaults and numbers with blanks around them are taken without a
  // report; an integer parameter takes the integer part of its number.
  ReportCapture cap;
  configure({"Beeler", {{"Initial conditions", "-84 0 0 1 0 1 0 1 0"}, {"gNa", " 1e5 "}}, {}});
  configure({"Beeler", {{"Initial conditions", "1e5 55.5 0 1 0 1 0 1 0"}, {"eNa", "-1e5"}}, {}});
  configure({"LuoRudy", {{"Initial conditions", luoRudy}}, {}});
  configure({"FK", {{"Initial conditions", "0 1 1"}}, {}});
  configure({"FitzHugh", {{"Initial conditions", "-50 0"}}, {}});
  // blanks of every kind between and around the states, exponents, signs, a leading point
  configure({"FitzHugh", {{"Initial conditions", " \t-5e1\t\t+.0 "}}, {}});
  Configured<FitzHugh> f({{"Peak value", "41.9"}, {"Threshold value", "-1e3"}});
  EXPECT_EQ(f.model.Vpeak, 41.0);
  EXPECT_EQ(f.model.Vthreshold, -1000.0);
  EXPECT_TRUE(cap.empty()) << cap.last().text;
}

// A cell step that cannot go on (here the cubic term overflows within the stages of one step)
// ends the run with one report instead of one error at every node of every step.
TEST(CellModelBase, AFailedCellStepEndsTheRunOnce) {
  Configured<Cubic> c({{"A value", "1e5"}});
  Ptv0ddouble y(1);
  y(1) = 1e5;
  ReportCapture cap;
  EXPECT_THROW(c.model.forward(y, 0, 0.1), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "ODE::timeLoopA");
  EXPECT_EQ(cap.last().text, "the error estimate is not a finite number even at the minimum step "
                             "1e-13;\nthe integration stops at t=0; the run is stopped");
}
