// The projection factory: the library's three names, the toolbox's factory installed as the
// master, the unknown-name report, clone, print and the menu.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/proj/Proj.h"
#include "multilevel/proj/Proj_prm.h"

using namespace qvtest;

namespace {

// The toolbox's factory as the master while it lives.
struct Proj2Master {
  // The master is shared by all Proj_prm objects. Undoing the registration in the destructor also
  // covers a test that a failed ASSERT leaves early; otherwise later tests would see the toolbox's
  // names.
  Proj2Master() { Proj_prm::registerPrmSubclass(*new Proj2_prm()); }
  ~Proj2Master() { Proj_prm::unregisterPrmSubclass(); }
};

// The handle keeps the projection alive while its name is copied into the returned string. An
// empty result means that no projection was created.
std::string createdClass(const Proj_prm& p) {
  Handle_Proj h(p.create("projection operator"));
  return h.ok() ? h->getInfo() : "";
}

} // namespace

TEST(Proj_prm, LibraryFactoryMakesTheMatrixProjections) {
  Handle_Proj_prm p(Proj_prm::construct());
  EXPECT_EQ(p->classname, String("ProjInterpSparse"));
  EXPECT_EQ(validationString(p->hier()), String("S/ProjMatrix/ProjMatSparse/ProjInterpSparse/"));
  // Pairs of requested name and class created: "ProjMatSparse" yields a ProjInterpSparse, and
  // blanks or tabs around a name do not matter.
  const std::pair<const char*, const char*> made[] = {{"ProjMatrix", "ProjMatrix"},
                                                      {"ProjMatSparse", "ProjInterpSparse"},
                                                      {"ProjInterpSparse", "ProjInterpSparse"},
                                                      {" ProjMatrix\t", "ProjMatrix"}};
  for (const auto& [name, cls] : made) {
    p->classname = name;
    EXPECT_EQ(createdClass(*p), cls) << name;
  }
  // A name is read without the blanks around it (an alternative of a multiple answer keeps them).
  for (const char* name : {"MxProj", " MxProj "}) {
    // A fresh capture for each name keeps the count at one report. Both spellings give the same
    // text, with the name quoted without its blanks.
    ReportCapture rc;
    p->classname = name;
    EXPECT_THROW(p->create("x"), QvException);
    ASSERT_EQ(rc.reports().size(), 1u);
    EXPECT_EQ(rc.last().location, "Proj_prm::create");
    EXPECT_EQ(rc.last().text, "Classname \"MxProj\" is not in Proj hierarchy.\nLegal names are:\n"
                              "S/ProjMatrix/ProjMatSparse/ProjInterpSparse/");
  }
}

TEST(Proj_prm, ToolboxFactoryMakesEveryProjection) {
  // Has to come before construct() and hierStatic(), which both answer through the installed
  // master.
  Proj2Master installed;
  Handle_Proj_prm p(Proj_prm::construct());
  const char* all = "S/ProjMatrix/ProjMatSparse/ProjInterpSparse/ProjIm/ProjInterp/ProjInterpMat/"
                    "ProjInterpSparseHier/ProjMat/MxProj/";
  EXPECT_EQ(validationString(p->hier()), String(all));
  EXPECT_EQ(validationString(Proj_prm::hierStatic()), String(all));
  // "ProjMatSparse" is legal but left out, since this loop expects the created class to bear the
  // requested name.
  for (const char* name : {"ProjMatrix", "ProjInterpSparse", "ProjIm", "ProjInterp",
                           "ProjInterpMat", "ProjInterpSparseHier", "ProjMat", "MxProj"}) {
    p->classname = name;
    EXPECT_EQ(createdClass(*p), name);
  }
  ReportCapture rc;
  p->classname = "ProjNone";
  EXPECT_THROW(p->create("x"), QvException);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().text, "Classname \"ProjNone\" is not in Proj hierarchy.\nLegal names are:\n" +
                                std::string(all));
}

TEST(Proj_prm, CloneIsDefaultAndPrintNamesTheMethod) {
  Proj_prm p;
  // Set to something other than the default, so that the clone's ProjInterpSparse shows the choice
  // is not copied.
  p.classname = "ProjMatrix";
  Handle_Proj_prm c(p.clone());
  EXPECT_EQ(c->classname, String("ProjInterpSparse"));
  CaptureStdout out;
  // Without a second argument the method line repeats the class name; with one it shows the given
  // text, while the class name line stays the same.
  c->print(s_o);
  c->print(s_o, "given");
  EXPECT_EQ(out.text(), "Proj_prm parameters:\nsolver_classname = ProjInterpSparse\nmethod = "
                        "ProjInterpSparse\nProj_prm parameters:\nsolver_classname = "
                        "ProjInterpSparse\nmethod = given\n");
}

TEST(Proj_prm, BaseRebindsAreRefused) {
  Proj_prm p;
  p.classname = "ProjMatrix";
  // A created projection is not yet bound to anything, so ok() is false until a rebind succeeds.
  // The refused rebindMat returns false with a report instead of throwing, and print then shows
  // only the state.
  Handle_Proj h(p.create("d"));
  EXPECT_FALSE(h->ok());
  Mat_double m(2, 2);
  ReportCapture rc;
  EXPECT_FALSE(h->rebindMat(m));
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().location, "Proj::rebindMat");
  EXPECT_EQ(rc.last().text, "not implemented, use other rebind");
  CaptureStdout out;
  h->print(s_o, 1);
  EXPECT_EQ(out.text(), "The projection is not ok \n");
}

TEST(Proj_prm, MenuListsTheMastersNames) {
  latest::FakeCommandLine commandLine;
  // Installed before defineStatic, so that the menu item accepts ProjIm, a name the library's own
  // factory does not list.
  Proj2Master installed;
  MenuSystem menu;
  menu.init("Test", "TEST");
  Proj_prm::defineStatic(menu, 1);
  EXPECT_EQ(menu.get("projection type"), String("ProjInterpSparse"));
  menu.set("projection type", "ProjIm");
  Handle_Proj_prm p(Proj_prm::construct());
  // The menu answer reaches the parameters only through scan; construct() alone leaves the default
  // class name.
  p->scan(menu);
  EXPECT_EQ(p->classname, String("ProjIm"));
  EXPECT_EQ(createdClass(*p), "ProjIm");
}
