// CurvePlotFile: a family of curve files ".name_1", ".name_2", ... with their index
// "name.map", one line per curve, that plotting scripts read to find and label curves.
#pragma once
#include "bt/HandleId.h"
#include "bt/String.h"

class CurvePlotFile : public HandleId {
public:
  CurvePlotFile();
  explicit CurvePlotFile(const String& name);
  ~CurvePlotFile() override = default;

  // Names the family and restarts its numbering (the next curve truncates the map).
  void open(const String& name);
  // False while the family has its default name.
  bool ok() const;
  String getFilename() const { return name_; }
  // Numbers a new curve and returns its file name, without beginning a curve.
  String getNewFilename();
  // The number of the last curve begun.
  int getCounter() const { return counter_; }
  // Appends one line to the map (the first curve of the family truncates it).
  void writeMapData(const String& line);

private:
  int counter_ = 0;
  String name_;
};
