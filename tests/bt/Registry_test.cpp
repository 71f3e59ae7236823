/*
 * Checks a table that creates objects of a class family by name, using a small family of two
 * shapes whose text form shows how each was constructed. One shared table serves the tests of
 * creation, name listing, blank handling and failure, while a second one, built locally, covers a
 * line that ignores the parameters. Lookups go from a name to a position counted from 1, and a
 * failed creation or check both throws and leaves a report, which a capture object declared
 * beforehand lets the test read.
 */
#include "bt/Registry.h"
#include "bt/ReportCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual std::string what() const = 0;
};
struct ShapePrm {
  int size = 0;
};
struct Square : Shape {
  // Differs from the default size of 0 in the parameters, so "Square -1" can only come from the
  // default constructor here, not from parameters left unset.
  int n = -1;
  Square() = default;
  explicit Square(const ShapePrm& p) : n(p.size) {}
  std::string what() const override { return "Square " + std::to_string(n); }
};
struct Disc : Shape {
  // With this as its only ordinary constructor, the class has no default form, hence its line
  // without an empty one.
  explicit Disc(const ShapePrm& p) : r(p.size) {}
  int r;
  std::string what() const override { return "Disc " + std::to_string(r); }
};

using ShapeRegistry = Registry<Shape, ShapePrm>;
const ShapeRegistry& shapes() {
  // Built on the first call and shared afterwards; the order of the lines fixes the positions and
  // the order of the names that the tests expect.
  static const ShapeRegistry table{ShapeRegistry::line<Square>("Square"),
                                   ShapeRegistry::lineWithoutEmpty<Disc>("Disc")};
  return table;
}

TEST(Registry, CreatesByNameFromTheParameters) {
  const ShapePrm p{4};
  const struct {
    const char* name;
    const char* made;
    const char* empty; // null: no empty form
  } cases[] = {{"Square", "Square 4", "Square -1"}, {"Disc", "Disc 4", nullptr}};
  for (const auto& c : cases) {
    std::unique_ptr<Shape> s(shapes().create(p, c.name, "Shape::create", "no shape \"%s\""));
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->what(), c.made);
    if (c.empty) {
      std::unique_ptr<Shape> e(shapes().createEmpty(c.name, "Shape::createEmpty", "no \"%s\""));
      EXPECT_EQ(e->what(), c.empty);
    }
  }
  EXPECT_TRUE(shapes().has("Disc"));
  EXPECT_FALSE(shapes().has("disc"));
}

TEST(Registry, NamesAndValidationComeFromTheTable) {
  const StringList n = shapes().names();
  ASSERT_EQ(n.size(), 2);
  EXPECT_EQ(n(1), String("Square"));
  EXPECT_EQ(n(2), String("Disc"));
  // The text is "S/" followed by each name and a slash, in table order; the failure reports end
  // with the same text.
  EXPECT_EQ(shapes().validation(), String("S/Square/Disc/"));
}

TEST(Registry, UnknownNameIsFatalWithTheLegalNames) {
  ReportCapture cap;
  EXPECT_THROW(shapes().create(ShapePrm{}, "Cube", "Shape::create", "no shape \"%s\""),
               QvException);
  // A class without an empty form is not created empty.
  EXPECT_THROW(shapes().createEmpty("Disc", "Shape::createEmpty", "no empty \"%s\""), QvException);
  // One report for each failed call; stopping here on a mismatch keeps the indexing below within
  // range.
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 2u);
  EXPECT_EQ(cap.reports()[0].location, "Shape::create");
  EXPECT_EQ(cap.reports()[0].text, "no shape \"Cube\"\nLegal names are:\nS/Square/Disc/");
  EXPECT_EQ(cap.reports()[1].text, "no empty \"Disc\"\nLegal names are:\nS/Square/Disc/");
}

} // namespace

TEST(Registry, PositionsAndNameChecks) {
  using R = Registry<Shape, ShapePrm>;
  const R numbered{R::lineOfDefault<Square>("Square"), R::lineWithoutEmpty<Disc>("Disc")};
  ASSERT_EQ(numbered.size(), 2);
  EXPECT_STREQ(numbered.at(2).name, "Disc");
  EXPECT_EQ(numbered.position("Disc"), 2);
  // Position 0 means unknown, which is why the first line has position 1; case counts.
  EXPECT_EQ(numbered.position("disc"), 0);
  // The default-constructor line ignores the parameters.
  std::unique_ptr<Shape> s(numbered.at(1).create(ShapePrm{7}));
  // The size 7 passed in leaves no trace: the value is the member's initial one.
  EXPECT_EQ(s->what(), "Square -1");
  ReportCapture cap;
  EXPECT_TRUE(numbered.check("Square", "Shape::check", "no shape \"%s\""));
  EXPECT_TRUE(cap.empty());
  EXPECT_THROW(numbered.check("Cube", "Shape::check", "no shape \"%s\""), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "Shape::check");
  EXPECT_EQ(cap.last().text, "no shape \"Cube\"\nLegal names are:\nS/Square/Disc/");
}

TEST(Registry, NamesAreComparedWithoutTheBlanksAroundThem) {
  // An alternative of a multiple answer ("{Square & Disc}") keeps the blanks around it; inside a
  // name, and in its case, every character counts. The report gives the name without them.
  const struct {
    const char* name;
    int position; // 0: unknown
  } cases[] = {{"Square ", 1}, {" Disc", 2}, {"\tDisc\r\n", 2}, {"Squ are", 0}, {" square ", 0},
               {"  ", 0},      {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    EXPECT_EQ(shapes().position(c.name), c.position);
    EXPECT_EQ(shapes().has(c.name), c.position > 0);
    // A new capture for each name, so that what is read below belongs to this name alone.
    ReportCapture cap;
    if (c.position > 0) {
      std::unique_ptr<Shape> s(shapes().create(ShapePrm{2}, c.name, "Shape::create", "no \"%s\""));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->what(), c.position == 1 ? "Square 2" : "Disc 2");
      EXPECT_TRUE(cap.empty());
    } else {
      EXPECT_THROW(shapes().create(ShapePrm{2}, c.name, "Shape::create", "no \"%s\""), QvException);
      // For " square " the report quotes "square": the blanks go, but the lower-case letter still
      // keeps it from matching.
      EXPECT_EQ(cap.last().text,
                "no \"" + trimmedName(c.name) + "\"\nLegal names are:\nS/Square/Disc/");
    }
  }
  EXPECT_EQ(classNameOf(String(" ConjGrad ")), String("ConjGrad"));
  EXPECT_EQ(trimmedName(nullptr), "");
}
