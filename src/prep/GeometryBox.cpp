#include "prep/GeometryBox.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"

GeometryBox::GeometryBox(const GeometryBox& g)
    : Geometry(), nsd(g.nsd), lower(g.lower), upper(g.upper) {}

GeometryBox& GeometryBox::operator=(const GeometryBox&) {
  fatalerrorFP("GeometryBox::operator=", "Not impl.");
  return *this;
}

bool GeometryBox::redim(int d) {
  const bool changed = d != nsd;
  nsd = d;
  lower.redim(d);
  upper.redim(d);
  return changed;
}

void GeometryBox::print(Os os) const {
  if (nsd <= 0) {
    os << " d=2 [-1,1]x[-1.5,3]\n";
    return;
  }
  os << aform(" d=%d ", nsd);
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << "x";
    os << aform("[%g,%g]", lower(i), upper(i));
  }
  os << " ";
  os->flush();
}

String GeometryBox::print() const {
  Os os(String(" "));
  print(os);
  return os.getString();
}

void GeometryBox::scan(Is is) {
  GeometryBox read;
  if (!read.scanBox(is))
    return;
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, "GeometryBox::scan", "the box text",
                             "the geometry is not changed");
  if (!text.end("the last interval"))
    return;
  redim(read.nsd);
  lower = read.lower;
  upper = read.upper;
}

bool GeometryBox::scanBox(Is is) {
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, "GeometryBox::scan", "the box text",
                             "the geometry is not changed");
  // The bounds are collected before anything is sized by the dimension read.
  int d = 0, first = 0;
  std::string key;
  text_scan::Keys keys({{"the dimension d=", "d"}});
  if (!text.key(key, "the dimension d=") || !keys.give(text, key, first) ||
      !text.whole(d, "the dimension d"))
    return false;
  if (d < 1)
    return text.refuse(aform("the dimension d is %d; a box has 1, 2 or 3", d).c_str());
  // Words may stand between d and the intervals ("d=2, domain: [0,1]x[0,1]"), but no number and
  // no second key; 'x' between the intervals stands in either case.
  std::string word; // the word last read there
  for (;;) {
    const bool gap = text_scan::peek(is) != text.next(); // blanks end the word
    char c = text.next();
    if (c == '[')
      break;
    int again = -1;
    if (c == '=' && !keys.give(text, word, again))
      return false;
    if (c == 0 || (!std::isalpha(static_cast<unsigned char>(c)) && !std::strchr(",:_", c)))
      return text.refuse(
          aform("expected the first interval [a,b] after d=%d, found %s", d, text.found().c_str())
              .c_str());
    is->get(c);
    word = std::strchr(",:", c) ? std::string() : (gap ? std::string() : word) + c;
  }
  std::vector<double> lo, hi;
  for (int i = 1; i <= d; ++i) {
    std::vector<double> ab;
    if (i > 1 && !text.accept('X') &&
        !text.expect('x', aform("between intervals %d and %d", i - 1, i).c_str()))
      return false;
    if (!text.list(2, ab, aform("the bounds of interval %d", i).c_str()))
      return false;
    lo.push_back(ab[0]);
    hi.push_back(ab[1]);
  }
  // Another interval is refused; a word after them ("xc=" of a shape's values) is not.
  if (const char x = text.next(); x == 'x' || x == 'X') {
    char c = 0;
    is->get(c);
    const char after = text_scan::peek(is);
    is->putback(c);
    if (!std::isalnum(static_cast<unsigned char>(after)) && after != '_')
      return text.refuse(aform("%s follows the %d interval%s of a box of d=%d",
                               text.found().c_str(), d, d > 1 ? "s" : "", d)
                             .c_str());
  }
  // A reversed or empty interval gives elements of a non-positive Jacobian: no grid over it can
  // be used.
  for (int i = 1; i <= d; ++i) {
    const double a = lo[static_cast<size_t>(i - 1)], b = hi[static_cast<size_t>(i - 1)];
    if (!(a < b)) {
      errorFP("GeometryBox::scan",
              "the interval [%g,%g] of direction %d of the box is %s; a box needs lower < upper "
              "in every direction; the geometry is not changed",
              a, b, i, a == b ? "empty" : "reversed");
      return false;
    }
  }
  redim(d);
  for (int i = 1; i <= d; ++i) {
    lower(i) = lo[static_cast<size_t>(i - 1)];
    upper(i) = hi[static_cast<size_t>(i - 1)];
  }
  return true;
}
