// FieldSummary: running statistics of one scalar field (finite-element or lattice) over the time
// steps of a run: the largest and smallest nodal value seen, with node, point and time, and the
// mean and standard deviation of all nodal values of all updates together.
#pragma once

#include <iosfwd>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "gen/FieldWithPtValues.h"
#include "templates/Ptv.h"

class MultipleReporter;
class Os;
class StringList;

class FieldSummary : public HandleId {
public:
  FieldSummary();
  ~FieldSummary() override;

  // Binds the summary to f (counted handle); the statistics are not reset.
  void attach(FieldWithPtValues& f);
  // Starts a new summary of the attached field.
  void init();
  // Adds the field's current values, taken at time t (-99999: no time).
  void update(double t = -99999);
  // True when f itself (not an equal field) is attached.
  bool isAttached(const FieldWithPtValues& f) const;

  double getMeanValue() const { return sum_values / no_values; }
  // The sample standard deviation about the mean of every value added (0 for fewer than two).
  double getStDevValue() const;
  int getNoValues() const { return no_values; }
  double getMax() const { return max_value; }
  double getMin() const { return min_value; }
  int getMaxNode() const { return max_node; }
  int getMinNode() const { return min_node; }
  double getMaxTime() const { return max_time; }
  double getMinTime() const { return min_time; }
  const Ptv0ddouble& getMaxPoint() const { return max_point; }
  const Ptv0ddouble& getMinPoint() const { return min_point; }
  double getLatestMax() const { return latest_max; }
  double getLatestMin() const { return latest_min; }
  double getFirstTime() const { return first_time; }
  double getLastTime() const { return last_time; }

  // "max  name", "min  name", "mean name".
  void writeHeadings(StringList& list);
  // Maximum, minimum and mean, each "%12.4e".
  void writeResults(StringList& list) const;
  // The four lines of the summary as one block of the reporter (nothing without a field).
  void writeExtendedResults(MultipleReporter& rep) const;
  void print(Os os) const;

private:
  int no_values = 0;
  Handle_FieldWithPtValues field;
  double sum_values = 0;
  // Sum of squared deviations about the running mean (merged per update).
  double sum_sq_dev = 0;
  String name{"No field attached and initialized"};
  double max_value = -1e30;
  double min_value = 1e30;
  int max_node = 0;
  int min_node = 0;
  Ptv0ddouble min_point;
  Ptv0ddouble max_point;
  double max_time = -99999;
  double min_time = -99999;
  double first_time = -1e30;
  double last_time = -1e30;
  double latest_max = -1e30;
  double latest_min = 1e30;
};
