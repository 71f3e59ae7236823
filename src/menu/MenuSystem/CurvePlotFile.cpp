/*
 * Hands out numbered curve file names and keeps the text index that lists them. A caller first
 * takes a name with getNewFilename and then passes the finished index line to writeMapData; both
 * share counter_, which decides whether the index is begun anew or extended. open sets the name
 * and puts the counter back to 0.
 */
#include "menu/MenuSystem/CurvePlotFile.h"

#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/WholeFile.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuText.h"

CurvePlotFile::CurvePlotFile() {
  open(String("NoName_for_CurvePlotFile"));
}

CurvePlotFile::CurvePlotFile(const String& name) {
  open(name);
}

void CurvePlotFile::open(const String& name) {
  if (!okFilename(name))
    fatalerrorFP("CurvePlotFile::open", "filename=\"%s\", maybe corrupt use of oform/aform/char*?",
                 name.c_str());
  name_ = name;
  counter_ = 0;
}

bool CurvePlotFile::ok() const {
  // Matches the default name set by the constructor; a given name that contains NoName also counts
  // as unnamed.
  return !menutext::contains(menutext::str(name_), "NoName");
}

String CurvePlotFile::getNewFilename() {
  ++counter_;
  return aform(".%s_%d", name_.c_str(), counter_);
}

void CurvePlotFile::writeMapData(const String& line) {
  const std::string l = menutext::str(line);
  if (l.find('\n') != std::string::npos)
    errorFP("CurvePlotFile::writeMapData",
            "awk line contains newline, map file will not work correctly");
  // Fields are separated by @, so an empty title would give .a_1@@curve@text.
  if (l.find("@@") != std::string::npos)
    errorFP("CurvePlotFile::writeMapData",
            "awk line\n\"%s\"\ncontains an empty field (@@), that's illegal!            \n"
            "There is probably something wrong with the title, function name,            \n"
            "or comment. Check the comment in particular, it is easy to            \n"
            "forget .c_str() when writing a string using oform/aform...",
            l.c_str());
  const String mapName = aform("%s.map", name_.c_str());
  // At counter 1 the map is rewritten, dropping the lines of an earlier run; from 2 on lines are
  // added.
  const bool append = counter_ > 1;
  // A link in the map's place is replaced by a file of its own, never written through.
  std::string why;
  std::ofstream map;
  if (wholefile::replaceLink(mapName.c_str(), why))
    map.open(mapName.c_str(), append ? std::ios::app : std::ios::out | std::ios::trunc);
  // Done with the first curve only, since the name pattern already covers the later files.
  if (!append) {
    menuDescribeFile(mapName, "listing of curves: filename, title, curve-name, comment");
    menuDescribeFile(
        aform(".%s_1,.%s_2,...", name_.c_str(), name_.c_str()),
        aform("files containing curves, description of each file is found in %s", mapName.c_str()));
  }
  if (!map.is_open()) {
    errorFP("CurvePlotFile::writeMapData", "Could not open file \"%s\"", mapName.c_str());
    return;
  }
  map << l << "\n";
  map.flush();
}
