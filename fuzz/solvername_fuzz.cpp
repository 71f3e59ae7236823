// Fuzz target of the solver name forms ("GMRES(12)", "T-OM(7)", "Symmlq(0.5)"): any input is
// read as a name by the three solvers that take a number from it, and the parameters are named
// again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "linsol/alg/GMRES.h"
#include "linsol/alg/Orthomin.h"
#include "linsol/alg/Symmlq.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qvfuzz::run(
      [&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const String name(text.c_str());
        LinEqSolver_prm prm;
        GMRES g(5);
        g.name2prm(prm, name);
        Orthomin o(2, false);
        o.name2prm(prm, name);
        Symmlq s(0, 0.0);
        s.name2prm(prm, name);
      },
      true);
}
