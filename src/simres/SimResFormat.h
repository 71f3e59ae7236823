// What the readers and the writer of a simres dataset share: the five file extensions, the
// hidden base path of a dataset name, the binary-body choice by QV_BINARY_FORMAT, and the
// process's register of the grid records it may trust (those it wrote or read since it last
// started a dataset anew), which keeps check numbers of other processes from being taken for
// its own.
#pragma once
#include "bt/String.h"

class Grid;

extern const String field_extension;    // ".field"
extern const String grid_extension;     // ".grid"
extern const String field_ix_extension; // ".field_ix"
extern const String grid_ix_extension;  // ".grid_ix"
extern const String mapfile_extension;  // ".simres"

// The name with a dot in front of its last component ("runs/case1" gives "runs/.case1").
String simresBasePath(const String& name);
// True when binary bodies go through XDR: QV_BINARY_FORMAT is "xdr".
bool simresUsesXdr();
// The class name a grid record stores for g: a level of a refined hierarchy is stored as the
// plain "GridFE" it is (the grid factory knows no hierarchy classes), every other grid under its
// own class name. Readers compare a held grid with a record through the same name.
const char* simresGridType(const Grid& g);
// The time value of a field without time.
constexpr double simresStationary = -99999;

namespace simres_register {
// This process starts the dataset anew: nothing it knew of the dataset holds any more.
void forget(const String& dataset);
// The grid object was written as, or read from, grid record gridnum with checknum.
void remember(const String& dataset, int gridnum, int checknum, const Grid* grid);
// True when this process wrote or read that record with that grid object since it last
// started the dataset anew.
bool trusts(const String& dataset, int gridnum, int checknum, const Grid* grid);
} // namespace simres_register
