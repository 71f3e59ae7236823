// GeometrySupEl: the geometry of one super element: its element type, material, node
// coordinates (-99999: not given), boundary indicators on its sides and the neighbours across
// them. Text form, as print writes it:
//   >SupEl;  >subdomain_no=1; >elementtype=ElmB4n2D;
//   >boundaries=  [1( 3 4)];
//   >nodes= [1(0 0)] +[2(2 0)] +[3(0 1)] +[4(2 1)];
//   >sides= [2(3 4)];
// (the keywords are not read; the boundaries section only when there are indicators).
#pragma once

#include "bt/String.h"
#include "fem/HandleElmDefs.h"
#include "gen/Indicators.h"
#include "la/Mat.h"
#include "prep/Geometry.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class GeometrySupEl : public Geometry {
public:
  static constexpr const char* type_info = "GeometrySupEl";
  // The most entries a node or side list may hold.
  static constexpr int maxListEntries = 100;

  GeometrySupEl();
  explicit GeometrySupEl(const String& elmtp);
  GeometrySupEl(const GeometrySupEl& g);
  GeometrySupEl& operator=(const GeometrySupEl& g);
  ~GeometrySupEl() override = default;

  // The element definition of the type, the dimension and the sizes of the tables.
  void allocate();
  // allocate, then every coordinate -99999 and no neighbours.
  void redim();
  void redim(const String& elmtp, int nbind);

  bool ok() const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  GeometrySupEl* cast2GeometrySupEl() const override { return const_cast<GeometrySupEl*>(this); }

  void setNode(int n, const Ptv0ddouble& x);
  void setSide(int s, int neighbour, int neighbourSide);
  void setBind(int ind, int side);
  int getNSides() const;
  int getNoNodes() const { return coor.rows(); }
  void getNodesOnSide(int s, VecSimple_int& nodes) const;
  // The element type's completion of the node matrix (mid-side nodes from the corners).
  void calcMidSideNodes();
  int getNoSpaceDim() const { return nsd; }
  int getMaterialType() const { return material; }
  void setMaterialType(int m) { material = m; }
  int getNBoInd() const { return nbind; }
  void setNBoInd(int n) { nbind = n; }
  const char* getElmTp() const { return elm_tp.c_str(); }
  const ElmDef& elmDef() const { return elmdef.getRef(); }
  bool boSide(int ind, int side) const { return nbind > 0 && binds.on(side, ind); }
  const Mat_double& nodeCoor() const { return coor; }
  Mat_double& nodeCoor() { return coor; }
  int neighbour(int s) const { return sides(s, 1); }
  int neighbourSide(int s) const { return sides(s, 2); }

  // Writes a blank, c1, name, c2, value, c3 and flushes.
  static void putCommand(Os os, const String& name, const String& value, char c1, char c2, char c3);

private:
  HandleElmDefs elmdef;
  String elm_tp;
  int nsd = 0;
  int nbind = 1;
  Indicators binds;
  Mat_double coor;
  MatSimple_int sides;
  int material = 0;
};

using Handle_GeometrySupEl = Handle<GeometrySupEl>;
