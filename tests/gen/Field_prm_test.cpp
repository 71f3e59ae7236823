/*
 * Builds fields, vector fields and grids by class name through their parameter objects and checks
 * the class that comes out by its getInfo name. A parameter object is obtained from construct,
 * gets a classname and then makes the object with create; a name outside the hierarchy ends in a
 * fatal report and a QvException. The last test replaces the object that construct works from,
 * which is state shared by the whole program and is therefore put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fdm/GridLattice.h"
#include "gen/Field_prm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

// A toolbox's factory that adds a class name of its own.
class WiderGrid_prm : public Grid_prm {
public:
  // Without this override a clone would be a plain Grid_prm, and the dynamic_cast after
  // registration would fail.
  Grid_prm* clone() const override { return new WiderGrid_prm(); }
};

// A null name leaves the classname as construct set it, which is how the defaults are tested.
template <class Prm, class Made> std::string madeClass(const char* name) {
  std::unique_ptr<Prm> p(Prm::construct());
  if (name)
    p->classname = name;
  Handle<Made> made(p->create());
  // The string is copied into the result before the handle lets go of the object.
  return made->getInfo();
}

TEST(Factories, DefaultsBuildTheLatticeClasses) {
  EXPECT_EQ((madeClass<Field_prm, Field>(nullptr)), "FieldLattice");
  EXPECT_EQ((madeClass<Fields_prm, Fields>(nullptr)), "FieldsLattice");
  EXPECT_EQ((madeClass<Grid_prm, Grid>(nullptr)), "GridLattice");
}

TEST(Factories, EveryNameBuildsItsClass) {
  EXPECT_EQ((madeClass<Field_prm, Field>("FieldFE")), "FieldFE");
  // The vector factory takes the singular name as well: FieldFE given to Fields_prm makes a
  // FieldsFE.
  EXPECT_EQ((madeClass<Fields_prm, Fields>("FieldFE")), "FieldsFE");
  const char* fields[][2] = {{"FieldLattice", "FieldLattice"},
                             {"FieldPiWisConst", "FieldPiWisConst"},
                             {"FieldConst", "FieldConst"},
                             {"FieldFunc", "FieldFunc"},
                             {"FieldScatPt", "FieldScatPt"}};
  for (auto& c : fields) {
    EXPECT_EQ((madeClass<Field_prm, Field>(c[0])), c[1]);
    // Skipping the five letters of Field turns FieldLattice into Lattice, so the expected name is
    // FieldsLattice.
    EXPECT_EQ((madeClass<Fields_prm, Fields>(c[0])), std::string("Fields") + (c[1] + 5));
  }
  for (const char* g : {"GridLattice", "GridLatticeB", "GridLatticeC", "GridFE", "BasisFuncGrid",
                        "GridScatPt", "GridFV"})
    EXPECT_EQ((madeClass<Grid_prm, Grid>(g)), g);
  std::unique_ptr<Grid_prm> p(Grid_prm::construct());
  p->classname = "GridLatticeB";
  Handle_Grid g(p->create());
  EXPECT_EQ(g->getNoSpaceDim(), 1);
  EXPECT_TRUE(g->cast2GridLattice()->scalarInHalfIndex());
}

TEST(Factories, UnknownNamesListTheLegalOnes) {
  // The name of the base class, a different case and an inner blank are all refused. Surrounding
  // blanks and tabs are stripped first, so the message quotes the stripped name.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"Grid", "Classname \"Grid\" is not in Grid hierarchy.\nLegal names are:\n"},
               {"gridlattice", "Classname \"gridlattice\" is not in Grid hierarchy.\n"},
               {"Grid Lattice", "Classname \"Grid Lattice\" is not in Grid hierarchy.\n"},
               // (the blanks around a name are not part of it)
               {" gridlattice\t", "Classname \"gridlattice\" is not in Grid hierarchy.\n"}};
  for (const Case& c : cases) {
    std::unique_ptr<Grid_prm> p(Grid_prm::construct());
    p->classname = c.name;
    ReportCapture rc;
    EXPECT_THROW(p->create(), QvException);
    ASSERT_EQ(rc.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(rc.last().location, "Grid_prm::create");
    // Beginning and end of the message are compared separately, because the cases carry just its
    // start.
    EXPECT_EQ(rc.last().text.substr(0, c.text.size()), c.text);
    const std::string legal =
        "\nS/GridLattice/GridLatticeB/GridLatticeC/GridFE/BasisFuncGrid/GridScatPt/GridFV/";
    EXPECT_EQ(rc.last().text.substr(rc.last().text.size() - legal.size()), legal);
  }
  {
    std::unique_ptr<Grid_prm> p(Grid_prm::construct());
    p->classname = " GridLattice ";
    Handle<Grid> g(p->create());
    ASSERT_TRUE(g.ok());
    EXPECT_STREQ(g->getInfo(), "GridLattice");
  }
  std::unique_ptr<Fields_prm> f(Fields_prm::construct());
  // The plural name is refused even by the factory of the vector fields, whose legal list has the
  // singular names.
  f->classname = "FieldsScatPt";
  ReportCapture rc;
  EXPECT_THROW(f->create(), QvException);
  EXPECT_EQ(rc.last().location, "Fields_prm::create");
  EXPECT_EQ(
      rc.last().text,
      "Classname \"FieldsScatPt\" is not in Fields hierarchy.\nLegal "
      "names "
      "are:\nS/FieldFE/FieldLattice/FieldPiWisConst/FieldConst/FieldFunc/FieldScatPt/FieldFV/");
  std::unique_ptr<Field_prm> s(Field_prm::construct());
  s->classname = "FieldPiWisConstant";
  EXPECT_THROW(s->create(), QvException);
  EXPECT_EQ(rc.last().location, "Field_prm::create");
  EXPECT_EQ(
      rc.last().text,
      "Classname \"FieldPiWisConstant\" is not in Field hierarchy.\nLegal "
      "names "
      "are:\nS/FieldFE/FieldLattice/FieldPiWisConst/FieldConst/FieldFunc/FieldScatPt/FieldFV/");
}

TEST(Factories, CloneAndMaster) {
  Grid_prm p;
  p.classname = "GridFE";
  std::unique_ptr<Grid_prm> c(p.clone());
  // clone gives a fresh object with default settings; the GridFE set on the source is not carried
  // over.
  EXPECT_EQ(c->classname, "GridLattice");
  Grid_prm::registerPrmSubclass(*new WiderGrid_prm());
  std::unique_ptr<Grid_prm> wide(Grid_prm::construct());
  EXPECT_NE(dynamic_cast<WiderGrid_prm*>(wide.get()), nullptr);
  // Needed before the test ends, because otherwise later construct calls in this process would
  // still hand out the wider class.
  Grid_prm::unregisterPrmSubclass();
  std::unique_ptr<Grid_prm> plain(Grid_prm::construct());
  EXPECT_EQ(dynamic_cast<WiderGrid_prm*>(plain.get()), nullptr);
  EXPECT_EQ(validationString(Field_prm::hierStatic()),
            "S/FieldFE/FieldLattice/FieldPiWisConst/FieldConst/FieldFunc/FieldScatPt/FieldFV/");
}

} // namespace
