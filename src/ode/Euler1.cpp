/*
 * Defines the one-stage tableau that makes the shared Runge-Kutta step y + h * f.
 */
#include "ode/Euler1.h"

const RungeKuttaTableau Euler1::tableau = {1, 1, {0}, {{0}}, {1}, false, {0}};
