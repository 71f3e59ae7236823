// ScalarScale: the scaling x := factor * (x - reference) of one named quantity, applied in place
// to the object attached to it (a vector, a single number or a point vector), with its menu
// items "<name> scale factor" and "<name> scale reference".
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "templates/Ptv.h"

class MenuSystem;
class Vec_double;

class ScalarScale : public HandleId {
public:
  // The help text of the scale menu items (also those of SpaceTimeScale).
  static constexpr const char* menuHelp = "scaling: x := factor * (x - reference)";

  explicit ScalarScale(const char* quantityName = nullptr);
  ~ScalarScale() override = default;
  // Copies factor and reference; the copy is unscaled and keeps its own attachment and name.
  ScalarScale& operator=(const ScalarScale& s);

  void defaultInit();
  void attach(Vec_double& v);
  void attach(double& x);
  void attach(Ptv0ddouble& p);
  bool hasAttachedVector() const { return vec != nullptr; }
  bool hasAttachedNumber() const { return number != nullptr; }
  bool hasAttachedPoint() const { return point != nullptr; }

  bool defaultScale() const { return factor == 1.0 && reference == 0.0; }
  virtual void scale();
  virtual void unscale();
  bool isScaled() const { return scaled; }
  void setScaled(bool s) { scaled = s; }

  static void defineStatic(const char* name, MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level);
  void scan(MenuSystem& menu);

  void setQuantityName(const String& name) { quantityName = name; }
  const String& getQuantityName() const { return quantityName; }
  void setScale(double f, double r) {
    factor = f;
    reference = r;
  }
  double getFactor() const { return factor; }
  double getReference() const { return reference; }

private:
  template <class F> bool applyToAttached(F&& f, const char* where);
  bool nameOk(const char* where) const;

  Vec_double* vec = nullptr; // not owned
  double* number = nullptr;  // not owned
  Ptv0ddouble* point = nullptr;
  String quantityName;
  double factor = 1;
  double reference = 0;
  bool scaled = false;
};

using Handle_ScalarScale = Handle<ScalarScale>;
