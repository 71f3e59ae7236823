// createODE: the cell models of the didivutor made by class name.
#pragma once

class CellModel;
class String;

// A new cell model of the named class ("FitzHugh", "LuoRudy", "Winslow", "Winslow_opt", "Cubic",
// "Beeler"); it belongs to the caller. Any other name is the fatal error "Cannot make object of
// class <name>" with the legal names (null when the reporter lets the run go on).
CellModel* createODE(const String& name);
// The legal names as a menu validation string.
String cellModelNames();
// The names of the models whose potential the stimulus regions move, "A and B" or "A, B and C".
String stimulatedModelNames();
