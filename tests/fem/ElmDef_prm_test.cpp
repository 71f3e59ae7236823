// The element-type registry: every name and number of the catalogue, the element each one
// creates, the parameter-object pattern (master, construct, clone, subclass masters) and the
// element record that creates a new element only when the type changes.
#include "fem/ElmDef_prm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/ElmDef.h"
#include "fem/ElmTensorProd.h"
#include "fem/HandleElmDefs.h"

namespace {

// The catalogue in the order of the numbers.
const char* const catalogue[41] = {
    "ElmB2n1D",       "ElmB3n1D",       "ElmB4n2D",       "ElmB8n2D",       "ElmB9n2D",
    "ElmB8n3D",       "ElmB20n3D",      "ElmB27n3D",      "ElmT3n2D",       "ElmT6n2D",
    "ElmT4n3D",       "ElmT10n3D",      "ElmT3gn1bn2D",   "ElmB2gn1bn1D",   "ElmB4gn1bn2D",
    "ElmB8gn1bn3D",   "ElmBT6n3D",      "ElmT3gn3bn2Du",  "ElmT3gn3bn2Dv",  "ElmB4gn2bn2Du",
    "ElmB4gn2bn2Dv",  "ElmB9gn4bn2D",   "ElmTensorProd",  "ElmTensorProd1", "ElmTensorProd2",
    "ElmTensorProd3", "ElmTensorProd4", "ElmTensorProd5", "ElmB1s0t2D",     "ElmT3gn4bn2D",
    "ElmT3gn9bn2Du",  "ElmT3gn9bn2Dv",  "ElmT6gn3bn2D",   "ElmT10gn4bn3D",  "ElmT3gn3bn2D",
    "ElmT4gn4bn3D",   "ElmT4gn5bn3D",   "ElmT4gn1bn3D",   "ElmT10gn1bn3D",  "ElmB27gn8bn3D",
    "ElmB27gn1bn3D",
};

// A parameter class of a toolbox that extends the family.
struct ToolboxElmDef_prm : ElmDef_prm {
  // Returns a new default object of the derived class, which the caller owns. The master test
  // recognises the registered subclass by this type.
  ElmDef_prm* clone() const override { return new ToolboxElmDef_prm(); }
};

} // namespace

TEST(ElmDef_prm, EveryNameAndNumber) {
  ElmDef_prm p;
  // Asserted, not just expected, since the loop below indexes 41 entries. Type numbers start at 1,
  // hence catalogue[i - 1].
  ASSERT_EQ(ElmDef_prm::noElementTypes(), 41);
  ASSERT_EQ(p.hier().size(), 41);
  for (int i = 1; i <= 41; ++i) {
    SCOPED_TRACE(catalogue[i - 1]);
    EXPECT_EQ(p.getElmTypeFromName(catalogue[i - 1]), i);
    EXPECT_STREQ(p.elmTypeName(i), catalogue[i - 1]);
    EXPECT_STREQ(p.elmTypeName(catalogue[i - 1]), catalogue[i - 1]);
    EXPECT_EQ(p.hier()(i), String(catalogue[i - 1]));
    EXPECT_EQ(ElmDef_prm::hierStatic()(i), String(catalogue[i - 1]));
  }
  // Exact comparison: other letter case or a trailing blank is not a name.
  for (const char* n : {"elmt3n2d", "ElmT3n2D ", "", "ElmT3n2"}) {
    // A failed lookup answers quietly with 0 or a null pointer; setType, in contrast, treats an
    // unknown name as fatal.
    EXPECT_EQ(p.getElmTypeFromName(n), 0) << n;
    EXPECT_EQ(p.elmTypeName(n), nullptr) << n;
  }
}

TEST(ElmDef_prm, EveryTypeCreatesItsElement) {
  ReportCapture cap;
  ElmDef_prm p;
  for (int i = 1; i <= 41; ++i) {
    // Number 23 is ElmTensorProd without an order, which create() refuses; the test of fatal cases
    // covers it.
    if (i == 23)
      continue;
    SCOPED_TRACE(catalogue[i - 1]);
    // The same nsd of 2 is passed for one- and three-dimensional types too; the empty capture at
    // the end shows that this mismatch is not reported.
    p.setType(catalogue[i - 1], 2);
    EXPECT_EQ(p.type, i);
    EXPECT_EQ(p.name, String(catalogue[i - 1]));
    // create() hands over a new object, so the caller must delete it.
    std::unique_ptr<ElmDef> e(p.create());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getElementType(), i);
    // The orders 3 to 5 have no class of their own.
    EXPECT_STREQ(e->getInfo(), i >= 26 && i <= 28 ? "ElmTensorProd" : catalogue[i - 1]);
    // Creating by number gives the same class.
    p.setType(i, 2);
    EXPECT_EQ(p.name, String(catalogue[i - 1]));
    std::unique_ptr<ElmDef> again(p.create());
    EXPECT_STREQ(again->getInfo(), e->getInfo());
    EXPECT_EQ(again->getNoBasisFunc(), e->getNoBasisFunc());
  }
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef_prm, TensorProductTypesTakeTheirDimensionFromNsd) {
  ElmDef_prm p;
  // The node count is (order + 1)^nsd. Type 25 has order 2, giving 3^2 = 9 and 3^3 = 27; type 28
  // has order 5, giving 6 nodes in one dimension.
  const struct {
    int type, nsd, nodes;
  } cases[] = {{24, 1, 2}, {24, 3, 8}, {25, 2, 9}, {25, 3, 27}, {26, 2, 16}, {28, 1, 6}};
  for (const auto& c : cases) {
    p.setType(c.type, c.nsd);
    std::unique_ptr<ElmDef> e(p.create());
    EXPECT_EQ(e->getNoSpaceDim(), c.nsd);
    EXPECT_EQ(e->getNoBasisFunc(), c.nodes);
    EXPECT_EQ(e->getElementType(), c.type);
  }
  // Without nsd: reported, and built all the same.
  ReportCapture cap;
  // A missing dimension is not fatal: create() files one report and still returns an element.
  p.setType(25, 0);
  std::unique_ptr<ElmDef> e(p.create());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ElmDef_prm::create, el_tp=ELMTENSORPROD2");
  EXPECT_EQ(cap.last().text, "nsd=0, call to HandleElmDefs::refill without nsd?");
  EXPECT_NE(e, nullptr);
}

TEST(ElmDef_prm, UnknownNamesAndNumbersAreFatal) {
  ElmDef_prm p;
  {
    ReportCapture cap;
    EXPECT_THROW(p.setType(String("ElmQ4"), 2), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "ElmDef_prm::setType(const String&)");
    // The expected list starts with "S/" and then has each name followed by a slash, in the order
    // of the numbers. A new type therefore changes this message as well as the catalogue.
    std::string legal = "S/";
    for (const char* n : catalogue)
      legal += std::string(n) + "/";
    EXPECT_EQ(cap.last().text,
              "Element name \"ElmQ4\" does not match the ElementType\nlist. Either the element "
              "name is wrong of the\nElementType list is not properly updated.\nLegal names "
              "are:\n" +
                  legal);
    // The failed setType has left the type at 0, so no half-set choice remains.
    EXPECT_EQ(p.type, 0);
  }
  // The values just below and just above the range 1 to 41, and the one number inside it that
  // cannot be created.
  const struct {
    int type;
    const char* text;
  } cases[] = {{0, "Element with ElementType 0 is not implemented."},
               {42, "Element with ElementType 42 is not implemented."},
               {23, "Cannot create ElmTensorProd, use ElmTensorProd1/2/3/4/5 instead!"}};
  for (const auto& c : cases) {
    ReportCapture cap;
    // Written straight into the field, bypassing setType, so that the check inside create() is the
    // one reached.
    p.type = c.type;
    EXPECT_THROW(p.create(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "ElmDef_prm::create");
    EXPECT_EQ(cap.last().text, c.text);
  }
}

TEST(ElmDef_prm, MasterConstructCloneAndSubclasses) {
  ElmDef_prm p;
  p.setType(9, 3);
  std::unique_ptr<ElmDef_prm> c(p.clone());
  // clone() does not copy: p holds type 9 and nsd 3, yet the new object has the defaults 0 and 1
  // and an empty name.
  EXPECT_EQ(c->type, 0);
  EXPECT_EQ(c->nsd, 1);
  EXPECT_EQ(c->name, String(""));
  EXPECT_EQ(c->hier().size(), 41);

  ToolboxElmDef_prm toolbox;
  // The master is shared by the whole process. Registration must be undone, or later construct()
  // calls would go on yielding toolbox objects.
  ElmDef_prm::registerPrmSubclass(toolbox);
  std::unique_ptr<ElmDef_prm> t(ElmDef_prm::construct());
  EXPECT_NE(dynamic_cast<ToolboxElmDef_prm*>(t.get()), nullptr);
  ElmDef_prm::unregisterPrmSubclass();
  std::unique_ptr<ElmDef_prm> plain(ElmDef_prm::construct());
  EXPECT_EQ(dynamic_cast<ToolboxElmDef_prm*>(plain.get()), nullptr);

  // Without a master: fatal.
  ElmDef_prm::master().detach();
  {
    ReportCapture cap;
    EXPECT_THROW(ElmDef_prm::construct(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "ElmDef_prm::construct");
    EXPECT_EQ(cap.last().text, "cannot construct ElmDef_prm object - master not created.");
  }
  // Unregistering puts a master back even when none is attached. Without this step later
  // construct() calls in the same process would be fatal.
  ElmDef_prm::unregisterPrmSubclass();
  EXPECT_TRUE(ElmDef_prm::master().ok());
}

TEST(HandleElmDefs, CreatesOnlyWhenTheTypeChanges) {
  HandleElmDefs h;
  EXPECT_EQ(h.getName(), String("dummy"));
  EXPECT_EQ(h.getType(), 0);
  EXPECT_FALSE(h.ok());
  // A fresh record already carries the name "dummy" and type 0, so this request changes nothing.
  EXPECT_FALSE(h.refill(String("dummy"), 0)); // nothing to create

  EXPECT_TRUE(h.refill(String("ElmB4n2D"), 2));
  // The address is kept to show that an unchanged request leaves the very same element in place,
  // not an equal new one.
  const ElmDef* first = h.element().getPtr();
  EXPECT_FALSE(h.refill(String("ElmB4n2D"), 2));
  EXPECT_EQ(h.element().getPtr(), first);
  EXPECT_EQ(h.getType(), 3);
  EXPECT_STREQ(h->getInfo(), "ElmB4n2D");

  EXPECT_TRUE(h.refill(String("ElmTensorProd2"), 3));
  EXPECT_EQ(h->getNoBasisFunc(), 27);
  // A different nsd also forces a new element, though the name is the same: 3^3 = 27 nodes become
  // 3^2 = 9.
  EXPECT_TRUE(h.refill(String("ElmTensorProd2"), 2));
  EXPECT_EQ(h->getNoBasisFunc(), 9);
  EXPECT_FALSE(h.refill(String("ElmTensorProd2"))); // the name alone is unchanged

  EXPECT_TRUE(h.refill(String("ElmT3n2D"), 0));
  // Number 9 is ElmT3n2D, the element just created by name, so names and numbers are compared as
  // the same type.
  EXPECT_FALSE(h.refill(9));
  EXPECT_TRUE(h.refill(33));
  EXPECT_EQ(h.getName(), String("ElmT6gn3bn2D"));
  EXPECT_STREQ(h.getRef().getInfo(), "ElmT6gn3bn2D");
  // With the type unchanged, an nsd of 0 keeps the element, while the 2 on the next line creates a
  // new one.
  EXPECT_FALSE(h.refill(33, 0));
  EXPECT_TRUE(h.refill(33, 2));

  {
    ReportCapture cap;
    HandleElmDefs t;
    // A first refill by name alone does create the element and returns true, but the missing nsd
    // is reported once on the way.
    EXPECT_TRUE(t.refill(String("ElmTensorProd1")));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "nsd=0, call to HandleElmDefs::refill without nsd?");
  }

  // Detaching brings back the state of a fresh record: no element, the name "dummy" and zeros for
  // type and nsd.
  h.detach();
  EXPECT_FALSE(h.ok());
  EXPECT_EQ(h.getName(), String("dummy"));
  EXPECT_EQ(h.getType(), 0);
  EXPECT_EQ(h.getNsd(), 0);
}
