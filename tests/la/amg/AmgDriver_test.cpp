// The multigrid routine's interface: control digits, the order of the driver's checks, output
// units, start values, the input check's repair of the storage, the space table of a too short
// array, and the coarse operators as products of the stored interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "AmgTestUtil.h"
#include "la/amg/AmgModule.h"

using namespace amgtest;
using qv::amg::state;

namespace {

TEST(AmgDigits, ControlWordsDecomposeIntoSlots) {
  struct Case {
    int value, slots, ndigit;
    std::vector<int> expect;
  };
  const Case cases[] = {{1, 2, 1, {1, 0}},
                        {12, 2, 2, {1, 2}},
                        {12345, 2, 5, {1, 2345}},
                        {10606, 4, 5, {1, 0, 6, 6}},
                        {11213, 4, 5, {1, 1, 2, 13}},
                        {1131, 9, 4, {1, 1, 3, 1, 0}},
                        {27, 2, 2, {2, 7}},
                        {110, 2, 3, {1, 10}},
                        {10110, 4, 5, {1, 0, 1, 10}},
                        {20110, 4, 5, {2, 0, 1, 10}},
                        {135, 3, 3, {1, 3, 5}},
                        {9, 3, 1, {9, 0, 0}},
                        {85, 2, 2, {8, 5}},
                        {100, 2, 3, {1, 0}}};
  for (const Case& c : cases) {
    int iarr[26];
    std::fill(iarr, iarr + 26, -7);
    EXPECT_EQ(qv::amg::idec_(c.value, c.slots, iarr), c.ndigit) << c.value;
    for (std::size_t i = 0; i < c.expect.size(); ++i)
      EXPECT_EQ(iarr[i + 1], c.expect[i]) << c.value << " slot " << i + 1;
  }
}

// The checks of the driver come in a fixed order; the first failing one decides.
TEST(AmgDriver, ChecksComeInOrder) {
  qvtest::ScratchDir dir("qvamg");
  struct Case {
    int levelx, ndigExtra, iswtch, code;
    const char* message;
  };
  const Case cases[] = {
      {-1, -100, 7, 18, " *** ERROR IN AMG1R5: ILLEGAL PARAMETER LEVELX ***\n"},
      {25, -100, 7, 6, " *** ERROR IN AMG1R5: NDIG TOO SMALL ***\n"},
      {25, 0, 7, 17, " *** ERROR IN AMG1R5: ILLEGAL PARAMETER ISWTCH ***\n"},
      {25, 0, -1, 17, " *** ERROR IN AMG1R5: ILLEGAL PARAMETER ISWTCH ***\n"},
      {25, 0, 5, 17, " *** ERROR IN AMG1R5: ILLEGAL PARAMETER ISWTCH ***\n"},
  };
  for (const Case& c : cases) {
    Problem p = poisson(4, 2);
    p.load(std::vector<double>(16, 1.0));
    p.ndig = c.ndigExtra < 0 ? p.n + 2 : p.ndig;
    Controls k;
    k.levelx = c.levelx;
    k.iswtch = c.iswtch;
    k.iunits = 11213; // results on unit 12, messages on unit 13
    EXPECT_EQ(run(p, k), c.code);
    EXPECT_EQ(unitText(13), c.message);
    EXPECT_EQ(unitText(12), "");
    // Nothing ran: the input matrix is as it was.
    EXPECT_TRUE(std::equal(p.a0.begin(), p.a0.end(), p.a.begin()));
  }
}

TEST(AmgDriver, ResultsAndMessagesGoToTheirUnits) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(6, 2);
  p.load(std::vector<double>(36, 1.0));
  Controls k;
  k.iverb = 11; // kout 1: convergence block only
  k.iunits = 11213;
  EXPECT_EQ(run(p, k), 0);
  const std::string results = unitText(12), messages = unitText(13);
  EXPECT_NE(results.find(" CONVERGENCE FACTOR PER CYCLE       ="), std::string::npos) << results;
  EXPECT_EQ(results.find("CHECK"), std::string::npos);
  EXPECT_EQ(messages.find(" CHECK: A PROBABLY SYMMETRIC\n"), 0u) << messages;
  EXPECT_EQ(messages.find("CONVERGENCE"), std::string::npos);
  // IVERB 1 has a zero second digit: nothing printed on the result unit.
  p.load(std::vector<double>(36, 1.0));
  k.iverb = 1;
  EXPECT_EQ(run(p, k), 0);
  EXPECT_EQ(unitText(12), "");
  unitText(13);
}

TEST(AmgStart, RandomValuesFollowTheSeed) {
  double s = 0.72815;
  EXPECT_NEAR(qv::amg::random_(s), 0.124526, 5e-7);
  EXPECT_NEAR(qv::amg::random_(s), 0.261117, 5e-7);
  EXPECT_NEAR(qv::amg::random_(s), 0.837918, 5e-7);

  qvtest::ScratchDir dir("qvamg");
  struct Case {
    int istart, matrix;
    double seed; // < 0: constant -seed
  };
  const Case cases[] = {{13, 12, 0.72815}, {0, 12, 0.72815}, {135, 12, 0.5},
                        {11, 12, -0.0},    {12, 12, -1.0},   {13, 11, 0.72815}};
  for (const Case& c : cases) {
    Problem p = poisson(3, 2);
    p.ndig = 200; // the bucket lists of a tiny lattice need more than the usual share
    p.load(std::vector<double>(9, 0.0));
    std::fill(p.u.begin(), p.u.end(), 5.0);
    Controls k;
    k.istart = c.istart;
    k.matrix = c.matrix;
    k.ncyc = 1010; // no cycles: U holds the start value
    k.iunits = 11212;
    EXPECT_LE(run(p, k), 0);
    unitText(12);
    double t = c.seed;
    for (int i = 0; i < p.n; ++i) {
      const double want = c.seed >= 0 ? qv::amg::random_(t) : -c.seed;
      if (i == p.n - 1 && c.matrix == 11 && c.istart != 11)
        EXPECT_EQ(p.u[std::size_t(i)], 0.0);
      else
        EXPECT_DOUBLE_EQ(p.u[std::size_t(i)], want) << c.istart << " " << i;
    }
  }
}

// A matrix given by its upper triangle is completed with zero entries of the lower one.
TEST(AmgCheck, UpperTriangleIsSymmetrised) {
  qvtest::ScratchDir dir("qvamg");
  const int n = 6;
  std::vector<std::vector<std::pair<int, double>>> rows(n);
  for (int i = 1; i <= n; ++i) {
    rows[std::size_t(i - 1)].push_back({i, 2.0});
    if (i < n)
      rows[std::size_t(i - 1)].push_back({i + 1, -1.0});
  }
  for (int matrix : {22, 12}) {
    Problem p = fromRows(rows);
    p.size(2);
    p.load(std::vector<double>(n, 1.0));
    Controls k;
    k.matrix = matrix;
    k.levelx = 1;
    k.ncyc = 1010;
    k.iverb = 10;
    const int code = run(p, k);
    const std::string msg = unitText(12);
    if (matrix == 22) {
      EXPECT_EQ(code, 0);
      EXPECT_NE(msg.find(" CHECK: STORAGE OF A HAS BEEN SYMMETRIZED BY INTRODUCING     5 ZEROES\n"),
                std::string::npos)
          << msg;
    } else {
      EXPECT_EQ(code, -11);
      EXPECT_NE(msg.find(" *** WARNG IN CHECK:    5 A-ENTRIES MISSING ***\n"
                         "     MISSING TRANSPOSE CONNECTIONS WILL BE FILLED IN\n"),
                std::string::npos)
          << msg;
    }
    EXPECT_NE(msg.find(" CHECK: A PROBABLY NOT SYMMETRIC. MEASURE:"), std::string::npos);
    // Row i now holds (i,i) first, its upper entry, and a zero entry (i,i-1).
    EXPECT_EQ(p.ia[std::size_t(n)], 3 * n - 1);
    for (int i = 1; i <= n; ++i) {
      const int s = p.ia[std::size_t(i - 1)], e = p.ia[std::size_t(i)];
      EXPECT_EQ(p.ja[std::size_t(s - 1)], i);
      EXPECT_EQ(e - s, i == 1 || i == n ? 2 : 3);
      for (int q = s + 1; q < e; ++q) {
        const int c = p.ja[std::size_t(q - 1)];
        EXPECT_TRUE(c == i + 1 || c == i - 1);
        EXPECT_EQ(p.a[std::size_t(q - 1)], c == i + 1 ? -1.0 : 0.0);
      }
    }
  }
}

// Rows of level k from the routine's arrays, as a dense array over the level's points.
using Dense = std::vector<std::vector<double>>;
Dense levelMatrix(const Problem& p, int k) {
  const auto& st = state();
  const int lo = st.imin[k], hi = st.imax[k], n = hi - lo + 1;
  Dense d(std::size_t(n), std::vector<double>(std::size_t(n), 0.0));
  const int re = p.ig[std::size_t(st.iminw[k] - 1)];
  for (int i = lo; i <= hi; ++i) {
    const int e = i < hi ? p.ia[std::size_t(i)] : re;
    for (int q = p.ia[std::size_t(i - 1)]; q < e; ++q)
      d[std::size_t(i - lo)][std::size_t(p.ja[std::size_t(q - 1)] - lo)] += p.a[std::size_t(q - 1)];
  }
  return d;
}

// The interpolation from level k+1 to level k: identity at the coarse points' fine origins, the
// stored weights at the fine points with interpolation.
Dense interpolation(const Problem& p, int k) {
  const auto& st = state();
  const int lo = st.imin[k], clo = st.imin[k + 1], chi = st.imax[k + 1];
  const int icgst = p.n + 3, ndicg = (p.ndig - p.n - 2) / 2;
  auto ifine = [&](int i) { return p.ig[std::size_t(icgst + ndicg - 1 + i - 1)]; };
  Dense P(std::size_t(st.imax[k] - lo + 1), std::vector<double>(std::size_t(chi - clo + 1), 0.0));
  for (int c = clo; c <= chi; ++c)
    P[std::size_t(ifine(c) - lo)][std::size_t(c - clo)] = 1.0;
  for (int b = st.iminw[k]; b <= st.imaxw[k]; ++b) {
    const int e = b < st.imaxw[k] ? p.ig[std::size_t(b)] : p.ia[std::size_t(clo - 1)];
    for (int q = p.ig[std::size_t(b - 1)]; q < e; ++q)
      P[std::size_t(ifine(b) - lo)][std::size_t(p.ja[std::size_t(q - 1)] - clo)] +=
          p.a[std::size_t(q - 1)];
  }
  return P;
}

TEST(AmgSetup, CoarseOperatorIsGalerkinProduct) {
  qvtest::ScratchDir dir("qvamg");
  for (int which = 0; which < 3; ++which) {
    Problem p = which == 0 ? poisson(12, 2) : which == 1 ? bilinear(11) : poisson(6, 3);
    p.load(std::vector<double>(std::size_t(p.n), 1.0));
    Controls k;
    k.ncyc = 1010;
    k.ntrunc = which == 1 ? 1 : 0;
    ASSERT_EQ(run(p, k), 0);
    unitText(12);
    const int levels = state().levels;
    ASSERT_GE(levels, 3);
    for (int l = 1; l < levels; ++l) {
      const Dense A = levelMatrix(p, l), P = interpolation(p, l), Ac = levelMatrix(p, l + 1);
      const std::size_t nf = A.size(), nc = Ac.size();
      double scale = 0.0, diff = 0.0;
      for (std::size_t i = 0; i < nc; ++i)
        for (std::size_t j = 0; j < nc; ++j) {
          double s = 0.0;
          for (std::size_t r = 0; r < nf; ++r) {
            if (P[r][i] == 0.0)
              continue;
            for (std::size_t c = 0; c < nf; ++c)
              s += P[r][i] * A[r][c] * P[c][j];
          }
          scale = std::max(scale, std::fabs(s));
          diff = std::max(diff, std::fabs(s - Ac[i][j]));
        }
      EXPECT_LE(diff, 1e-12 * scale) << "problem " << which << " level " << l;
    }
  }
}

int figure(const std::string& table, const char* name) {
  const std::size_t at = table.find(name);
  if (at == std::string::npos)
    return -1;
  std::istringstream is(table.substr(at + std::string(name).size()));
  int v = -1;
  is >> v;
  return v;
}

// An A too short for the fourth level: the setup goes on measuring, prints the space table and
// returns code 1; a second call with the printed lengths succeeds.
TEST(AmgSetup, ShortArrayPrintsSpaceTableAndRerunSucceeds) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(30, 2);
  const std::vector<double> f0(std::size_t(p.n), 1.0);
  p.load(f0);
  Controls k;
  ASSERT_EQ(run(p, k), 0);
  unitText(12);
  ASSERT_GE(state().levels, 5);
  const int level3End = p.ig[std::size_t(state().iminw[3] - 1)];
  const int mda = state().mda;

  Problem q = poisson(30, 2);
  q.nda = q.ndja = level3End + 10;
  q.load(f0);
  EXPECT_EQ(run(q, k), 1);
  const std::string msg = unitText(12);
  EXPECT_NE(msg.find(" *** ERROR IN RWSRT: NDA TOO SMALL ***\n"), std::string::npos) << msg;
  EXPECT_NE(msg.find("\n **************** SPACE REQUIREMENTS ****************\n"),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("       AMOUNT ISN'T PREDICTABLE.                    \n"), std::string::npos);
  const int need[6] = {figure(msg, "\n    A "), figure(msg, "\n    JA"), figure(msg, "\n    IA"),
                       figure(msg, "\n    U "), figure(msg, "\n    F "), figure(msg, "\n    IG")};
  EXPECT_EQ(need[0], mda);
  Problem r = poisson(30, 2);
  r.nda = need[0];
  r.ndja = need[1];
  r.ndia = need[2];
  r.ndu = need[3];
  r.ndf = need[4];
  r.ndig = need[5];
  r.load(f0);
  EXPECT_LE(run(r, k), 0);
  const std::string out = unitText(12);
  EXPECT_EQ(out.find("SPACE REQUIREMENTS ****************"), std::string::npos) << out;
  EXPECT_LT(r.residual(f0), 1e-6 * std::sqrt(double(r.n)));
}

} // namespace

namespace {

// The statistics as printed: convergence block, space requirements and complexities (the work
// count between them holds CPU times and is left out).
TEST(AmgStatistics, PrintedBlocks) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(10, 2);
  p.load(std::vector<double>(std::size_t(p.n), 1.0));
  Controls k;
  k.iverb = 12;
  k.ncyc = 10104;
  k.iunits = 11213;
  EXPECT_EQ(run(p, k), 0);
  unitText(13);
  const std::string out = unitText(12);
  const std::size_t work = out.find("\n\n ************** WORK COUNT");
  const std::size_t space = out.find("\n\n ********* SPACE REQUIREMENTS");
  ASSERT_NE(work, std::string::npos);
  ASSERT_NE(space, std::string::npos);
  const std::string shown = out.substr(0, work) + out.substr(space);
  const std::string want = qvtest::fixture("la/amg/data", "poisson10_statistics.txt");
  EXPECT_EQ(shown, want) << shown;
  // The work count: a header, eight lines of setup and per-cycle times, the sums.
  const std::string wc = out.substr(work, space - work);
  EXPECT_NE(wc.find("\n   PREP       SEC       SOL      SEC/CYCLE\n"
                    " -----------------------------------------\n"
                    " 1 RWSRT   "),
            std::string::npos)
      << wc;
  EXPECT_NE(wc.find("   18 ------   "), std::string::npos);
  EXPECT_NE(wc.find("\n   SUM     "), std::string::npos);
}

// Edge cases of the setup: one level only, no strong couplings, zero pairs, a U too short for
// the setup's own work.
TEST(AmgSetup, EdgeCases) {
  qvtest::ScratchDir dir("qvamg");
  {
    Problem p = poisson(10, 2);
    p.load(std::vector<double>(std::size_t(p.n), 1.0));
    Controls k;
    k.levelx = 1;
    k.iswtch = 0; // as 4
    EXPECT_EQ(run(p, k), 0);
    const std::string out = unitText(12);
    EXPECT_EQ(state().levels, 1);
    EXPECT_EQ(out.find("INTERPOLATION"), std::string::npos) << out;
  }
  // Rows whose diagonal outweighs twice the off-diagonal sum have no strong couplings with
  // ECG1 = 0.5: nothing to coarsen.
  for (double ecg1 : {0.5, 0.0}) {
    std::vector<std::vector<std::pair<int, double>>> rows(64);
    for (int i = 1; i <= 64; ++i) {
      rows[std::size_t(i - 1)].push_back({i, 10.0});
      if (i > 1)
        rows[std::size_t(i - 1)].push_back({i - 1, -1.0});
      if (i < 64)
        rows[std::size_t(i - 1)].push_back({i + 1, -1.0});
    }
    Problem p = fromRows(rows);
    p.size(2);
    p.load(std::vector<double>(64, 1.0));
    Controls k;
    k.ecg1 = ecg1;
    EXPECT_EQ(run(p, k), 0);
    unitText(12);
    if (ecg1 != 0.0)
      EXPECT_EQ(state().levels, 1);
    else
      EXPECT_GT(state().levels, 1);
    EXPECT_LT(p.residual(std::vector<double>(64, 1.0)), 1e-8);
  }
  // A stored zero pair (2,5), (5,2) is removed; the zero (3,4) with a non-zero partner stays.
  {
    std::vector<std::vector<std::pair<int, double>>> rows(6);
    for (int i = 1; i <= 6; ++i)
      rows[std::size_t(i - 1)].push_back({i, 4.0});
    auto pair = [&](int i, int j, double vij, double vji) {
      rows[std::size_t(i - 1)].push_back({j, vij});
      rows[std::size_t(j - 1)].push_back({i, vji});
    };
    pair(1, 2, -1.0, -1.0);
    pair(2, 5, 0.0, 0.0);
    pair(3, 4, 0.0, -1.0);
    Problem p = fromRows(rows);
    p.size(2);
    p.load(std::vector<double>(6, 1.0));
    Controls k;
    k.levelx = 1;
    k.matrix = 22; // (3,4) and (4,3) differ
    k.ntrunc = 1;  // removal on level 1 happens all the same
    EXPECT_EQ(run(p, k), 0);
    unitText(12);
    auto row = [&](int i) {
      std::vector<int> c;
      for (int q = p.ia[std::size_t(i - 1)]; q < p.ia[std::size_t(i)]; ++q)
        c.push_back(p.ja[std::size_t(q - 1)]);
      return c;
    };
    EXPECT_EQ(row(2), (std::vector<int>{2, 1}));
    EXPECT_EQ(row(5), (std::vector<int>{5}));
    EXPECT_EQ(row(3), (std::vector<int>{3, 4}));
    EXPECT_EQ(row(4), (std::vector<int>{4, 3}));
  }
  // U long enough for the points of all levels is still too short for the setup's figures:
  // the space table and code 4, no cycles.
  {
    Problem p = poisson(30, 2);
    p.ndu = p.n + p.n / 2 + 5;
    p.load(std::vector<double>(std::size_t(p.n), 1.0));
    Controls k;
    EXPECT_EQ(run(p, k), 4);
    const std::string out = unitText(12);
    EXPECT_NE(out.find(" **************** SPACE REQUIREMENTS ****************"), std::string::npos);
    EXPECT_EQ(out.find("CONVERGENCE"), std::string::npos);
  }
}

} // namespace
