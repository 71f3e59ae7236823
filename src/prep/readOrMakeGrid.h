// readOrMakeGrid: a grid from one menu answer: either the name of a grid file, which is read,
// or "P=<preprocessor class> | <geometry text> | <partition text>", whose preprocessor is made
// by class name and generates the grid.
#pragma once

#include "bt/String.h"

class GeometryBox;
class GridFE;

void readOrMakeGrid(GridFE& grid, const String& answer, char delimiter = '|');
// Why the grid file name is not read: it is there but is no regular file (a folder, a pipe, a
// device). Null for a regular file (or a link to one) and for a name that is not there (opening
// it reports that). Opens nothing.
const char* gridFileRefusal(const String& name);
// Reports (fatal) a grid answer that names a file that is there but is no regular file; true
// when it may be read (a command, a regular file, or a name that is not there).
bool checkGridFile(const String& answer);
// The preprocessor class a command answer "P=<class> | <geometry> | <partition>" names, without
// the blanks around it; empty for an answer that is no such command (a file name). Nothing is
// reported.
String preprocessorOf(const String& answer, char delimiter = '|');
// The box of a command answer "P=PreproBox | <box text> | <partition>", read as the box
// preprocessor reads it, into box; false when the answer is no box command or the box text is
// refused (a reversed or empty interval, a text that breaks off: reported by GeometryBox::scan).
// Nothing is made or opened.
bool boxOfCommand(const String& answer, GeometryBox& box, char delimiter = '|');
// The answer holds no delimiter: an answer written with '/' switches the delimiter to '/' (with
// a warning); anything else is fatal.
void readOrMakeGridError(const String& text, char& delimiter);
