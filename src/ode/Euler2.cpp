/*
 * Defines the two-stage tableau that averages the slopes at both ends of the step.
 */
#include "ode/Euler2.h"

// The last weights give Euler minus Heun: k0 - (k0 + k1) / 2 = 0.5 * k0 - 0.5 * k1.
const RungeKuttaTableau Euler2::tableau = {2, 2, {0, 1}, {{0}, {1}}, {0.5, 0.5}, true, {0.5, -0.5}};
