// MenuFiles: the menu system's entries in the case's list of produced files, and the
// bridge from the menu's text writers to the library's output streams.
#pragma once
#include <functional>
#include <iosfwd>

#include "bt/Os.h"
#include "bt/String.h"

// Records a produced file (or a pattern of files) with its description in the case's
// file list.
void menuDescribeFile(const String& pattern, const String& description);

// Lets write produce its text and writes it to os, then flushes os.
void writeToOs(Os os, const std::function<void(std::ostream&)>& write);
