/*
 * Fills the 31 by 31 Jacobian of the cell model and solves linear systems with its triangular
 * factors, visiting only the elements that can be non-zero. setConstantJacobianElms writes the
 * elements that depend on parameters alone, and recomputeJacobian the ones that change with the
 * state. Neither clears the matrix, so it must start as zeros and keep the constant elements
 * between calls. forwBackLU then takes a factored matrix and follows the column lists below, which
 * include the places that elimination fills in. Matrix indices count from 1: J(i, k) is the
 * derivative of equation i by state k.
 */
#include "cellmodel/Winslow_opt.h"

#include <cmath>

#include "bt/Os.h"
#include "cellmodel/RateForms.h"
#include "ode/ODEsolver.h"

namespace {

// The columns of one row of a triangular factor that may hold a non-zero, ended by 0.
using Cols = int[24];

// Below the diagonal of L, row by row (index 0 unused).
const Cols lowerCols[32] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {4, 5, 6, 7},                                                            // 8
    {},                                                                      // 9
    {9},                                                                     // 10
    {10},                                                                    // 11
    {},                                                                      // 12
    {12},                                                                    // 13
    {13},                                                                    // 14
    {13, 14},                                                                // 15
    {},                                                                      // 16
    {16},                                                                    // 17
    {17},                                                                    // 18
    {18},                                                                    // 19
    {19},                                                                    // 20
    {16, 17, 18, 19, 20},                                                    // 21
    {17, 18, 19, 20, 21},                                                    // 22
    {18, 19, 20, 21, 22},                                                    // 23
    {19, 20, 21, 22, 23},                                                    // 24
    {20, 21, 22, 23, 24},                                                    // 25
    {20, 21, 22, 23, 24, 25},                                                // 26
    {},                                                                      // 27
    {9, 10, 11, 13, 14, 15},                                                 // 28
    {9, 10, 11, 13, 14, 15, 28},                                             // 29
    {9, 10, 11, 13, 14, 15, 26, 27, 28, 29},                                 // 30
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 26, 27, 28, 29, 30}, // 31
};

// Above the diagonal of U, row by row.
const Cols upperCols[32] = {
    {},
    {31},                             // 1
    {31},                             // 2
    {31},                             // 3
    {31},                             // 4
    {31},                             // 5
    {31},                             // 6
    {31},                             // 7
    {26, 27, 31},                     // 8
    {10, 28, 29, 30, 31},             // 9
    {11, 28, 29, 30, 31},             // 10
    {13, 14, 28, 29, 30, 31},         // 11
    {13, 30},                         // 12
    {14, 15, 30},                     // 13
    {15, 30},                         // 14
    {30},                             // 15
    {17, 21, 30, 31},                 // 16
    {18, 21, 22, 30, 31},             // 17
    {19, 21, 22, 23, 30, 31},         // 18
    {20, 21, 22, 23, 24, 30, 31},     // 19
    {21, 22, 23, 24, 25, 26, 30, 31}, // 20
    {22, 23, 24, 25, 26, 30, 31},     // 21
    {23, 24, 25, 26, 30, 31},         // 22
    {24, 25, 26, 30, 31},             // 23
    {25, 26, 30, 31},                 // 24
    {26, 30, 31},                     // 25
    {30, 31},                         // 26
    {31},                             // 27
    {29, 30, 31},                     // 28
    {30, 31},                         // 29
    {31},                             // 30
    {},                               // 31
};

} // namespace

Winslow_opt::~Winslow_opt() {
  s_o << "total number of iterations = " << (getSolver().ok() ? getSolver()->getWork() : 0) << "\n";
}

// recomputeJacobian leaves these elements alone, so one call serves until a rate constant changes
// or the matrix is overwritten, for instance by factoring it in place.
void Winslow_opt::setConstantJacobianElms(Mat_double& J) {
  J(12, 13) = kAm;
  J(13, 14) = kBm;
  J(13, 15) = kCm;
  J(14, 14) = -kBm;
  J(15, 13) = kCp;
  J(15, 15) = -kCm;
  J(16, 21) = omega;
  J(17, 22) = omega / bL;
  J(18, 23) = omega / (bL * bL);
  J(19, 24) = omega / (bL * bL * bL);
  J(20, 25) = omega / (bL * bL * bL * bL);
  J(26, 20) = fL;
  J(26, 26) = -gL;
}

// Columns 30 and 31 (CaSS and V) come from difference quotients, since those states enter many
// terms nonlinearly; the other columns are written as formulas. This costs three evaluations of
// the model per call.
void Winslow_opt::recomputeJacobian(Mat_double& J, const DynamicState& s) {
  Vec_double &fV = work[0], &fCa = work[1], &f0 = work[2];
  workJ = s;
  workJ.y(31) += delta;
  evalStateDot(fV, workJ);
  // Start again from s, so that only CaSS is shifted and the earlier shift of V is gone.
  workJ = s;
  workJ.y(30) += delta;
  evalStateDot(fCa, workJ);
  // This evaluation must stay last: the formulas below read currents, rates and fluxes from the
  // members, which would otherwise belong to a shifted state.
  evalStateDot(f0, s); // leaves the working members at s
  for (int i = 1; i <= 31; ++i) {
    J(i, 31) = (fV(i) - f0(i)) * invDelta;
    J(i, 30) = (fCa(i) - f0(i)) * invDelta;
  }

  // Gates: the diagonal.
  J(1, 1) = -(am + bm);
  // A gate obeys (1 - h) * ah - h * bh, whose derivative by h is -(ah + bh).
  J(2, 2) = -(ah + bh);
  J(3, 3) = -(aj + bj);
  J(4, 4) = -1 / tauxKr;
  J(5, 5) = -1 / tauxKs;
  J(6, 6) = -(axto1 + bxto1);
  J(7, 7) = -(ayto1 + byto1);
  J(27, 27) = -1 / tauyCa;

  // Potassium: the currents' derivatives by Ki (K1inf held fixed), xKr, xKs, xto1, yto1, O, yCa.
  const double AF = Acap * Cm / (Vmyo * 1000 * F);
  // ICaK is O * yCa * cK * ghkK, so its derivatives by O, yCa and Ki need only this value and
  // dghkK.
  const double ghkK = cellrate::ghk(phi, 1, Ki, Ko);
  // d/dKi of the GHK form: phi e^phi / (e^phi - 1), 1 at phi = 0.
  const double dghkK = std::fabs(phi) < 1e-9 ? 1 + phi / 2 : phi / (1 - std::exp(-phi));
  const double cK = (PKprime / Cm) * 1000 * F;
  // Ki acts through the reversal potentials: EK = RTF * log(Ko / Ki), so V - EK grows by RTF / Ki
  // per unit of Ki. For EKs the sodium share joins Ki in the denominator.
  const double dIdKi = GKr * KrScale * RKr * xKr * RTF / Ki +
                       GKs * xKs * xKs * RTF / (Ki + 0.01833 * Nai) +
                       Gto1 * xto1 * yto1 * RTF / Ki + GK1 * K1inf * Ko / (Ko + KmK1) * RTF / Ki +
                       GKp * K_p(V) * RTF / Ki + O * yCa * cK * dghkK;
  const double dIdxKr = GKr * KrScale * RKr * (V - EK);
  const double dIdxKs = 2 * GKs * xKs * (V - EKs);
  const double dIdxto1 = Gto1 * yto1 * (V - EK);
  const double dIdyto1 = Gto1 * xto1 * (V - EK);
  const double dICaKdO = yCa * cK * ghkK, dICaKdyCa = O * cK * ghkK;
  // The same current derivatives return in row 31 without AF, because the potential takes the
  // currents unscaled.
  J(8, 4) = -AF * dIdxKr;
  J(8, 5) = -AF * dIdxKs;
  J(8, 6) = -AF * dIdxto1;
  J(8, 7) = -AF * dIdyto1;
  J(8, 8) = -AF * dIdKi;
  J(8, 26) = -AF * dICaKdO;
  J(8, 27) = -AF * dICaKdyCa;

  // Calcium of the myoplasm.
  const double den = 1 + fb + rb;
  const double dfb = Nfb * std::pow(Cai / Kfb, Nfb - 1) / Kfb;
  const double drb = Nrb * std::pow(CaNSR / Krb, Nrb - 1) / Krb;
  // Quotient rule on Jup: fb stands in both numerator and denominator, which leaves vmaxf * (1 +
  // rb) + vmaxr * rb over den squared. The derivative by rb follows in the same way with a
  // negative sign.
  const double dJupdCai = KSR * (vmaxf * (1 + rb) + vmaxr * rb) / (den * den) * dfb;
  const double dJupdNSR = -KSR * (vmaxr * (1 + fb) + vmaxf * fb) / (den * den) * drb;
  const double eEta1 = std::exp((eta - 1) * phi);
  const double dINaCa = -kNaCa * 5000 / (KmNa * KmNa * KmNa + Nao * Nao * Nao) / (KmCa + Cao) /
                        (1 + ksat * eEta1) * eEta1 * Nao * Nao * Nao;
  const double dIpCa = IpCaMax * KmpCa / ((KmpCa + Cai) * (KmpCa + Cai));
  const double dICab = GCab * RTF * 0.5 / Cai;
  // Must stay the same expression as the bracket in dy[8] of evalStateDot, because the product
  // rule for J(9, 9) multiplies it by the slope of betaI.
  const double bracket =
      Jxfer - Jup - (HTRPNtot * dHTRPN + LTRPNtot * dLTRPN) - (ICab - 2 * INaCa + IpCa) * AF / 2;
  // betaI still holds the value at s, so one more call of beta_i gives the slope.
  const double dBetaI = (beta_i(Cai + delta) - betaI) / delta;
  J(9, 9) = dBetaI * bracket +
            betaI * (-1 / tauXfer - dJupdCai -
                     (HTRPNtot * khtrpnP * (1 - HTRPNCa) + LTRPNtot * kltrpnP * (1 - LTRPNCa)) -
                     (dICab - 2 * dINaCa + dIpCa) * AF / 2);
  J(9, 10) = -betaI * dJupdNSR;
  // Positive although troponin takes calcium up: the more sites are already filled, the slower the
  // uptake and the more calcium remains free.
  J(9, 28) = betaI * LTRPNtot * (kltrpnP * Cai + kltrpnM);
  J(9, 29) = betaI * HTRPNtot * (khtrpnP * Cai + khtrpnM);
  // Replaces the difference quotient the loop above put here, so it has to come after that loop.
  J(9, 30) = betaI / tauXfer;

  // The SR.
  J(10, 10) = dJupdNSR * Vmyo / VNSR - VJSR / (VNSR * tauTr);
  J(10, 11) = VJSR / (VNSR * tauTr);
  const double dBetaJSR = (beta_JSR(CaJSR + delta) - betaJSR) / delta;
  J(11, 10) = betaJSR / tauTr;
  // Product rule again: the slope of the buffer factor times the net flux, plus the factor times
  // the slope of the flux.
  J(11, 11) = dBetaJSR * (Jtr - Jrel) + betaJSR * (-1 / tauTr - vRyR * (PO1 + PO2));
  J(11, 13) = -betaJSR * vRyR * (CaJSR - CaSS);
  // Both open states carry the same release flux, so their columns are equal, here and in row 30.
  J(11, 14) = J(11, 13);

  // The ryanodine receptor.
  const double ss = 1000 * CaSS;
  // The same powers of micromolar calcium as in evalStateDot; a change of exponent there must be
  // made here too.
  const double ss3 = ss * ss * ss, ss4 = ss3 * ss;
  J(12, 12) = -kAp * ss4;
  J(13, 12) = kAp * ss4;
  J(13, 13) = -kAm - kBp * ss3 - kCp;
  J(14, 13) = kBp * ss3;

  // The L-type channel.
  const double a = aL, a2 = a * a, a3 = a2 * a, a4 = a3 * a;
  const double b = bL, b2 = b * b, b3 = b2 * b, b4 = b3 * b;
  const double g = gammaL, al = alpha, be = beta, ap = alphaP, bp = betaP, w = omega;
  // States 16 to 20 are C[0] to C[4] and 21 to 25 are CCa[0] to CCa[4]. Each element is the
  // coefficient of that state in the matching line of evalStateDot, for example J(17, 18) = 2 * be
  // from the term 2 * be * C[2] in dy[16].
  J(16, 16) = -(4 * al + g);
  J(16, 17) = be;
  J(17, 16) = 4 * al;
  J(17, 17) = -(be + 3 * al + a * g);
  J(17, 18) = 2 * be;
  J(18, 17) = 3 * al;
  J(18, 18) = -(2 * be + 2 * al + a2 * g);
  J(18, 19) = 3 * be;
  J(19, 18) = 2 * al;
  J(19, 19) = -(3 * be + al + a3 * g);
  J(19, 20) = 4 * be;
  J(20, 19) = al;
  J(20, 20) = -(4 * be + fL + a4 * g);
  J(20, 26) = gL;
  J(21, 16) = g;
  J(21, 21) = -(4 * ap + w);
  J(21, 22) = bp;
  J(22, 17) = a * g;
  J(22, 21) = 4 * ap;
  J(22, 22) = -(bp + 3 * ap + w / b);
  J(22, 23) = 2 * bp;
  J(23, 18) = a2 * g;
  J(23, 22) = 3 * ap;
  J(23, 23) = -(2 * bp + 2 * ap + w / b2);
  J(23, 24) = 3 * bp;
  J(24, 19) = a3 * g;
  J(24, 23) = 2 * ap;
  J(24, 24) = -(3 * bp + ap + w / b3);
  J(24, 25) = 4 * bp;
  J(25, 20) = a4 * g;
  J(25, 24) = ap;
  J(25, 25) = -(4 * bp + w / b4);

  // Troponin.
  J(28, 9) = kltrpnP * (1 - LTRPNCa);
  // Calcium binding and unbinding both shrink as the bound fraction grows toward its balance, so
  // the diagonal is the negative sum of the two rates.
  J(28, 28) = -kltrpnP * Cai - kltrpnM;
  J(29, 9) = khtrpnP * (1 - HTRPNCa);
  J(29, 29) = -khtrpnP * Cai - khtrpnM;

  // The subspace.
  const double caF = Acap * Cm / (2 * VSS * 1000 * F);
  // Calcium reaches the subspace equation only through Jxfer, which enters with a minus sign and
  // itself contains -Cai, hence the positive value.
  J(30, 9) = betaSS * Vmyo / (VSS * tauXfer);
  J(30, 11) = betaSS * vRyR * (PO1 + PO2) * VJSR / VSS;
  J(30, 13) = betaSS * vRyR * (CaJSR - CaSS) * VJSR / VSS;
  J(30, 14) = J(30, 13);
  // ICa is ICamax * yCa * O, so its derivative by one factor is the product of the other two.
  J(30, 26) = -betaSS * ICamax * yCa * caF;
  J(30, 27) = -betaSS * ICamax * O * caF;

  // The potential.
  const double dNa = GNa * (V - ENa);
  // INa holds m cubed, hence 3 * m * m here; columns 2 and 3 just drop h or j.
  J(31, 1) = -dNa * 3 * m * m * h * j;
  J(31, 2) = -dNa * m * m * m * j;
  J(31, 3) = -dNa * m * m * m * h;
  J(31, 4) = -dIdxKr;
  J(31, 5) = -dIdxKs;
  J(31, 6) = -dIdxto1;
  J(31, 7) = -dIdyto1;
  J(31, 8) = -dIdKi;
  J(31, 9) = -(dINaCa + dIpCa + dICab);
  // O opens the channel for calcium and potassium alike, so both currents contribute.
  J(31, 26) = -(ICamax * yCa + dICaKdO);
  J(31, 27) = -(ICamax * O + dICaKdyCa);
}

// Solves L z = b and then U x = z, where one matrix holds both factors and the diagonal of L is an
// unstored 1. No permutation is applied, so the factoring must not exchange rows. A new Jacobian
// element needs its column in the lists, with all it fills in: row 28 starts with column 9 alone,
// but eliminating it brings in 10, then 11, 13, 14 and 15.
void Winslow_opt::forwBackLU(Mat_double& LU, Vec_double& x, const Vec_double& b) {
  // work[0] to work[2] belong to recomputeJacobian, so the intermediate vector has its own slot.
  Vec_double& z = work[3];
  for (int i = 1; i <= 31; ++i) {
    double s = b(i);
    // Shifted back by one so that Li[k] is column k counted from 1; this relies on a row being
    // contiguous in memory.
    const double* Li = &LU(i, 1) - 1;
    for (const int* k = lowerCols[i]; *k != 0; ++k)
      s -= Li[*k] * z(*k);
    z(i) = s;
  }
  // b is not read from here on, so x may be the same vector as b.
  if (x.size() != 31)
    x.redim(31);
  for (int i = 31; i >= 1; --i) {
    double s = z(i);
    const double* Ui = &LU(i, 1) - 1;
    for (const int* k = upperCols[i]; *k != 0; ++k)
      s -= Ui[*k] * x(*k);
    // The rows run from 31 down, so each x(k) used above is already known. The diagonal element
    // must not be zero, as no pivot is tested.
    x(i) = s / Ui[i];
  }
}
