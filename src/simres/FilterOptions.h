// PlotSpecifications and FieldInformation: the parsed command line of a result filter and the
// record of one field found in the dataset, which the filter hands to its subclass.
#pragma once
#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"
#include "templates/SetOfNo.h"

class PlotSpecifications {
public:
  PlotSpecifications();
  PlotSpecifications(const PlotSpecifications&) = delete;
  PlotSpecifications& operator=(const PlotSpecifications&) = delete;

  bool scalar = true;                               // "-s" true, "-v" false
  String fieldname = "unknown";                     // "-n"
  String dataset = "DIDIVUTION";                    // "-f"
  SetOfNo_double times;                             // "-t"
  SetOfNo_int fieldnos;                             // "-r"
  String outputname;                                // "-out"
  bool descriptiveNames = true;                     // "-N"
  bool quiet = false;                               // "-q"
  bool allTimes = false;                            // "-A"
  bool everything = false;                          // "-E"
  Format_type format = ASCII;                       // "-a" ASCII, "-b" BINARY
  bool scalarOrVectorGiven = false;                 // "-s" or "-v"
  bool fieldnameGiven = false;                      // "-n"
  bool datasetGiven = false;                        // "-f"
  bool formatGiven = false;                         // "-a" or "-b"
  bool flipX = false, flipY = false, flipZ = false; // "-flip_x", "-flip_y", "-flip_z"
  double x0 = 0, y0 = 0, z0 = 0;                    // their positions, finite, |x0| <= 1e307
  String gridPlotPrm;                               // "-G": 0 (whole grid) or indicators
  int reserved1 = 0, reserved2 = 0;                 // no option; left to the subclasses
};

class FieldInformation {
public:
  String fieldtype = "unknown"; // stored class name, e.g. "FieldFE"
  String fieldname = "unknown"; // stored or wanted name
  double time = -1;             // stored time, -99999 for a stationary field
  int fieldno = 0;              // record number in the dataset
  int component = 1;            // component number of the record
  int ncomponents = 1;          // component count of the record
  String outputFilename;        // the file the subclass writes
};
