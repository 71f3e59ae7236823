#include "prep/PreproTriangle.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "bt/PrivateFolder.h"
#include "bt/RunInputs.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/MesherRun.h"

namespace {

// The word of "key=word" (the key is free), read whole into word: nothing may stand beside it
// but, in a partition, the element type the grid collector reads, before or after it
// ("partition=-pqI e=ElmT3n2D"; its key begins with 'e' in any case). False after a report,
// word unchanged.
bool triangleWordAfterEq(Is& is, String& word, const char* where, const char* what,
                         bool partition) {
  text_scan::TextReader text(is, where, what, "it is not used");
  std::vector<text_scan::Keys::Value> values{{partition ? "the options" : "the file name", ""}};
  if (partition)
    values.push_back({"the element type e=", "e"});
  text_scan::Keys keys(values);
  std::string key, w, type;
  for (int n = 0; n < (partition ? 2 : 1) && (n == 0 || text.next() != 0); ++n) {
    if (!text.key(key, n == 0 ? "the key" : "the element type key e="))
      return false;
    int value = partition && text_scan::keyBegins(key, 'e') ? 1 : 0;
    if (value == 0 && keys.given(0))
      return text.refuse(aform("\"%s=\" follows the options, where only the element type e= may "
                               "stand",
                               key.c_str())
                             .c_str());
    if (!keys.give(text, key, value) ||
        !text.word(value == 0 ? w : type, value == 0 ? "the word after '='" : "the element type"))
      return false;
  }
  if (w.empty())
    return text.refuse("the options are missing: only the element type e= stands there");
  if (!text.end(partition ? "the options" : "the file name"))
    return false;
  word = w.c_str();
  return true;
}

} // namespace

void GeometryTriangle::print(Os) const {
  fatalerrorFP("GeometryTriangle::print", "Not impl. yet");
}

void GeometryTriangle::scan(Is is) {
  triangleWordAfterEq(is, filename, "GeometryTriangle::scan", "the Triangle geometry", false);
}

void PartitionTriangle::print(Os) const {
  fatalerrorFP("PartitionTriangle::print", "Not impl. yet");
}

void PartitionTriangle::scan(Is is) {
  triangleWordAfterEq(is, options, "PartitionTriangle::scan", "the Triangle partition", true);
}

void PreproTriangle::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for Triangle preprocessor",
                                "triangle", level, 'B');
  menu.addItem(level, "Triangle geometry", "triangle_geometry", "GeometryTriangle::scan syntax",
               "filename=mytriangle", "S", 'g', 'g', nullptr);
  menu.addItem(level, "Triangle partition", "triangle_partition",
               "standard triangle command-line options, e.g., -pqIa0.1", "partition=-pqI", "S", 'p',
               'p', nullptr);
}

void PreproTriangle::scan(MenuSystem& menu) {
  geom.scan(Is(menu.get("Triangle geometry")));
  part.scan(Is(menu.get("Triangle partition")));
}

namespace {
// The switches with -p and -I, which the route needs (warned when missing).
void addNeededSwitches(String& options, const char* where) {
  if (!options.contains('p')) {
    warningFP(where, "You forgot to include the -p option to the triangle partition");
    options += "p";
  }
  if (!options.contains('I')) {
    warningFP(where, "You forgot to include the -I option to the triangle partition");
    options += "I";
  }
}
} // namespace

void PreproTriangle::generateMesh(Grid& grid) {
  const char* where = "PreproTriangle::generateMesh";
  if (!QV_CAST_REF(grid, GridFE))
    return;
  addNeededSwitches(part.options, where);
  const String& name = geom.filename;
  if (!mesher_run::checkSwitches(part.options, where))
    return;
  const String poly = name + ".poly";
  const std::vector<String> triangle{"triangle", part.options, name};
  const std::vector<String> trimport{"trimport", name};
  if (nounix) {
    // (the deferred commands run the mesher on the input itself, which writes beside it: only a
    // name of the case folder is handed to them)
    if (!OpSysUtil::caseFileName(name, where, "the base name of the Triangle input"))
      return;
    OpSysUtil::execute(OpSysUtil::commandText(triangle) + " > .triangle.tmp");
    OpSysUtil::execute(OpSysUtil::commandText(trimport));
    errorFP(where,
            "shell commands are deferred: triangle and trimport run from the case's "
            ".unix script, and %s.grid is read only by a later run; the grid is not changed",
            name.c_str());
    return;
  }
  runinputs::note(poly.c_str(), "the Triangle input file");
  const auto copy = [&](const std::string& base, std::string& why) {
    std::error_code ec;
    std::filesystem::copy_file(runinputs::place(poly.c_str()), base + ".poly", ec);
    why = ec.message();
    return !ec;
  };
  meshRegion(copy, name, grid);
}

void PreproTriangle::meshRegion(const RegionWriter& put, const String& name, Grid& grid) {
  const char* where = "PreproTriangle::generateMesh";
  GridFE* target = QV_CAST_REF(grid, GridFE);
  if (!target)
    return;
  addNeededSwitches(part.options, where);
  if (!mesher_run::checkSwitches(part.options, where))
    return;
  const std::vector<String> triangle{"triangle", part.options, name};
  const std::vector<String> trimport{"trimport", name};
  const String shownPoly = name + ".poly";
  // The region is meshed in a folder of the run's own (a copy of the .poly file in, the mesh and
  // the grid file out), removed whatever the outcome: no file beside the input is made or
  // replaced.
  const PrivateFolder folder("qvtriangle",
                             {"in.poly", "in.node", "in.ele", "in.grid", "out.txt", "errors.txt"});
  std::string why = folder.why();
  if (!folder.ok() || !put(folder.file("in"), why)) {
    errorFP(where,
            "the Triangle input %s could not be handed to the mesher (%s); the grid is not "
            "changed",
            shownPoly.c_str(), why.c_str());
    return;
  }
  const String base = folder.file("in").c_str();
  const std::vector<String> run[2] = {{"triangle", part.options, base}, {"trimport", base}};
  for (int k = 0; k < 2; ++k) {
    const int status =
        OpSysUtil::runProgram(run[k], "", k == 0 ? folder.file("out.txt").c_str() : "",
                              folder.file("errors.txt").c_str());
    mesher_run::passOnErrors(folder.file("errors.txt"), base.c_str(), name.c_str());
    if (status != 0) {
      errorFP(where, "%s failed (exit status %d); the grid is not changed",
              OpSysUtil::commandText(k == 0 ? triangle : trimport).c_str(), status);
      return;
    }
  }
  mesher_run::readGridFile(base + ".grid", *target, where);
}
