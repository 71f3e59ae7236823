/*
 * Turns a shape word with its values, and a partition text, into a grid. scan stores the two texts
 * as streams; generateMesh binds the caller's grid, takes the first word and lets classify pick
 * the shape's method. That method reads the rest of both streams and takes one of three routes: a
 * box mesh, often of the unit box and then moved by a map; Triangle, fed with a .poly file; or
 * GeomPack, fed with texts in memory. The streams are read forward and shared by the helpers, so
 * the order of the reads is part of each shape's syntax.
 */
#include "prep/PreproStdGeom.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/Box2Bell.h"
#include "prep/Box2BoxWithEllipticHole.h"
#include "prep/Box2Sphere.h"
#include "prep/GridDynFE.h"
#include "prep/ManipGridDynFE.h"
#include "prep/PreproBox.h"
#include "prep/PreproGeomPack.h"
#include "prep/PreproTriangle.h"
#include "prep/StdGeomFiles.h"
#include "prep/StdGeomTriangle.h"
#include "prep/TransfMap.h"

namespace {

// The text of the file name (empty when it cannot be read).
std::string textOfFile(const std::string& name) {
  // A file that cannot be opened gives no characters, and triangleRoute takes the empty result as
  // a failed write.
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The values of one description text, each after a key and '=', in any order: a key names its
// value in any case, and any other word before '=' is a free label of the first value not yet
// given, in the text's order (text_scan::Keys). A list "[a,b]" may stand without its key.
class StdGeomValues {
public:
  // A value: what a report calls it, the keys that name it (blank-separated) and where it goes:
  // a real, a whole number, a word or a list of two reals.
  struct Value {
    // The type of the last argument picks the constructor and with it the one target pointer that
    // is set; value() later reads by that pointer. The target is the caller's variable and must
    // outlive the reading.
    Value(const char* item_, const char* names_, double& v)
        : item(item_), names(names_), real(&v) {}
    Value(const char* item_, const char* names_, int& v) : item(item_), names(names_), whole(&v) {}
    Value(const char* item_, const char* names_, String& v)
        : item(item_), names(names_), word(&v) {}
    Value(const char* item_, const char* names_, std::vector<double>& v)
        : item(item_), names(names_), list(&v) {}
    const char* item;
    const char* names;
    // Exactly one of these four is not null.
    double* real = nullptr;
    int* whole = nullptr;
    String* word = nullptr;
    std::vector<double>* list = nullptr;
  };
  // Values are stored in the caller's variables as they are read, so after a failed read() the
  // earlier ones may already have changed.
  StdGeomValues(Is& is, const char* where, std::vector<Value> values_)
      : text(is, where, "the description", "no grid is made"), values(std::move(values_)) {}
  // Every value; false after a report.
  bool read() {
    std::vector<text_scan::Keys::Value> names;
    for (const Value& v : values)
      names.push_back({v.item, v.names});
    text_scan::Keys keys(names);
    // One pass per value, so each value must be present; none has a default. In "degrees=90 R=2"
    // for a disk, j starts at R, the first value not given, and the key moves it to degrees; the
    // second pass then takes R.
    for (std::size_t n = 0; n < values.size(); ++n) {
      int j = keys.next();
      std::string k;
      if (text.next() == '[') {
        // A list without its key: the first list not given.
        for (int l = j; l < keys.size(); ++l)
          if (values[static_cast<std::size_t>(l)].list && !keys.given(l)) {
            // For the ellipse, whose centre is value 4 counted from 0, a text that starts with '['
            // moves j from 0 to 4.
            j = l;
            break;
          }
      } else if (!text.key(k, values[static_cast<std::size_t>(j)].item)) {
        return false;
      }
      // On entry j is the value a free label would get; give replaces it by the one the key names,
      // so value() must come after it.
      if (!keys.give(text, k, j) || !value(values[static_cast<std::size_t>(j)]))
        return false;
    }
    return true;
  }

private:
  bool value(const Value& v) {
    if (v.real)
      return text.real(*v.real, v.item);
    if (v.whole)
      return text.whole(*v.whole, v.item);
    if (v.list)
      return text.list(2, *v.list, v.item);
    // The word is the remaining case, reached when the other three pointers are null. It is read
    // into a local first, so a refused word leaves the target as it was.
    std::string w;
    if (!text.word(w, v.item))
      return false;
    *v.word = w.c_str();
    return true;
  }
  text_scan::TextReader text;
  std::vector<Value> values;
};

// The element name of a triangle shape's partition checked against ElmT3n2D (message: the
// shape's; the reading goes on).
void checkTriangleElement(const String& name, const char* where, const char* message) {
  // message serves as the format and must hold one %s for the name. The caller gets no result back
  // and goes on to its next check.
  if (name != "ElmT3n2D")
    errorFP(where, message, name.c_str());
}

// The elements' and the points' values in the partitions of the triangle shapes.
StdGeomValues::Value stdGeomElement(String& name) {
  return {"the element type e=", "e", name};
}
StdGeomValues::Value stdGeomElements(int& nel) {
  return {"the number of elements", "nel", nel};
}

// Nothing but blanks follows the values the shape read from its geometry and its partition.
bool stdGeomEnds(Is& geometry, Is& partition, const char* where) {
  // Leftovers in the geometry are refused first, and the partition is then not examined.
  text_scan::TextReader g(geometry, where, "the description", "no grid is made");
  text_scan::TextReader p(partition, where, "the description", "no grid is made");
  return g.end("the shape's values") && p.end("the partition's values");
}

// The largest number of points along a curve and of requested elements a description may ask
// for.
constexpr int stdGeomMaxPoints = 100000;
constexpr int stdGeomMaxElements = 4000000;

// Both limits are included: with [2, 100000] a count of 100000 passes and 100001 is refused.
bool stdGeomCount(int n, int low, int high, const char* where, const char* what) {
  if (n >= low && n <= high)
    return true;
  errorFP(where, "the %s (%d) must lie in [%d, %d]; no grid is made", what, n, low, high);
  return false;
}

} // namespace

void GeometryStdGeom::print(Os) const {
  fatalerrorFP("GeometryStdGeom::print", "Not impl. yet");
}

void PartitionStdGeom::print(Os) const {
  fatalerrorFP("PartitionStdGeom::print", "Not impl. yet");
}

// The item names given here must stay the same as those scan asks the menu for.
void PreproStdGeom::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for GeomPack preprocessor",
                                "PreproStdGeom", level, 'B');
  menu.addItem(level, "StdGeom geometry", "StdGeom_geometry", "GeometryStdGeom::scan syntax",
               "BOX d=2 [0,2]x[-1,1]", "S", 'g', 'g', nullptr);
  menu.addItem(level, "StdGeom partition", "StdGeom_partition", "PartitionStdGeom::scan syntax",
               "d=2 e=ElmB4n2D [4,2] [0.8,1.4]", "S", 'p', 'p', nullptr);
}

// Nothing is parsed yet, so a mistake in either text shows up first when generateMesh runs.
void PreproStdGeom::scan(MenuSystem& menu) {
  geom.stream.rebind(menu.get("StdGeom geometry"));
  part.stream.rebind(menu.get("StdGeom partition"));
}

void PreproStdGeom::generateMesh(Grid& g) {
  GridFE* target = QV_CAST_REF(g, GridFE);
  if (!target)
    return;
  if (!ok()) {
    fatalerrorFP("PreproStdGeom::generateMesh", "Partition and geometry are not known.");
    return;
  }
  // The grid is the caller's: it is held only during this call, also when a report throws.
  struct Release {
    // Declared before the grid is bound, so every way out of the function from there on detaches
    // it.
    Handle_GridFE& held;
    ~Release() { held.detach(); }
  } release{grid};
  grid.rebind(target);
  String word;
  // Takes the shape word alone; the values after it stay in the stream for the shape's method.
  if (!geom.stream->get(word))
    word = "";
  classify(word);
}

// Splits a word such as "DISK(triangle)" into the shape and the preprocessor asked for, shortening
// word in place. A word without parentheses passes "default" on. The shape name must match
// exactly, upper case included.
void PreproStdGeom::classify(String& word) {
  String arg = "default";
  const int open = word.index('(');
  if (open >= 0) {
    // The search starts behind the '(', so a ')' standing before it does not count as its partner.
    const int close = word.index(')', open + 1);
    if (close < 0) {
      errorFP("PreproStdGeom::classify",
              "The geometry word \"%s\" has a '(' without a ')' after it; no grid is made.",
              word.c_str());
      return;
    }
    // In "DISK(triangle)" open is 4 and close is 13, so 8 characters from position 5 give
    // "triangle", and the word becomes "DISK".
    arg = word.subString(open + 1, close - open - 1);
    word = word.before(open);
  }
  const std::string key = word.c_str();
  if (key == "BOX")
    box(arg);
  else if (key == "BOX_WITH_BOX_HOLE")
    boxWithBoxHole(arg);
  else if (key == "BOX_WITH_ELLIPTIC_HOLE")
    boxWithEllipticHole(arg);
  else if (key == "BOXT")
    boxT(arg);
  else if (key == "TRIANGLE")
    triangle(arg);
  else if (key == "DISK")
    disk(arg);
  else if (key == "DISK_WITH_HOLE")
    diskWithHole(arg);
  else if (key == "SPHERE_WITH_HOLE")
    sphereWithHole(arg);
  else if (key == "CYLINDER")
    cylinder(arg);
  else if (key == "BOX_WITH_BELL")
    boxWithBell(arg);
  else if (key == "ELLIPSE_WITH_ELLIPTIC_HOLE")
    ellipseWithEllipticHole(arg);
  else
    fatalerrorFP("PreproStdGeom::classify",
                 "The geometry specification for the PreproStdGeom preprocessor was wrong.\nThe "
                 "first word was \"%s\", while only the following alternatives are\nvalid:\nBOX, "
                 "BOXT, BOX_WITH_BOX_HOLE, TRIANGLE, DISK, DISK_WITH_HOLE, CYLINDER\n"
                 "SPHERE_WITH_HOLE, BOX_WITH_BELL, BOX_WITH_ELLIPTIC_HOLE, "
                 "ELLIPSE_WITH_ELLIPTIC_HOLE\n",
                 word.c_str());
}

// Meshes the reference box that the shape's map is then applied to. geometry is a fixed text from
// the caller, not the user's, and the user's own geometry stream must hold nothing more by now.
// The partition stream is read here in the box preprocessor's syntax. The result tells the caller
// whether there are nodes to move.
bool PreproStdGeom::unitBox(const char* geometry) {
  text_scan::TextReader text(geom.stream, "PreproStdGeom::generateMesh", "the description",
                             "no grid is made");
  if (!text.end("the shape's values"))
    return false;
  PreproBox b;
  b.geometry().scan(Is(geometry));
  b.partition().scan(part.stream);
  b.generateMesh(*grid);
  return grid->getNoNodes() > 0;
}

// write gets a base name and must leave the region in base + ".poly". Both streams must have been
// read to their end before this is called, because leftovers stop the run before the mesher is set
// up.
template <class Write> void PreproStdGeom::triangleRoute(Write write) {
  if (!stdGeomEnds(geom.stream, part.stream, "PreproStdGeom::generateMesh"))
    return;
  // The region goes to the mesher through the mesher's folder of the run's own, removed whatever
  // the outcome: runs side by side never share it, and nothing is left where the run started.
  if (nounix) {
    errorFP("PreproStdGeom::generateMesh",
            "shell commands are deferred, and the region of a standard shape is meshed by "
            "Triangle only at once; no grid is made");
    return;
  }
  PreproTriangle t;
  // In Triangle's switches p reads a .poly file, q30 asks for angles of at least 30 degrees and a
  // applies area limits. The user's partition therefore counts through what write puts in the
  // files.
  t.partition().scan(Is("commands=-q30pIa"));
  // meshRegion calls this with a base name in its folder. A false result means the region was not
  // written, and why gives the reason for the report.
  const auto put = [&](const std::string& base, std::string& why) {
    write(String(base.c_str()));
    // The text is read back here because the folder does not outlast the run; handed keeps it
    // afterwards.
    handed = {textOfFile(base + ".poly"), std::string()};
    why = "it could not be written";
    return !handed.first.empty();
  };
  t.meshRegion(put, String("region"), *grid);
}

// write puts the geometry in its first stream and the partition in its second, in the syntax that
// the GeomPack descriptions scan. As in triangleRoute, both input streams must be used up before.
template <class Write> void PreproStdGeom::geomPackRoute(Write write) {
  if (!stdGeomEnds(geom.stream, part.stream, "PreproStdGeom::generateMesh"))
    return;
  // The texts are handed over in memory: no file is made for them.
  std::ostringstream g, p;
  {
    // The Os objects write through to g and p. They are flushed before the texts are taken, since
    // anything still held back would be missing from them.
    Os go(g), po(p);
    write(go, po);
    go->flush();
    po->flush();
  }
  // Unlike the Triangle route, which has no partition text to keep, this one stores both texts.
  handed = {g.str(), p.str()};
  PreproGeomPack gp;
  gp.geometry().scan(Is(String(g.str().c_str())));
  gp.partition().scan(Is(String(p.str().c_str())));
  gp.generateMesh(*grid);
}

// --- the shapes on the box preprocessor

void PreproStdGeom::box(const String& arg) {
  // The argument changes nothing but this warning; the box is meshed the same way either way.
  if (arg != "default")
    warningFP("PreproStdGeom::box",
              "The BOX geometry is generated by the PreproBox preprocessor\nregardless of the "
              "argument %s in BOX(%s).",
              arg.c_str(), arg.c_str());
  PreproBox b;
  b.geometry().scan(geom.stream);
  if (!b.geometry().ok())
    return; // the box text was refused
  // The partition is read once the geometry is accepted, and a refused partition leaves the grid
  // unmeshed.
  b.partition().scan(part.stream);
  if (b.partition().ok())
    b.generateMesh(*grid);
}

void PreproStdGeom::boxWithBoxHole(const String& arg) {
  if (arg != "default")
    warningFP("PreproStdGeom::box",
              "The BOX_WITH_BOX_HOLE geometry is generated by the\nPreproBox preprocessor\n"
              "regardless of the argument %s in BOX_WITH_HOLE(%s).",
              arg.c_str(), arg.c_str());
  // The whole box is meshed first, and the elements of the hole are then taken out. A geometry
  // text looks like "d=2 [0,4]x[0,4] - [1,2]x[1,2]".
  const char* where = "PreproStdGeom::boxWithBoxHole";
  PreproBox b;
  // scanBox takes the box and leaves the rest of the stream, so the '-' and the hole can be read
  // from it next.
  if (!b.geometryBox().scanBox(geom.stream))
    return;
  // "- [a1,b1]x[a2,b2]": the hole, read whole before anything is meshed.
  if (!text_scan::TextReader(geom.stream, where, "the description", "no grid is made")
           .expect('-', "before the hole [a,b]x[c,d]"))
    return;
  String line;
  geom.stream->getline(line, '\n');
  std::string text = line.c_str();
  // Drops leading blanks. On a line of blanks alone the search finds nothing, and erase then
  // empties the text.
  text.erase(0, text.find_first_not_of(" \t"));
  const String hole(text.c_str());
  Ptv0ddouble low, high;
  // low and high are not needed afterwards: the call serves to refuse a bad hole before the box is
  // meshed. removeHypercube gets the text itself.
  if (!ManipGridDynFE::scanHypercube(hole, b.geometryBox().getNoSpaceDim(), low, high, where))
    return;
  b.partition().scan(part.stream);
  // The work is done on a grid of its own and copied at the end, so a failure on the way leaves
  // the caller's grid untouched.
  Handle<GridDynFE> dynamic(new GridDynFE());
  b.generateMesh(*dynamic);
  if (dynamic->getNoNodes() == 0)
    return;
  // The element removal works on the dynamic storage, which is filled from the static one here and
  // written back after the removal; the copy to the caller's grid comes last.
  dynamic->updateFromStaticStorage();
  // The last argument is one more than the number of sides of a box: 2 * 2 + 1 = 5 in 2D and 2 * 3
  // + 1 = 7 in 3D.
  if (!ManipGridDynFE::removeHypercube(*dynamic, hole, 2 * dynamic->getNoSpaceDim() + 1))
    return;
  dynamic->updateToStaticStorage(false, 0);
  *grid = *dynamic;
}

void PreproStdGeom::diskWithHole(const String& arg) {
  const char* where = "PreproStdGeom::diskWithHole";
  if (arg != "default")
    warningFP("PreproStdGeom::box",
              "The DISK_WITH_HOLE geometry is generated by\nthe PreproBox preprocessor\n"
              "regardless of the argument %s in DISK_WITH_HOLE(%s).",
              arg.c_str(), arg.c_str());
  // The shape is the unit square, meshed by the box preprocessor and then moved onto a ring sector
  // from r0 to r1.
  double r0 = 0, r1 = 0, theta = 0;
  StdGeomValues g(geom.stream, where,
                  {{"the inner radius r0", "r0", r0},
                   {"the outer radius r1", "r1", r1},
                   {"the angle theta", "theta", theta}});
  if (!g.read())
    return;
  // Both ends are excluded: at 0 the sector has no width, and at 360 its two straight ends would
  // fall on each other.
  if (theta >= 360 || theta <= 0) {
    fatalerrorFP(where,
                 "theta=%g must be in <0,360>. Note that a complete 360\ndegree disk is "
                 "not possible.",
                 theta);
    return;
  }
  // Degrees become radians: theta = 90 gives 90 * 2 * pi / 360, about 1.5708.
  Box2Sphere annulus(r0, r1, theta * 2 * M_PI / 360);
  if (unitBox("d=2 [0,1]x[0,1]"))
    grid->move(annulus, -99999);
}

void PreproStdGeom::sphereWithHole(const String& arg) {
  const char* where = "PreproStdGeom::sphereWithHole";
  if (arg != "default")
    warningFP("PreproStdGeom::box",
              "The SPHERE_WITH_HOLE geometry is generated by\nthe PreproBox preprocessor\n"
              "regardless of the argument %s in SPHERE_WITH_HOLE(%s).",
              arg.c_str(), arg.c_str());
  // The same scheme as diskWithHole, with a unit cube as the reference box and a second angle.
  double r0 = 0, r1 = 0, theta = 0, phi = 0;
  StdGeomValues g(geom.stream, where,
                  {{"the inner radius r0", "r0", r0},
                   {"the outer radius r1", "r1", r1},
                   {"the angle theta", "theta", theta},
                   {"the angle phi", "phi", phi}});
  if (!g.read())
    return;
  if (theta >= 360 || theta <= 0) {
    fatalerrorFP(where,
                 "theta=%g must be in <0,360>. Note that a complete sphere\nis not "
                 "possible.",
                 theta);
    return;
  }
  if (std::fabs(phi) >= 180) {
    fatalerrorFP(where,
                 "phi=%g must be in <0,180>. Note that a complete sphere\nis not "
                 "possible.",
                 phi);
    return;
  }
  // Both angles are given in degrees and passed on in radians, so phi = 45 becomes about 0.7854.
  Box2Sphere shell(r0, r1, theta * 2 * M_PI / 360, phi * 2 * M_PI / 360);
  if (unitBox("d=3 [0,1]x[0,1]x[0,1]"))
    grid->move(shell, -99999);
}

void PreproStdGeom::cylinder(const String&) {
  fatalerrorFP("PreproStdGeom::cylinder", "not yet impl.");
}

void PreproStdGeom::boxWithBell(const String& arg) {
  const char* where = "PreproStdGeom::boxWithBell";
  if (arg != "default")
    warningFP("PreproStdGeom::box",
              "The BOX_WITH_BELL geometry is generated by\nthe PreproBox preprocessor\n"
              "regardless of the argument %s in BOX_WITH_BELL(%s).",
              arg.c_str(), arg.c_str());
  GeometryBox b;
  // Stops after the box, so that A, sigma and xc can be read from the same stream below.
  if (!b.scanBox(geom.stream))
    return;
  double A = 0, sigma = 0, xc = 0;
  // Tested before the limits are used, because the bell needs getMin(2) and getMax(2).
  if (b.getNoSpaceDim() != 2) {
    errorFP(where, "BOX_WITH_BELL needs a box of 2 dimensions, not %d; no grid is made",
            b.getNoSpaceDim());
    return;
  }
  StdGeomValues values(geom.stream, where,
                       {{"the bell height A", "A", A},
                        {"the bell width sigma", "sigma", sigma},
                        {"the bell centre xc", "xc", xc}});
  if (!values.read())
    return;
  // The box limits go into the map, not into the mesher: the unit square is meshed and the map
  // stretches it to the box and shapes the bell.
  Box2Bell bell(b.getMin(1), b.getMax(1), b.getMin(2), b.getMax(2), A, sigma, xc);
  TransfMap map(bell);
  if (unitBox("d=2 [0,1]x[0,1]"))
    grid->move(map, -99999);
}

void PreproStdGeom::boxWithEllipticHole(const String& arg) {
  const char* where = "PreproStdGeom::boxWithEllipticHole";
  double a = 0, b = 0, c = 0, d = 0;
  int k = 0;
  // Here the argument matters: "triangle" takes the Triangle route, while "default" and "box" take
  // the box route. Any other word ends without a grid.
  if (arg != "default" && arg != "box" && arg != "triangle") {
    warningFP("PreproStdGeom::box", "The BOX_WITH_ELLIPTIC_HOLE geometry is generated by\nthe "
                                    "PreproBox or the Triangle preprocessor\n");
    return;
  }
  // These five values are common to both routes; the partition syntax differs, so each route reads
  // its own.
  StdGeomValues g(geom.stream, where,
                  {{"the semi-axis a", "a", a},
                   {"the semi-axis b", "b", b},
                   {"the width c", "c", c},
                   {"the width d", "d", d},
                   {"the angle in degrees", "degrees", k}});
  if (!g.read())
    return;
  if (arg == "triangle") {
    int dim = 0, nel = 0, points = 0;
    String name;
    StdGeomValues p(part.stream, where,
                    {{"the dimension", "d", dim},
                     {"the element name", "e", name},
                     stdGeomElements(nel),
                     {"the number of hole points", "npts points", points}});
    if (!p.read())
      return;
    if (name != "ElmT3n2D")
      errorFP(where, "%s",
              (aform("The element \"%s\" was requested forboxWithEllipticHole ", name.c_str()) +
               ", but only ElmT3n2D is legal.")
                  .c_str());
    // A count of 0 is allowed and means that no element area is derived from it further down.
    if (!stdGeomCount(nel, 0, stdGeomMaxElements, where, "requested number of elements"))
      return;
    // Too small a number is replaced after a report, not refused, and must be corrected before the
    // range check, which would otherwise turn it down.
    if (points < 2) {
      errorFP(where, "Specified resolution of hole-curve was < 2. Set to 100.");
      points = 100;
    }
    if (!stdGeomCount(points, 2, stdGeomMaxPoints, where, "number of hole points"))
      return;
    // Angles from 1 to 90 and 180 are kept; others, such as 0 or 120, continue as 90.
    if (k <= 0 || (k > 90 && k != 180)) {
      errorFP(where, "Specified degrees not in <0,360], degrees is set to 90");
      k = 90;
    }
    triangleRoute([&](const String& base) {
      // The coordinates must be found before they are printed to the base name. The area step
      // comes last and is left out when no element count was asked for.
      StdGeomTriangle shape(base, "BOX_WITH_ELLIPTIC_HOLE");
      shape.findCoor(a, b, c, d, k, points);
      shape.print(base);
      if (nel != 0)
        shape.findElmArea(nel);
    });
    return;
  }
  // The box route: the mapping has sides for angles below 90, 90 and 180 only.
  if (k > 90 && k != 180) {
    errorFP(where,
            "The angle %d degrees of BOX_WITH_ELLIPTIC_HOLE cannot be meshed by the box "
            "preprocessor (angles below 90, 90 and 180 only); no grid is made.",
            k);
    return;
  }
  Box2BoxWithEllipticHole sides(a, b, c, d, k);
  TransfMap map(sides);
  // unitBox is not used here, because the partition must be examined between its reading and the
  // meshing; its check for leftovers is therefore repeated.
  if (!text_scan::TextReader(geom.stream, where, "the description", "no grid is made")
           .end("the shape's values"))
    return;
  PreproBox box;
  box.geometry().scan(Is("d=2 [0,1]x[0,1]"));
  box.partition().scan(part.stream);
  const PartitionBox& pb = box.partitionBox();
  // The second division is asked for when the partition has a second direction; otherwise ny is 0
  // and passes both tests below.
  const int ny = pb.getNoSpaceDim() >= 2 ? pb.getDivisions(2) : 0;
  if (k == 90 && ny % 2 != 0)
    errorFP(where, "Division in \"y\"-direction (%d) must be even", ny);
  // The side x = 1 is split at 0.25 and 0.75 further down. With equal spacing, 8 divisions put
  // nodes 2 and 6 steps up, exactly there, while 6 divisions miss both. For 90 degrees the split
  // is at 0.5, hence the even number.
  if (k == 180 && ny % 4 != 0)
    errorFP(where, "Division in \"y\"-direction (%d) must a multiplum of 4", ny);
  box.generateMesh(*grid);
  if (grid->getNoNodes() == 0)
    return;
  if (k == 90) {
    // b1 and b2 start empty and are filled by the next call with the lower and upper half of the
    // side x = 1. b3, b4 and b5 take over the old indicators 2, 4 and 3, so the renaming has to
    // come first.
    grid->redefineBoInds(Is("n=5 names= b1 b2 b3 b4 b5 1=() 2=() 3=(2) 4=(4) 5=(3)"));
    grid->addBoIndNodes(Is("n=2 b1=[1,1]x[0,0.5] b2=[1,1]x[0.5,1]"), true);
  } else if (k == 180) {
    // For 180 degrees the side x = 1 becomes three parts, b1 to b3, the middle one twice as long
    // as the others. The old indicators 2 and 4 are joined in b4, and 3 becomes b5.
    grid->redefineBoInds(Is("n=5 names= b1 b2 b3 b4 b5 1=() 2=() 3=() 4=(2 4) 5=(3)"));
    grid->addBoIndNodes(Is("n=3 b1=[1,1]x[0,0.25] b2=[1,1]x[0.25,0.75] b3=[1,1]x[0.75,1]"), true);
  }
  // Must come last: the boundary parts above are given in unit square coordinates, which the nodes
  // lose when they are moved.
  grid->move(map, -99999);
}

// --- the shapes on the outside meshers

void PreproStdGeom::boxT(const String& arg) {
  const char* where = "PreproStdGeom::boxT";
  GeometryBox b;
  b.scan(geom.stream);
  String name;
  int n = 0;
  // In the order without known keys, the element name comes first and the number second.
  StdGeomValues p(part.stream, where, {stdGeomElement(name), {"the number of triangles", "n", n}});
  if (!p.read())
    return;
  checkTriangleElement(name, where,
                       "The element \"%s\" was requested for BOXT, but only ElmT3n2D is legal.");
  if (b.getNoSpaceDim() != 2) {
    errorFP(where, "BOXT geometry: %dD mesh not allowed (only 2D box is available).",
            b.getNoSpaceDim());
    // With fewer than 2 dimensions there are no second limits for getMin(2) and getMax(2) to
    // return.
    if (b.getNoSpaceDim() < 2)
      return;
  }
  // "default" and "Geompack" mean the same and reach geomPackRoute at the end. The spelling must
  // match exactly.
  if (arg != "default" && arg != "Geompack" && arg != "triangle") {
    errorFP(where,
            "Specification of preprocessor %s in BOXT(%s)\ncannot be handled by this "
            "routine.\nCurrently, only Geompack is supported.\n",
            arg.c_str(), arg.c_str());
    return;
  }
  // At least 1 is needed here, while the shapes that read nel also accept 0.
  if (!stdGeomCount(n, 1, stdGeomMaxElements, where, "requested number of triangles"))
    return;
  const double x0 = b.getMin(1), x1 = b.getMax(1), y0 = b.getMin(2), y1 = b.getMax(2);
  if (arg == "triangle") {
    triangleRoute([&](const String& base) {
      Os os(base + ".poly", NEWFILE);
      stdgeom_files::triangleBox(os, x0, x1, y0, y1, b.getNoSpaceDim(), n);
      // Closed before the lambda returns, because triangleRoute reads the file back at once.
      os->close();
    });
    return;
  }
  // Inside the lambda p is the partition's output stream and hides the reader p above.
  geomPackRoute([&](Os& g, Os& p) {
    stdgeom_files::geomPackBox(g, x0, x1, y0, y1);
    stdgeom_files::geomPackPartition(p, n);
  });
}

void PreproStdGeom::triangle(const String& arg) {
  const char* where = "PreproStdGeom::triangle";
  Ptv0ddouble p1(2), p2(2), p3(2);
  {
    // The vertices have no keys: three pairs in round brackets, as in "(0,0) (1,0) (0,1)", are
    // taken in order as p1, p2 and p3.
    text_scan::TextReader text(geom.stream, where, "the description", "no grid is made");
    Ptv0ddouble* vertices[] = {&p1, &p2, &p3};
    std::vector<double> xy;
    for (int k = 0; k < 3; ++k) {
      if (!text.list(2, xy, aform("the coordinates of vertex %d", k + 1).c_str(), "(,)"))
        return;
      (*vertices[k])(1) = xy[0];
      (*vertices[k])(2) = xy[1];
    }
  }
  String name;
  int n = 0;
  StdGeomValues p(part.stream, where, {stdGeomElement(name), {"the number of triangles", "n", n}});
  if (!p.read())
    return;
  checkTriangleElement(
      name, where, "The element \"%s\" was requested for TRIANGLE, but only ElmT3n2D is legal.");
  // Checked after both texts are read, so a mistake in the values is reported before an unknown
  // preprocessor.
  if (arg != "default" && arg != "Geompack" && arg != "triangle") {
    errorFP(where,
            "Specification of preprocessor %s in TRIANGLE(%s)\ncannot be handled by this "
            "routine.\nCurrently, only Geompack is supported.\n",
            arg.c_str(), arg.c_str());
    return;
  }
  if (!stdGeomCount(n, 1, stdGeomMaxElements, where, "requested number of triangles"))
    return;
  if (arg == "triangle") {
    triangleRoute([&](const String& base) {
      // Opened under the name that triangleRoute reads back, which is the base name with ".poly"
      // added.
      Os os(base + ".poly", NEWFILE);
      stdgeom_files::triangleTriangle(os, p1, p2, p3, n);
      os->close();
    });
    return;
  }
  geomPackRoute([&](Os& g, Os& p) {
    stdgeom_files::geomPackTriangle(g, p1, p2, p3);
    stdgeom_files::geomPackPartition(p, n);
  });
}

void PreproStdGeom::disk(const String& arg) {
  const char* where = "PreproStdGeom::disk";
  double R = 0, degrees = 0;
  StdGeomValues g(geom.stream, where,
                  {{"the radius R", "R", R}, {"the angle in degrees", "degrees", degrees}});
  if (!g.read())
    return;
  String name;
  int nel = 0, points = 0;
  StdGeomValues p(part.stream, where,
                  {stdGeomElement(name),
                   stdGeomElements(nel),
                   {"the number of points on the outer curve", "npts points", points}});
  if (!p.read())
    return;
  checkTriangleElement(name, where,
                       "The element \"%s\" was requested for DISK, but only ElmT3n2D is legal.");
  if (points < 2) {
    errorFP(where, "Specified resolution of outer disk curve was < 2. Set to 100.");
    points = 100;
  }
  // Written as a negated test so that a NaN also ends up as 90.
  if (!(degrees > 0 && degrees <= 360)) {
    errorFP(where, "Specified degrees not in <0,360], degrees is set to 90");
    degrees = 90;
  }
  if (!stdGeomCount(points, 2, stdGeomMaxPoints, where, "number of points on the outer curve") ||
      !stdGeomCount(nel, 0, stdGeomMaxElements, where, "requested number of elements"))
    return;
  // Estimates how many triangles suit the spacing h of the curve points, taking h * h / 2 as the
  // area of one. R = 1, 360 degrees and 101 points give h = 0.0628, an area of pi and 1591
  // triangles. Since points is at least 2 here, the division by points - 1 is defined.
  const double f = degrees / 360, L = 2 * M_PI * R * f, h = L / (points - 1);
  const double area = f * M_PI * R * R;
  const double suggested = 2 * area / (h * h);
  // A double too large for an int must not be converted, so such estimates are capped at
  // 2000000000. So is the NaN that R = 0 produces from 0 / 0.
  const int suggestedCount =
      std::isfinite(suggested) && suggested < 2e9 ? static_cast<int>(suggested) : 2000000000;
  // A factor of 10 either way is tolerated: against an estimate of 1591, asking for 1000 elements
  // passes quietly and asking for 100 warns. The run goes on in both cases.
  if (suggestedCount < 0.1 * nel || suggestedCount > 10.0 * nel)
    warningFP(where,
              "With %d points along the outer curve of the disk, the\nsuggested no of "
              "elements is %d, whereas the given no of\nelements was %d.",
              points, suggestedCount, nel);
  // k is the number of quarter circles in the disk, or 0 for an angle where no trimming is done.
  const int k = degrees == 360 ? 4 : degrees == 180 ? 2 : degrees == 270 ? 3 : 0;
  // Lowers points until the intervals divide evenly among the quarters. For 360 degrees, 100
  // points have 99 intervals; 99 % 4 = 3 are dropped, leaving 97 points and 24 intervals per
  // quarter.
  if (k > 0)
    points -= (points - 1) % k;
  if (arg == "triangle") {
    triangleRoute([&](const String& base) {
      StdGeomTriangle shape(base, "DISK");
      // Uses the trimmed number of points, as the GeomPack branch below does.
      shape.findCoor(R, degrees, points);
      shape.print(base);
      if (nel != 0)
        shape.findElmArea(nel);
    });
    return;
  }
  if (arg != "default" && arg != "Geompack") {
    errorFP(where,
            "Specification of preprocessor %s in DISK(%s)\ncannot be handled by this "
            "routine.\nCurrently, only Geompack is supported.\n",
            arg.c_str(), arg.c_str());
    return;
  }
  geomPackRoute([&](Os& g, Os& p) {
    stdgeom_files::geomPackDisk(g, R, degrees, points);
    stdgeom_files::geomPackPartition(p, nel);
  });
}

void PreproStdGeom::ellipseWithEllipticHole(const String& arg) {
  const char* where = "PreproStdGeom::ellipseWithEllipticHole";
  // There is no box or GeomPack route for this shape, so a word without "(triangle)" also ends
  // here without a grid.
  if (arg != "triangle") {
    warningFP(where, "The ELLIPSE_WITH_ELLIPTIC_HOLE geometry is generated by\nthe Triangle "
                     "preprocessor\n");
    return;
  }
  double a = 0, b = 0, c = 0, d = 0, x0 = 0, y0 = 0;
  int k = 0;
  std::vector<double> centre;
  // The hole centre [x0,y0] stands with a key ("centre=[0,0]") or without.
  StdGeomValues g(geom.stream, where,
                  {{"the semi-axis a", "a", a},
                   {"the semi-axis b", "b", b},
                   {"the width c", "c", c},
                   {"the width d", "d", d},
                   {"the hole centre [x0,y0]", "centre center", centre},
                   {"the angle in degrees", "degrees", k}});
  if (!g.read())
    return;
  // read() asks for a list of exactly two numbers, so both entries exist once it has succeeded.
  x0 = centre[0];
  y0 = centre[1];
  int dim = 0, nel = 0, points = 0;
  String name;
  StdGeomValues p(part.stream, where,
                  {{"the dimension", "d", dim},
                   stdGeomElement(name),
                   stdGeomElements(nel),
                   {"the number of points per ellipse", "npts points", points}});
  if (!p.read())
    return;
  checkTriangleElement(name, where,
                       "The element \"%s\" was requested for ELLIPSE_WITH_ELLIPTIC_HOLE, "
                       "but only ElmT3n2D is legal.");
  // Three points are the fewest that can enclose an area, hence the higher limit than for the
  // disk.
  if (points < 3) {
    errorFP(where, "Specified resolution of elliptic curves was < 3. Set to 100.");
    points = 100;
  }
  // Whole degrees from 1 to 360 are kept; anything else continues as 90 after the report.
  if (k < 1 || k > 360) {
    errorFP(where, "Specified degrees not in <0,360], degrees is set to 90");
    k = 90;
  }
  if (!stdGeomCount(points, 3, stdGeomMaxPoints, where, "number of points per ellipse") ||
      !stdGeomCount(nel, 0, stdGeomMaxElements, where, "requested number of elements"))
    return;
  triangleRoute([&](const String& base) {
    StdGeomTriangle shape(base, "ELLIPSE_WITH_ELLIPTIC_HOLE");
    // The hole centre is handed on as x0 and y0, which the call for BOX_WITH_ELLIPTIC_HOLE leaves
    // out.
    shape.findCoor(a, b, c, d, k, points, x0, y0);
    shape.print(base);
    // With nel = 0 no area is derived, and the number of elements is left to the mesher.
    if (nel != 0)
      shape.findElmArea(nel);
  });
}
