// Prepro_prm: the parameter object of the grid preprocessors: a class name, and create(), which
// makes the preprocessor of that name from the family's registry. The master object decides
// what construct() makes, so a program can register a subclass with further preprocessors.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "bt/StringList.h"

class Prepro;
class Prepro_prm;
using Handle_Prepro_prm = Handle<Prepro_prm>;

class Prepro_prm : public HandleId {
public:
  Prepro_prm();
  ~Prepro_prm() override = default;

  // A new object in the initial state (class name "PreproBox").
  virtual Prepro_prm* clone() const { return new Prepro_prm(); }
  // The preprocessor named by classname (the caller owns it); another name is fatal.
  virtual Prepro* create() const;

  static Prepro_prm* construct();
  static void registerPrmSubclass(Prepro_prm& p) { master.rebind(p); }
  static void unregisterPrmSubclass() { master.rebind(new Prepro_prm()); }
  const StringList& hier() const { return classNames; }
  static const StringList& hierStatic() { return master->hier(); }

  String classname = "PreproBox";

  static Handle_Prepro_prm master;

private:
  StringList classNames;
};
