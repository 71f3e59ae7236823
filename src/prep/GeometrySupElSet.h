// GeometrySupElSet: a domain as a set of super elements glued along common sides, with the
// names of the boundary indicators. Text form: the counts "no_of_dimensions=2>", "materials=1>",
// "no_of_supels=2>", "no_of_ind=1>", then "bnames" and the names, then the super elements one
// after the other (the keywords are not read). A side shared with an earlier super element
// takes that element's coordinates; missing mid-side nodes come from the corners.
#pragma once

#include <string>
#include <vector>

#include "bt/String.h"
#include "prep/Geometry.h"
#include "prep/GeometrySupEl.h"
#include "templates/VecSimple.h"

class GeometrySupElSet : public Geometry {
public:
  static constexpr const char* type_info = "GeometrySupElSet";
  // The most boundary indicators a set may name.
  static constexpr int maxIndicators = 1000;

  GeometrySupElSet() = default;
  // nose super elements of type elmtp with nbind indicators, coordinates not given.
  GeometrySupElSet(int nose, int nsd, const String& elmtp, int nbind);
  GeometrySupElSet(const GeometrySupElSet&);
  GeometrySupElSet& operator=(const GeometrySupElSet&);
  ~GeometrySupElSet() override = default;

  bool ok() const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  GeometrySupElSet* cast2GeometrySupElSet() const override {
    return const_cast<GeometrySupElSet*>(this);
  }

  // Super element i takes the coordinates of the sides it shares with super elements 1..i.
  void copySideToSupEl(int i);

  int getNoSpaceDim() const { return nsd; }
  int getNose() const { return nose; }
  int getNoMaterials() const { return nmat; }
  void setNoMaterials(int n) { nmat = n; }
  int getNBoInd() const { return nbind; }
  const String& getBname(int i) const { return bnames(i); }
  void setBname(int i, const String& name) { bnames(i) = name; }
  GeometrySupEl& supEl(int i) { return supels[static_cast<size_t>(i - 1)].getRef(); }
  // What a refusal of scan names the text ("the super-element set file "a.geom"").
  std::string source = "the super-element set";
  const GeometrySupEl& supEl(int i) const { return supels[static_cast<size_t>(i - 1)].getRef(); }

private:
  int nsd = 0;
  int nose = 0;
  int nmat = 1;
  int nbind = 0;
  VecSimple_String bnames;
  std::vector<Handle_GeometrySupEl> supels;
};

using Handle_GeometrySupElSet = Handle<GeometrySupElSet>;
