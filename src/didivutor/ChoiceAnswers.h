// ChoiceAnswers: the check of the answers the run reads as names from a list (a class of a
// family, a storage format, a boolean) and of the grid and smoothing lists, made before anything
// of the run is made: every alternative of every such item, its name compared without leading
// and trailing blanks, so that a typo stops the run as an answer error.
#pragma once

#include "bt/String.h"

class MenuSystem;

namespace choiceanswers {

// Reports, as one error per item: the first alternative answer of an item with a list of names
// ("S/a/b/") that names none of them (with the family's own report where the item names a
// class, then the item and its legal names; a boolean item also takes the other boolean words)
// or names a class the run cannot use (a preconditioner applying what a program attaches to it),
// the first alternative of "refinement", "no of grid levels" and "sweeps" that their readers
// refuse, the first preprocessor a "gridfile" command ("P=<class> | ...") names that the
// family does not have, and the first box of such a command whose interval is reversed or empty.
// Returns the number reported; prefix begins each report. Nothing is made, opened or printed but
// the reports.
int check(MenuSystem& menu, const String& prefix = "");

} // namespace choiceanswers
