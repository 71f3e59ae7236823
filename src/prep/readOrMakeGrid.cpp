/*
 * Turns one answer text into a filled grid. An '=' in the answer decides the path: without one the
 * answer is a file name, which is checked and then scanned into the grid; with one it is split at
 * the delimiter into class, geometry and partition, and the preprocessor made from the class name
 * reads the other two and generates the mesh. The smaller functions answer questions about such a
 * text without making a grid. Reports may return to the caller, so the code leaves by itself after
 * a refusal.
 */
#include "prep/readOrMakeGrid.h"

#include <sys/stat.h>

#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Registry.h"
#include "bt/RunInputs.h"
#include "bt/StringList.h"
#include "bt/TextScan.h"
#include "fem/GridFE.h"
#include "prep/Prepro.h"
#include "prep/PreproBox.h"
#include "prep/PreproGeomPack.h"
#include "prep/PreproSupElSet.h"
#include "prep/Prepro_prm.h"

void readOrMakeGridError(const String& text, char& delimiter) {
  // The caller's delimiter is changed in this branch alone, and just when it is the default '|'; a
  // delimiter chosen explicitly is kept and its absence is fatal.
  if (delimiter == '|' && text.contains('/')) {
    warningFP("readOrMakeGrid",
              "The default delimiter is now '|', but\nreadOrMakeGrid was called with a string "
              "that seems to\nhave '/' as delimiter. Quvera will proceed, but you\nare "
              "recommended to either replace / by | in the input file\nor explicitly tell "
              "readOrMakeGrid that the delimiter is /\n(this is done as a third argument to that "
              "function).");
    delimiter = '/';
    return;
  }
  fatalerrorFP("readOrMakeGrid",
               "Wrong syntax of the input line\n\"%s\"\nno '%c' delimiter was found!\nCorrect the "
               "input or the readOrMakeGrid call. The reason for this error can also be\nthat a "
               "filename was assigned, but the filename contained\nthe character '='. This is "
               "not a legal character in\nfilenames handled by the readOrMakeGrid function.",
               text.c_str(), delimiter);
}

const char* gridFileRefusal(const String& name) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder is refused as a folder. Any failure of stat
  // gives null, which leaves the report to the opening of the file.
  if (::stat(runinputs::place(name.c_str()).c_str(), &st) != 0 || S_ISREG(st.st_mode))
    return nullptr;
  if (S_ISDIR(st.st_mode))
    return "it is a folder";
  if (S_ISFIFO(st.st_mode))
    return "it is a pipe (FIFO)";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    return "it is a device";
  return "it is not a regular file";
}

bool checkGridFile(const String& answer) {
  // An '=' marks a command, as in readOrMakeGrid, so such an answer is not looked up on disk.
  if (answer.contains('='))
    return true;
  const char* why = gridFileRefusal(answer);
  if (why)
    fatalerrorFP("readOrMakeGrid",
                 "the grid file \"%s\" is refused: %s; a grid is read from a regular file",
                 answer.c_str(), why);
  return !why;
}

String preprocessorOf(const String& answer, char delimiter) {
  const std::string text = answer.c_str() ? answer.c_str() : "";
  const std::size_t bar = text.find(delimiter);
  if (text.find('=') == std::string::npos || bar == std::string::npos)
    return String();
  // The '=' must stand before the first delimiter: "P=PreproBox | x" gives the part "P=PreproBox "
  // and from it the class, while "a | b=c" gives the empty string.
  const std::string part = text.substr(0, bar);
  const std::size_t eq = part.find('=');
  if (eq == std::string::npos)
    return String();
  return classNameOf(String(part.substr(eq + 1).c_str()));
}

bool boxOfCommand(const String& answer, GeometryBox& box, char delimiter) {
  if (std::string(preprocessorOf(answer, delimiter).c_str()) != PreproBox::type_info)
    return false;
  VecSimple_String tokens;
  const char delimiters[2] = {delimiter, '\0'};
  splitIntoTokens(tokens, answer.pureCopy(), delimiters);
  if (tokens.size() != 3)
    return false;
  // The text is read into a local box, and the caller's box is resized after that one is accepted,
  // so a refusal leaves it as it was.
  GeometryBox read;
  read.scan(Is(tokens(2).pureCopy()));
  if (!read.ok())
    return false;
  box.redim(read.getNoSpaceDim());
  for (int i = 1; i <= read.getNoSpaceDim(); ++i)
    box.setBox(i, read.getMin(i), read.getMax(i));
  return true;
}

void readOrMakeGrid(GridFE& grid, const String& answer, char delimiter) {
  const char* where = "readOrMakeGrid";
  if (!answer.contains('=')) {
    if (!okFilename(answer)) {
      fatalerrorFP(where, "filename=\"%s\" is not valid", answer.c_str());
      return;
    }
    // A pipe or a device may never end, and a folder holds no grid.
    if (!checkGridFile(answer))
      return;
    runinputs::note(answer.c_str(), "the grid file of the run");
    Is file(answer, INFILE);
    // A grid that got no nodes skips the check for trailing text, so a failed reading does not
    // draw a second report about what is left in the file.
    grid.scan(file);
    // The file holds one grid: rows past the counts of its header are no part of it.
    if (grid.getNoNodes() > 0)
      text_scan::TextReader(file, where, aform("the grid file \"%s\"", answer.c_str()).c_str(),
                            "the grid is not used")
          .end("the grid's last element");
    return;
  }
  const String text = answer.pureCopy();
  // delimiter is this call's own copy. When readOrMakeGridError turns it into '/', the splitting
  // below uses the new character, and "P=PreproBox / g / p" still gives three parts.
  if (!text.contains(delimiter))
    readOrMakeGridError(text, delimiter);
  VecSimple_String tokens;
  const char delimiters[2] = {delimiter, '\0'};
  splitIntoTokens(tokens, text, delimiters);
  // Any count but 3 is reported, yet just a smaller one ends the call: with 4 parts the first
  // three are used.
  if (tokens.size() != 3)
    errorFP(where,
            "Expected 3 strings, separated by '%c'.\nOnly %d strings were recognized. The command "
            "was:\n\"%s\"",
            delimiter, tokens.size(), text.c_str());
  // Parts that are missing are not read: the grid stays as it was.
  if (tokens.size() < 3)
    return;
  String classPart = tokens(1).pureCopy();
  if (!classPart.contains('=')) {
    classPart.strip();
    fatalerrorFP("Prepro_prm::create",
                 "Classname \"%s\" is not in Prepro hierarchy: the preprocessor part of the "
                 "answer has no '=' before the class name (P=PreproBox | geometry | partition)",
                 classPart.c_str());
    return;
  }
  String classname = classPart.after('=');
  String geometry = tokens(2).pureCopy();
  String partition = tokens(3).pureCopy();
  classname.strip();
  geometry.strip();
  partition.strip();
  // The class name is turned into an object by way of the parameter object; an empty handle means
  // that no preprocessor was made, and the grid is left alone.
  Handle_Prepro_prm prm(Prepro_prm::construct());
  prm->classname = classname;
  Handle_Prepro prepro(prm->create());
  if (!prepro.ok())
    return;
  // The elliptic generator is driven by its side curves and menu, not by description texts.
  if (prepro->cast2PreproLaplace()) {
    fatalerrorFP(where, "No geometry part of PreproLaplace: it cannot be named in a grid answer; "
                        "attach its side curves and call its generateMesh instead");
    return;
  }
  // The refusals of the texts read from files name the files.
  if (PreproGeomPack* gp = prepro->cast2PreproGeomPack()) {
    gp->scanAnswers(geometry, partition);
  } else if (PreproSupElSet* set = prepro->cast2PreproSupElSet()) {
    set->scanAnswers(geometry, partition);
  } else {
    prepro->geometry().scan(Is(geometry));
    prepro->partition().scan(Is(partition));
  }
  // The mesh comes last because it is built from the geometry and partition read just above.
  prepro->generateMesh(grid);
}
