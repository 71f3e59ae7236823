// ProbDistr_prm: a distribution's class name and parameters, read from and written as one line
// such as "Normal(0,1)", and the factory of the distribution family; new objects come from a
// replaceable master.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "templates/VecSimple.h"

class ProbDistr;
class ProbDistr_prm;
using Handle_ProbDistr_prm = Handle<ProbDistr_prm>;

class ProbDistr_prm : public HandleId, public PrmFamily<ProbDistr_prm> {
protected:
  StringList names;
  String text; // the distribution text last read by scan

public:
  static constexpr const char* prmName = "ProbDistr_prm";
  // The most parameters scan takes for one distribution.
  static constexpr int maxParameters = 1000;
  mutable String classname; // create() completes it with "Distr"
  VecSimple_double parameters;

  ProbDistr_prm();
  // Copies the class name and the parameters only.
  ProbDistr_prm(const ProbDistr_prm& p);
  ProbDistr_prm& operator=(const ProbDistr_prm& p);
  ~ProbDistr_prm() override;

  // A new default object (not a copy of this one).
  virtual ProbDistr_prm* clone() const;
  // A new distribution of the named class bound to this object; an unknown name is fatal.
  virtual ProbDistr* create() const;

  const StringList& hier() const { return names; }
  const String& getText() const { return text; }
  int getNoParameters() const { return parameters.size(); }
  // Parameter i (1-based); out of range an error and -99999.
  double operator()(int i) const;

  // What makes the parameters wrong for a distribution of the family (their number, a value
  // that is not finite, a deviation that is not positive, an empty interval, a log-normal mean
  // that is not positive); "" when nothing or when the class is not one of the family.
  String impossibility() const;

  // Reads "Name(p1,p2,...)": the name gets "Distr" when it lacks it; a wrong parameter count for
  // the known distributions is an error (the values read stay); values impossible for the
  // distribution, and more than maxParameters values, are an error that leaves this object as it
  // was; no parameter at all is fatal.
  void scan(Is is);
  // "Name(p1,p2) " in the stream's number format (a number that format would change is written
  // in the shortest form that reads back to it), then a flush.
  void print(Os os) const;
  String print() const;
};

Is& operator>>(Is& is, ProbDistr_prm& p);
Os& operator<<(Os& os, const ProbDistr_prm& p);

// Lists of distributions: each entry is read with scan and written with print;
// scanFromFile reads a file of distribution texts separated by white space.
extern template class VecSimplest<ProbDistr_prm>;
extern template class VecSimple<ProbDistr_prm>;
using VecSimple_ProbDistr_prm = VecSimple<ProbDistr_prm>;
