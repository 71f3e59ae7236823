/*
 * Supplies the coefficients of the pair and evaluates the solution between the ends of the last
 * step, from the step's start state and the stages the step left behind; interpolate is therefore
 * usable only after a step and before the stages are overwritten.
 */
#include "ode/RungeKuttaDP45.h"

const RungeKuttaTableau RungeKuttaDP45::tableau = {
    6,
    5,
    {0, 1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1},
    {{0},
     {1.0 / 5},
     {3.0 / 40, 9.0 / 40},
     {44.0 / 45, -56.0 / 15, 32.0 / 9},
     {19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
     {9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656}},
    {35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84},
    true,
    {71.0 / 57600, 0, -71.0 / 16695, 71.0 / 1920, -17253.0 / 339200, 22.0 / 525, -1.0 / 40}};

void RungeKuttaDP45::interpolate(double theta, DynamicState& out, bool evalDot) {
  if (!interpolateAtEnds(theta, out)) {
    const int n = placeInsideStep(theta, out);
    const double t = theta;
    // At t = 1 these polynomials equal the tableau's weights (b1 = 35/384, b6 = 11/84), so the
    // curve joins the step's end value. Stage two has weight 0 and no polynomial.
    const double b1 = t * (1 + t * (-1337.0 / 480 + t * (1039.0 / 360 - 1163.0 / 1152 * t)));
    const double b3 =
        (100.0 / 3) * t * t * (1054.0 / 9275 - 4682.0 / 27825 * t + 379.0 / 5565 * t * t);
    const double b4 = -(5.0 / 2) * t * t * (27.0 / 40 - 9.0 / 5 * t + 83.0 / 96 * t * t);
    const double b5 = (18225.0 / 848) * t * t * (-3.0 / 250 + 22.0 / 375 * t - 37.0 / 600 * t * t);
    const double b6 = -(22.0 / 7) * t * t * (-3.0 / 10 + 29.0 / 30 * t - 17.0 / 24 * t * t);
    const double h = lastdt_;
    const double* y0 = prev_->yvec().getPtr0();
    const double* k1 = prev_->ydotvec().getPtr0();
    // stage() counts from 0, so stage(2) is the third stage.
    const double *k3 = stage(2), *k4 = stage(3), *k5 = stage(4), *k6 = stage(5);
    double* y = out.yvec().getPtr0();
    for (int i = 0; i < n; ++i)
      y[i] = y0[i] + h * (b1 * k1[i] + b3 * k3[i] + b4 * k4[i] + b5 * k5[i] + b6 * k6[i]);
  }
  if (evalDot)
    problemEvalStateDot(out);
}
