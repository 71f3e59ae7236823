#include "prep/PreproGrummp2D.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/OpSysUtil.h"
#include "bt/PrivateFolder.h"
#include "bt/RunInputs.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/MesherRun.h"

namespace {

// The integer after '=' (0 when there is none).
int grummpDimension(Is& is) {
  int n = 0;
  is->ignore('=');
  if (!is->get(n))
    n = 0;
  return n;
}

} // namespace

bool GeometryGrummp2D::ok() const {
  return !polyfile.empty() && !meshfile.empty() && !gridfile.empty();
}

void GeometryGrummp2D::print(Os os) const {
  if (nsd == 0)
    return;
  FormatFor<Os> ascii(os, ASCII);
  os << "\nGeometryGrummp2D:\n"
     << aform("  number of dimensions = %d \n", nsd)
     << aform("  basename for files   = %s \n", basename.c_str()) << " ";
  os->flush();
}

void GeometryGrummp2D::scan(Is is) {
  nsd = grummpDimension(is);
  if (nsd != 2) {
    errorFP("GeometryGrummp2D::scan", "space dimensions must be 2");
    return;
  }
  String word;
  is->ignore('=');
  is->get(word);
  const int dot = word.index('.');
  basename = dot >= 0 ? word.before(dot) : word;
  polyfile = basename + ".poly";
  meshfile = basename + ".mesh";
  gridfile = basename + ".grid";
}

void PartitionGrummp2D::print(Os os) const {
  if (nsd == 0)
    return;
  FormatFor<Os> ascii(os, ASCII);
  os << "\nPartitionGrummp2D:\n"
     << aform("  number of dimensions = %d \n", nsd)
     << aform("  cell quality measure = %d \n", quality)
     << aform("  scale length factor  = %d \n", static_cast<int>(scale))
     << (generate ? "  generating new mesh\n" : "  refining existing mesh\n") << "\n";
  os->flush();
}

void PartitionGrummp2D::scan(Is is) {
  nsd = grummpDimension(is);
  if (nsd != 2) {
    errorFP("PartitionGrummp2D::scan", "space dimensions must be 2");
    return;
  }
  is->ignore('=');
  String rest;
  is->getline(rest, '\n');
  options = rest;
  const std::string text = options.c_str();
  auto after = [&](const char* flag) -> const char* {
    const std::size_t at = text.find(flag);
    return at == std::string::npos ? nullptr : text.c_str() + at + 2;
  };
  if (const char* q = after("-q"))
    quality = static_cast<int>(std::strtol(q, nullptr, 10));
  // The scale factor is a whole number: the real given is truncated toward zero.
  if (const char* s = after("-s")) {
    const double v = std::trunc(std::strtod(s, nullptr));
    if (std::isfinite(v) && std::fabs(v) < 1e9)
      scale = static_cast<float>(v);
    else
      errorFP("PartitionGrummp2D::scan",
              "the scale length factor after -s is not below 1e9 in "
              "size; %d is kept",
              static_cast<int>(scale));
  }
  if (const char* g = after("-g"))
    generate = std::strtol(g, nullptr, 10) != 0;
}

void PreproGrummp2D::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for GRUMMP preprocessor", "GRUMMP",
                                level, 'G');
  menu.addItem(level, "gmp geom", "gmp_geom",
               "GeometryGrummp2D::scan syntax, e.g., d=2 basename=mypoly", "d=2 basefilename=scram",
               "S", 'G', 'G', nullptr);
  menu.addItem(level, "gmp part", "gmp_part",
               "PartitionGrummp2D::scan syntax, e.g., d=2 options= -q 2 -s 1.0 -g 1",
               "d=2 options= -q 2 -s 1.0 -g 1", "S", 'P', 'P', nullptr);
}

void PreproGrummp2D::scan(MenuSystem& menu) {
  geom.scan(Is(menu.get("gmp geom")));
  part.scan(Is(menu.get("gmp part")));
  if (geom.nsd != part.nsd || geom.nsd != 2)
    errorFP("PreproGrummp2D:: scan", "invalid dimensions input to PreproGrummp2D");
}

void PreproGrummp2D::print(Os os) const {
  {
    FormatFor<Os> ascii(os, ASCII);
    os << "\nPreproGrummp2D:\n";
  }
  geom.print(os);
  part.print(os);
}

void PreproGrummp2D::generateMesh(Grid& grid) {
  const char* where = "PreproGrummp2D::generateMesh";
  const String& input = part.generate ? geom.polyfile : geom.meshfile;
  if (!OpSysUtil::fileExists(input)) {
    if (part.generate)
      errorFP(where, "Cannot find input file '%s'.", input.c_str());
    else
      errorFP(where, "Cannot find mesh file '%s' for refinment.", input.c_str());
    return;
  }
  GridFE* target = QV_CAST_REF(grid, GridFE);
  if (!target || !OpSysUtil::caseFileName(geom.basename, where, "the base name of GRUMMP's files"))
    return;
  const std::vector<String> args{"gmp_tri.exe",
                                 "-i",
                                 geom.basename,
                                 "-q",
                                 aform("%d", part.quality),
                                 "-s",
                                 aform("%e", static_cast<double>(part.scale)),
                                 "-g",
                                 part.generate ? "1" : "0"};
  command = aform("gmp_tri.exe -i %s  -q %d  -s %e  -g %d", geom.basename.c_str(), part.quality,
                  static_cast<double>(part.scale), part.generate ? 1 : 0);
  // The mesher works on a copy of the input in a folder of the run's own, which takes its grid
  // file too and is removed whatever the outcome: no file beside the input is made, replaced or
  // removed, and runs side by side never share one.
  const std::string in = std::string("in") + (part.generate ? ".poly" : ".mesh");
  const PrivateFolder folder("qvgrummp", {in, "in.grid"});
  std::error_code ec;
  if (folder.ok())
    std::filesystem::copy_file(runinputs::place(input.c_str()), folder.file(in), ec);
  if (!folder.ok() || ec) {
    errorFP(where,
            "the GRUMMP input %s could not be handed to the mesher (%s); the grid is not changed",
            input.c_str(), folder.ok() ? ec.message().c_str() : folder.why().c_str());
    return;
  }
  runinputs::note(input.c_str(), "the GRUMMP input file");
  std::vector<String> run = args;
  run[2] = folder.file("in").c_str();
  const int status = OpSysUtil::runProgram(run);
  if (status != 0) {
    errorFP(where, "%s failed (exit status %d); the grid is not changed",
            OpSysUtil::commandText(args).c_str(), status);
    return;
  }
  mesher_run::readGridFile(folder.file("in.grid").c_str(), *target, where, geom.gridfile);
}
