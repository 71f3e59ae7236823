// A small program on the global menu for the menu-system tests: one item "lambda" and one
// "steps", answered from the console, an input file or the command line, run through
// MenuSystem::multipleLoop; prints one line per run. As the simulator, it writes its case files
// only once its answers passed their check (answer errors from a file or a pipe stop it before).
// The global menu writes ".menutree" and starts the answer tool when the program ends. With
// QV8_STOP_WITHOUT_MEMORY set, a run takes all the memory its address space has left and stops
// with an error, as a run stopped for want of memory ends (its menu tree is then large).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/SimCase.h"

namespace {

class Rate : public SimCase {
public:
  void adm(MenuSystem& menu) override {
    attach(menu);
    menu.addItem(1, "lambda", "lambda", "decay rate", "1", "R1", '.', 'l', nullptr);
    menu.addItem(1, "steps", "steps", "number of steps", "10", "I1", '.', '.', nullptr);
    if (std::getenv("QV8_STOP_WITHOUT_MEMORY"))
      menu.addItem(1, "note", "note", "a long text", std::string(1 << 18, 'n').c_str(), "S", '.',
                   '.', nullptr);
    const int errorsBefore = errorCount();
    menu.prompt();
    menu.stopOnAnswerErrors(errorsBefore);
    openCaseFiles();
    lambda_ = std::atof(menu.get("lambda").c_str());
    steps_ = std::atoi(menu.get("steps").c_str());
    menu.stopOnAnswerErrors(errorsBefore);
  }
  void solveProblem() override {
    if (std::getenv("QV8_STOP_WITHOUT_MEMORY"))
      stopWithoutMemory();
    double u = 1;
    for (int n = 0; n < steps_; ++n)
      u -= u * lambda_ / steps_;
    std::printf("run %s lambda=%g u=%.6f\n", casename.c_str(), lambda_, u);
    std::fflush(stdout);
  }
  void resultReport() override {}

private:
  double lambda_ = 0;
  int steps_ = 0;

  // Takes what the address space has left (under a limit a little above what is mapped), gives
  // back a little for the message and stops the run with an error.
  [[noreturn]] static void stopWithoutMemory() {
    std::unique_ptr<char[]> reserve(new char[16 << 10]);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(f);
    }
    const rlim_t bytes = rlim_t(pages) * 4096 + (rlim_t(4) << 20);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    static std::vector<void*> held;
    held.reserve(1 << 16);
    for (std::size_t size = 1 << 20; size >= 64 && held.size() < held.capacity();)
      if (void* p = std::malloc(size))
        held.push_back(p);
      else
        size /= 2;
    reserve.reset();
    fatalerrorFP("Rate::solveProblem", "there is not memory enough for the run; it is stopped");
    std::exit(1);
  }
};

} // namespace

int main(int argc, char** argv) {
  deferCaseFiles(true);
  initQuvera(argc, argv, false);
  global_menu.init("Menu test program", "qv8");
  Rate rate;
  global_menu.multipleLoop(rate);
  return 0;
}
