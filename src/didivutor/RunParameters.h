// RunParameters: the menu values that Myovolt reads itself (time parameters, diffusion
// coefficient, theta), checked before anything of the run is made or written. A value the run
// cannot use ends it with one message naming the value.
#pragma once

#include <functional>

#include "bt/String.h"

class MenuSystem;
class TimePrm;

namespace runparameters {

// The most time steps a run may take: what the time parameters' step counter holds.
constexpr double maxTimeSteps = 2147483646.0;
// The largest product of the diffusion coefficient and the time interval's length: the
// diffusion matrices then keep their squared norms, which the iterative solvers form, finite.
constexpr double maxDiffusionTimesLength = 1e150;

// Reads the answer into tp. A "FILE=NAME" answer is read from the file NAME, a regular file of at
// most 64 KiB (anything else is refused before it is opened or read on). Refused: text before
// FILE=, an answer the time parameters refuse, text after the end of the answer where the time
// parameters' reader stops, no time stepping (dt=0), an empty or reversed interval, more steps
// than maxTimeSteps, a step too short to advance the time.
void readTimeParameters(const String& answer, TimePrm& tp);
// The diffusion coefficient of the answer: a finite number k >= 0 (0: uncoupled cells), at most
// maxDiffusionTimesLength / intervalLength.
double readDiffusion(const String& answer, double intervalLength);
// Theta of the answer: a number in [0,1], as the theta rule takes it.
double readTheta(const String& answer);
// Checks, without making anything, every value the run reads from the menu's answers that can be
// checked here: the time parameters, k, theta, the time points for plot, the curve items of the
// result storage (Myovolt draws no curve: an answer asking for one is refused), the names chosen
// from lists and the grid and smoothing lists (didivutor/ChoiceAnswers.h), and the items read as
// numbers (MenuSystem::checkNumbers). Each refusal is reported
// as an error (the same text as the readers above give), so that one run names them all; returns
// the number refused. Time points for plot past the end of the run are one warning (not repeated by
// a later realization with the same times and end). A context given ("in realization no. 2 of 3 of
// the multiple answers") begins the text of each report; the names, lists and numbers, whose check
// takes every alternative at once, are checked only without a context.
int checkValues(MenuSystem& menu, const String& context = "");
// Runs read with its reports held and gives every error and fatal error it reported (a refusal)
// again as an error, with prefix before its text, so that the checks go on; warnings are left to
// the reading of the values for the run, and reports at the location leaveOut (when given) are
// dropped. Quiet: what read writes on standard output (s_o) is dropped as well. Returns the
// number of refusals given again.
int heldRefusals(const std::function<void()>& read, const String& prefix, bool quiet = false,
                 const char* leaveOut = nullptr);
// The number of steps of length dt, graded by the factor g, that cover an interval of the given
// length (infinity when shrinking steps never cover it); the smallest of those steps in
// smallest.
double stepsToCover(double length, double dt, double g, double& smallest);

} // namespace runparameters
