// MenuFiles: the menu system's entries in the case's list of produced files.
#pragma once
#include "bt/String.h"

// Records a produced file (or a pattern of files) with its description in the case's
// file list.
void menuDescribeFile(const String& pattern, const String& description);
