// MenuSystem::multipleLoop: runs a case once for every combination of multiple answers.
#include <algorithm>
#include <ostream>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RealizationName.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuLog.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"
#include "menu/MenuSystem/SimCase.h"

namespace {

void noReportLine(const char* call) {
  menutext::out() << "\n>>> MenuSystem::multipleLoop: call to " << call
                  << " is avoided due to --noreport\n\n";
}

} // namespace

String MenuSystem::realizationCaseName(int k) const {
  if (loop_limit_ < 2)
    return casename;
  return realizationName(casename_orig.c_str(), k, loop_limit_).c_str();
}

std::vector<String> MenuSystem::realizationCaseNames() const {
  std::vector<String> names;
  for (int k = 1; k <= std::max(loop_limit_, 1); ++k)
    names.push_back(realizationCaseName(k));
  return names;
}

void MenuSystem::multipleLoop(SimCase& sc) {
  std::ostream& out = menutext::out();
  loop_index_ = 1;
  loop_limit_ = 1;
  inside_loop_ = true;
  realizations_checked_ = false;

  sc.adm(*this);
  frozen_ = true;
  // The case's set-up wrote the run's files: an answer log held until then is written.
  menulog::writeHeld();

  // The values of every realization are checked before the first one runs (by the case's adm,
  // before it makes anything, or here): a value refused in a later one stops the run before
  // anything of it is written.
  stopOnAnswerErrors(0, checkLaterRealizations());

  if (noreport)
    noReportLine("openReport");
  else
    sc.openReport();

  if (loop_limit_ > 1) {
    out << "\n ***** Running a multiple loop with " << loop_limit_ << " realizations *****\n";
    out.flush();
  }

  for (int i = 1; i <= loop_limit_; ++i) {
    loop_index_ = i;
    if (i >= 2) {
      casename = realizationCaseName(i);
      menuDescribeFile(aform("*%s*", casename.c_str()),
                       aform("files generated in run no. %d in a multiple loop", i));
      out << "\n ***** Multiple loop realization no. " << i << "\n";
      out.flush();
      table_.realizeAnswers(i);
      stopreason::setContext(
          aform("in realization no. %d of %d of the multiple answers; the files of %s stand", i,
                loop_limit_,
                i == 2 ? "realization no. 1" : aform("realizations no. 1 to %d", i - 1).c_str())
              .c_str());
      sc.adm(*this);
    } else if (loop_limit_ > 1) {
      // A stop in the first realization's work names it too (its set-up was made before).
      stopreason::setContext(
          aform("in realization no. 1 of %d of the multiple answers", loop_limit_).c_str());
    }
    sc.solveProblem();
    if (noreport)
      noReportLine("resultReport");
    else
      sc.resultReport();
    if (loop_limit_ > 1) {
      appendToLog(aform("\n** multipleLoop: finished combination %d out of %d\n", i, loop_limit_));
      table_.makeMultipleLoopPrmFile(realizationCaseName(i) + ".ml", i);
    }
  }

  frozen_ = false;
  stopreason::setContext("");
  realization_check_ = nullptr; // the check belongs to this case's run
  if (noreport)
    noReportLine("closeReport");
  else
    sc.closeReport();
  inside_loop_ = false;
  // Reported where they were read, the errors scroll away with the output of the run: the run
  // ends with them again, so that a case that did not run as written is not taken for one that did.
  if (answer_errors_ > 0)
    errorFP("MenuSystem::multipleLoop",
            "the menu answers had %d error%s (reported where they were read); the run went on "
            "without what %s would have set",
            answer_errors_, answer_errors_ == 1 ? "" : "s", answer_errors_ == 1 ? "it" : "they");
}
