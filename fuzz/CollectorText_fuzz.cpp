// Fuzz target: the grid collector's answers: the element type inside a preprocessor command,
// bracketed integer lists and plain integers. What was read is used: a subdomain of the unit
// box is meshed from the lists and given the subdomain indicators. Then the collector itself
// scans the same answers in both modes, and goes on after what it refused as a caller does: its
// summary, its check and every grid it holds are used.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CollectorAnswers.h"
#include "FuzzSupport.h"
#include "GridUse.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/grid/GridCollector.h"
#include "multilevel/hidden/CollectorText.h"
#include "prep/PreproBox.h"

namespace {

using CollectorTextAnswers = std::vector<std::pair<const char*, std::string>>;

// The collector of the mode scanned from the answers and used; the mode is put back after.
void collectorTextScanAndUse(MLTYPE mode, const CollectorTextAnswers& answers, bool coarse) {
  struct ModeBack {
    ~ModeBack() { GridCollector::setMLType(NESTED_LEVELS); }
  } back;
  GridCollector::setMLType(mode);
  MenuSystem menu;
  GridCollector::defineStatic(menu, 1);
  for (const auto& [item, answer] : answers)
    menu.set(item, answer.c_str());
  Handle_GridCollector gc(new GridCollector);
  gc->useCoarseGrid(coarse);
  gc->scan(menu);
  std::ostringstream summary;
  Os os(static_cast<std::ostream&>(summary));
  gc->print(os, 1);
  if (!gc->ok())
    return;
  // The first spaces and the last (the finest level or the whole domain).
  const int n = gc->getNoOfSpaces();
  for (int i = 1; i <= n; ++i)
    if (i <= 3 || i == n)
      qvfuzz::useGrid(gc->getGrid(i));
}

// Whether the subdomain answers ask for little work, or for more than the collector builds (it
// refuses them then); in between the collector is not run.
bool collectorTextSubdomainsBounded(const std::string& partition, const std::string& subdomain,
                                    const std::string& overlap, int d) {
  std::vector<int> P, S;
  int o = 0;
  if (!collector::readIntList(partition.c_str(), d, 1, INT_MAX, P, "fuzz", "partition", false) ||
      !collector::readIntList(subdomain.c_str(), d, 1, INT_MAX, S, "fuzz", "subdomain", false) ||
      !collector::readInt(overlap.c_str(), 0, INT_MAX, o, "fuzz", "overlap"))
    return true;
  double nsub = 1, sub = 1, global = 1;
  for (size_t k = 0; k < P.size(); ++k) {
    if (o >= S[k])
      return true;
    nsub *= P[k];
    sub *= S[k];
    global *= static_cast<double>(P[k]) * S[k] - static_cast<double>(P[k] - 1) * o;
  }
  const double work = nsub * sub + global;
  return (work <= 20000 && nsub <= 64) || work > 4e7 || nsub > 5000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  // Lines: command, partition list, subdomain list, overlap.
  std::vector<std::string> part(4);
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    const size_t end = text.find('\n', start);
    part[static_cast<size_t>(i)] = text.substr(start, end == std::string::npos ? end : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  String type;
  qvfuzz::run(
      [&] {
        if (!collector::elmTypeOfCommand(part[0].c_str(), type, "fuzz"))
          type = "ElmB4n2D";
        int d = 2;
        std::vector<int> P, S;
        int o = 0;
        if (!collector::readIntList(part[1].c_str(), d, 1, 3, P, "fuzz", "partition", true) ||
            !collector::readIntList(part[2].c_str(), d, 1, 6, S, "fuzz", "subdomain", false) ||
            !collector::readInt(part[3].c_str(), 0, 5, o, "fuzz", "overlap"))
          return;
        for (int k = 0; k < d; ++k)
          if (o >= S[static_cast<size_t>(k)])
            return;
        const std::vector<int> j{P[0] - 1, 0};
        const String geometry = collector::subdomainGeometry(P, S, o, j, false);
        // The element type read is meshed when it is a two-dimensional type of the box mesher.
        const bool usable = type == "ElmB4n2D" || type == "ElmT3n2D" || type == "ElmB9n2D";
        const String elm = usable ? type : String("ElmB4n2D");
        PreproBox box;
        box.geometry().scan(qvfuzz::textStream(geometry.c_str()));
        box.partition().scan(qvfuzz::textStream(collector::boxPartition(S, elm).c_str()));
        GridFE g;
        box.generateMesh(g);
        g.redefineBoInds(qvfuzz::textStream(collector::subdomainIndicators(P, j, false).c_str()));
      },
      true);
  const int typeDim = qvfuzz::boxTypeDimension(type);
  const int d = typeDim > 0 ? typeDim : 2;
  // Levels of a small box grid of the type read, as many as the overlap line asks for.
  qvfuzz::run(
      [&] {
        const std::string refinement =
            qvfuzz::boundedList(part[1], d, 3, qvfuzz::collectorMaxRefinement, true, "[2,2,2]");
        collectorTextScanAndUse(NESTED_LEVELS,
                                {{"gridfile", qvfuzz::smallBoxCommand(type)},
                                 {"no of grid levels", qvfuzz::boundedLevels(part[3])},
                                 {"refinement", refinement}},
                                false);
      },
      true);
  // The subdomains of the lists, with a coarse grid when the command line asks for one.
  qvfuzz::run(
      [&] {
        if (!collectorTextSubdomainsBounded(part[1], part[2], part[3], d))
          return;
        const char* boxes[] = {"ElmB2n1D", "ElmB4n2D", "ElmB8n3D"};
        const String elm = typeDim > 0 ? type : String(boxes[d - 1]);
        collectorTextScanAndUse(SUBDOMAINS,
                                {{"no of space dimensions", std::to_string(d)},
                                 {"partition", part[1]},
                                 {"subdomain", part[2]},
                                 {"overlap", part[3]},
                                 {"element type", elm.c_str()}},
                                part[0].find("coarse") != std::string::npos);
      },
      true);
  return 0;
}
