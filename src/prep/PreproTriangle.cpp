#include "prep/PreproTriangle.h"

#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/MesherRun.h"

namespace {

// The word after the next '='.
String triangleWordAfterEq(Is& is) {
  String word;
  is->ignore('=');
  is->get(word);
  return word;
}

} // namespace

void GeometryTriangle::print(Os) const {
  fatalerrorFP("GeometryTriangle::print", "Not impl. yet");
}

void GeometryTriangle::scan(Is is) {
  filename = triangleWordAfterEq(is);
}

void PartitionTriangle::print(Os) const {
  fatalerrorFP("PartitionTriangle::print", "Not impl. yet");
}

void PartitionTriangle::scan(Is is) {
  options = triangleWordAfterEq(is);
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

void PreproTriangle::generateMesh(Grid& grid) {
  const char* where = "PreproTriangle::generateMesh";
  GridFE* target = QV_CAST_REF(grid, GridFE);
  if (!target)
    return;
  if (!part.options.contains('p')) {
    warningFP(where, "You forgot to include the -p option to the triangle partition");
    part.options += "p";
  }
  if (!part.options.contains('I')) {
    warningFP(where, "You forgot to include the -I option to the triangle partition");
    part.options += "I";
  }
  const String& name = geom.filename;
  if (!OpSysUtil::caseFileName(name, where, "the base name of the Triangle input") ||
      !mesher_run::checkSwitches(part.options, where))
    return;
  // Outputs of an earlier run must not be taken for this run's.
  const String grid_file = name + ".grid";
  for (const char* ext : {".node", ".ele", ".grid"})
    if (OpSysUtil::fileExists(name + ext))
      OpSysUtil::removeFile(name + ext);
  const std::vector<String> triangle{"triangle", part.options, name};
  const std::vector<String> trimport{"trimport", name};
  if (nounix) {
    OpSysUtil::execute(OpSysUtil::commandText(triangle) + " > .triangle.tmp");
    OpSysUtil::execute(OpSysUtil::commandText(trimport));
    errorFP(where,
            "shell commands are deferred: triangle and trimport run from the case's "
            ".unix script, and %s is read only by a later run; the grid is not changed",
            grid_file.c_str());
    return;
  }
  for (const std::vector<String>* command : {&triangle, &trimport}) {
    const int status =
        OpSysUtil::runProgram(*command, "", command == &triangle ? ".triangle.tmp" : "");
    if (status != 0) {
      errorFP(where, "%s failed (exit status %d); the grid is not changed",
              OpSysUtil::commandText(*command).c_str(), status);
      return;
    }
  }
  mesher_run::readGridFile(grid_file, *target, where);
}
