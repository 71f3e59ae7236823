// readOrMakeGrid: a grid from one menu answer: either the name of a grid file, which is read,
// or "P=<preprocessor class> | <geometry text> | <partition text>", whose preprocessor is made
// by class name and generates the grid.
#pragma once

#include "bt/String.h"

class GridFE;

void readOrMakeGrid(GridFE& grid, const String& answer, char delimiter = '|');
// The preprocessor class a command answer "P=<class> | <geometry> | <partition>" names, without
// the blanks around it; empty for an answer that is no such command (a file name). Nothing is
// reported.
String preprocessorOf(const String& answer, char delimiter = '|');
// The answer holds no delimiter: an answer written with '/' switches the delimiter to '/' (with
// a warning); anything else is fatal.
void readOrMakeGridError(const String& text, char& delimiter);
