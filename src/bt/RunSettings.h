// RunSettings: the globals that describe one run (command line, case name and directory, log
// file name, start-up switches), holding their defaults from program load on.
#pragma once
#include "bt/String.h"

extern int cl_argc;          // 0 until start-up
extern char** cl_argv;       // the caller's own array of words (not copied); null until start-up
extern String casename;      // "DIDIVUTION"
extern String casename_orig; // "DIDIVUTION"
extern String casedir;       // "."
extern String logfile_name;  // "DIDIVUTION.qv"
// The later library revision (the converter's): changed behaviour of reports, file forms and
// defaults is chosen by this one flag. Set at start-up (setLaterRevision, laterRevision).
extern bool later_revision; // false
extern int advice;          // 0; "--advice"
extern int nographics;      // 0; "--nographics", "--nodump"
extern int nounix;          // 0; "--nounix"
extern int nomenudump;      // 0; "--nomenudump"
extern int noreport;        // 0; "--noreport"
extern int nodump;          // 0; "--nodump"
