#include "prep/PreproGrummp2D.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/OpSysUtil.h"
#include "bt/PrivateFolder.h"
#include "bt/RunInputs.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/MesherRun.h"

namespace {

// The keys of a text: the dimension d= and the text's other value (names: its keys, none when
// its key is free).
text_scan::Keys grummpKeys(const char* other, const char* names) {
  return text_scan::Keys({{"the dimension d=", "d"}, {other, names}});
}

// The next key of a text, giving value of keys (the value a free label gives on entry); false
// after a report.
bool grummpKey(text_scan::TextReader& text, text_scan::Keys& keys, int& value) {
  std::string key;
  return text.key(key, keys.item(value).c_str()) && keys.give(text, key, value);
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
  // "d=2 basefilename=sq", in either order: d= and basefilename= (or basename=) name their values
  // in any case, another word is a free label in that order; the base name is one word.
  text_scan::TextReader text(is, "GeometryGrummp2D::scan", "the geometry text",
                             "the names are not changed");
  text_scan::Keys keys = grummpKeys("the base name key basefilename=", "basefilename basename");
  int d = 0;
  std::string word;
  for (int n = 0; n < 2; ++n) {
    int value = keys.next();
    if (!grummpKey(text, keys, value))
      return;
    if (value == 1) {
      if (!text.word(word, "the base name"))
        return;
      continue;
    }
    if (!text.whole(d, "the dimension d"))
      return;
    nsd = d;
    if (nsd != 2) {
      errorFP("GeometryGrummp2D::scan", "space dimensions must be 2");
      return;
    }
  }
  if (!text.end("the base name"))
    return;
  const String name(word.c_str());
  const int dot = name.index('.');
  basename = dot >= 0 ? name.before(dot) : name;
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
  const char* where = "PartitionGrummp2D::scan";
  text_scan::TextReader text(is, where, "the partition text", "the partition is not changed");
  text_scan::Keys keys = grummpKeys("the options key options=", "");
  int d = 0, value = 0;
  std::string key;
  if (!grummpKey(text, keys, value) || !text.whole(d, "the dimension d"))
    return;
  nsd = d;
  if (nsd != 2) {
    errorFP(where, "space dimensions must be 2");
    return;
  }
  value = 1;
  if (!grummpKey(text, keys, value))
    return;
  String rest;
  is->getline(rest, '\n');
  // "-q 2 -s 1.0 -g 1 e=ElmT3n2D": each option at most once with its number, and key=word
  // pairs (the element type the grid collector reads). Nothing changes before all is read.
  std::string flagsText = rest.c_str();
  flagsText.erase(0, flagsText.find_first_not_of(" \t"));
  Is line(new Is_String(String(flagsText.c_str())));
  text_scan::TextReader flags(line, where, "the options", "the partition is not changed");
  int q = quality, g = generate ? 1 : 0;
  double s = scale;
  std::string given, word;
  for (char c = flags.next(); c != 0; c = flags.next()) {
    if (c != '-') {
      if (!flags.key(key, "an option -q, -s or -g, or a key=word pair") ||
          !flags.word(word, "its word"))
        return;
      continue;
    }
    char letter = 0;
    line->get(c);
    if (!line->get(letter) || !std::strchr("qsg", letter) || letter == 0) {
      flags.refuse(aform("\"-%c\" is no option -q, -s or -g", letter ? letter : ' ').c_str());
      return;
    }
    if (given.find(letter) != std::string::npos) {
      flags.refuse(aform("the option -%c is given twice", letter).c_str());
      return;
    }
    given += letter;
    const std::string item = aform("the number after -%c", letter).c_str();
    if (letter == 's' ? !flags.real(s, item.c_str())
                      : !flags.whole(letter == 'q' ? q : g, item.c_str()))
      return;
  }
  // The scale factor is a whole number: the real given is truncated toward zero.
  s = std::trunc(s);
  if (!(std::fabs(s) < 1e9)) {
    errorFP(where, "the scale length factor after -s is not below 1e9 in size; %d is kept",
            static_cast<int>(scale));
    s = scale;
  }
  options = rest;
  quality = q;
  scale = static_cast<float>(s);
  generate = g != 0;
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
