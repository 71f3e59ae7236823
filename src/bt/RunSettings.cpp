/*
 * Defines the run's global settings with the values they start from.
 */
#include "bt/RunSettings.h"

int cl_argc = 0;
// Null at first, matching cl_argc of 0: no element may be read yet.
char** cl_argv = nullptr;
String casename("DIDIVUTION");
String casename_orig("DIDIVUTION");
String casedir(".");
String logfile_name("DIDIVUTION.qv");
bool later_revision = false;
int advice = 0;
int nographics = 0;
int nounix = 0;
int nomenudump = 0;
int noreport = 0;
int nodump = 0;
