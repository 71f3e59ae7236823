/*
 * Supplies the coefficients ExplicitRungeKutta is built with; there is no embedded solution, so
 * the flag is false and the last row is a lone 0.
 */
#include "ode/RungeKutta4.h"

const RungeKuttaTableau RungeKutta4::tableau = {4,
                                                4,
                                                {0, 0.5, 0.5, 1},
                                                {{0}, {0.5}, {0, 0.5}, {0, 0, 1}},
                                                {1.0 / 6, 1.0 / 3, 1.0 / 3, 1.0 / 6},
                                                false,
                                                {0}};
