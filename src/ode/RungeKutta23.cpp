/*
 * Supplies the coefficients ExplicitRungeKutta is built with; the last row holds the weights minus
 * Heun's 1/2, 1/2, 0, as in 1/6 - 1/2 = -1/3.
 */
#include "ode/RungeKutta23.h"

const RungeKuttaTableau RungeKutta23::tableau = {3,
                                                 3,
                                                 {0, 1, 0.5},
                                                 {{0}, {1}, {0.25, 0.25}},
                                                 {1.0 / 6, 1.0 / 6, 2.0 / 3},
                                                 true,
                                                 {-1.0 / 3, -1.0 / 3, 2.0 / 3}};
