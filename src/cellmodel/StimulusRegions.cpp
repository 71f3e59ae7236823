#include "cellmodel/StimulusRegions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/String.h"
#include "bt/TextScan.h"

namespace {

// More regions than this are refused: each region is a pass over every node.
constexpr int maxRegions = 10000;

// Whether the regions are an answer of one word (the stored default "2Dtorso.ICstim", a file
// name given without "FILE="): such an answer is read as the stream layer reads text, a word
// that is not a number reading as 0 and staying where it is, so that it and every later number
// read 0 ("2Dtorso.ICstim" is two empty regions). Any other answer, and a file, is read whole.
bool oneWord(Is& is) {
  if (!is.isString())
    return false;
  const std::string t = is.getString().c_str();
  const std::size_t first = t.find_first_not_of(" \t\r\n");
  const std::size_t last = t.find_last_not_of(" \t\r\n");
  return first == std::string::npos || t.find_first_of(" \t\r\n", first) == std::string::npos ||
         t.find_first_of(" \t\r\n", first) > last;
}

// Whether the word (a number's text that could not be read) names no finite number: "inf",
// "nan", or digits beyond the reals.
bool notFiniteWord(std::string w) {
  if (!w.empty() && (w[0] == '-' || w[0] == '+'))
    w.erase(0, 1);
  for (char& c : w)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  if (w == "inf" || w == "infinity" || w == "nan")
    return true;
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  return !w.empty() && end && *end == '\0' && std::isinf(v);
}

// The next number of the stream, which ends where its syntax ends (text_scan::number), seen
// what stood there; in a one-word answer (see oneWord) as the stream layer reads text. False
// at the end of the input, for a number that is not finite (notFinite), and for anything that
// is not a number.
bool readNumber(Is& is, double& v, bool& notFinite, bool word, std::string& seen) {
  notFinite = false;
  seen.clear();
  is->eat(" \t\n\r");
  if (!word) {
    if (is->eof())
      return false;
    if (text_scan::number(is, v, seen))
      return true;
    notFinite = notFiniteWord(seen);
    return false;
  }
  const long before = is->getPosition();
  if (is->get(v)) {
    notFinite = !std::isfinite(v);
    return !notFinite;
  }
  if (is->eof())
    return false;
  if (is->getPosition() != before) {
    notFinite = true;
    return false;
  }
  String w;
  is->get(w);
  is->setPosition(before); // (the word stays, as a failed number leaves it)
  notFinite = notFiniteWord(w.c_str());
  if (notFinite)
    return false;
  v = 0;
  return true;
}

// What follows the declared regions: the numbers (up to limit), and whether text that is not a
// number follows. A one-word answer stops at a word that is not a number (the stream layer
// reads it as 0 and stays there).
int numbersLeft(Is& is, int limit, bool word, bool& textLeft) {
  textLeft = false;
  int n = 0;
  while (n < limit) {
    is->eat(" \t\n\r");
    if (is->eof())
      break;
    if (word) {
      const long before = is->getPosition();
      double v = 0;
      if (!is->get(v) || is->getPosition() == before)
        break;
    } else {
      double v = 0;
      std::string seen;
      if (!text_scan::number(is, v, seen)) {
        textLeft = true;
        break;
      }
    }
    ++n;
  }
  return n;
}

// The other space dimension (1..3) whose regions of k + 5 numbers make up the numbers of m
// regions; 0 when none does.
int otherDimension(long numbers, int m, int nsd) {
  for (int k = 1; k <= 3; ++k)
    if (k != nsd && m > 0 && numbers == long(m) * (k + 5))
      return k;
  return 0;
}

// Reports regions written for a grid of k space dimensions.
void refuseDimension(const char* where, int m, int k, int nsd) {
  const String which = m == 1 ? aform("region 1 holds %d numbers", k + 5)
                              : aform("regions 1 to %d hold %d numbers each", m, k + 5);
  errorFP(where,
          "%s, those of a region on a %d-D grid; on this %d-D grid a region is %d numbers (type, "
          "%d coordinate%s, bound and 3 values); no region is applied",
          which.c_str(), k, nsd, nsd + 5, nsd, nsd > 1 ? "s" : "");
}

} // namespace

bool StimulusRegions::scan(Is& is, int nsd, Os out) {
  const char* where = "StimulusRegions::scan";
  const int width = nsd + 5;
  double count = 0;
  bool notFinite = false;
  const bool word = oneWord(is);
  // (a text that begins with the key of a file written another way names no file)
  if (const String hint = is.isString() ? misspeltFileKey(is.getString()) : String("");
      !hint.empty()) {
    errorFP(where, "%s; no region is applied", hint.c_str());
    return false;
  }
  std::string seen;
  // What stands where a number belongs, up to the next blank.
  const auto found = [&] {
    if (seen.empty())
      is->eat(" \t\n\r");
    for (char c = text_scan::peek(is);
         seen.size() < 24 && c && !std::isspace(static_cast<unsigned char>(c));
         c = text_scan::peek(is)) {
      seen += c;
      is->get(c);
    }
    if (seen.empty())
      return std::string("the end of the text");
    // (appended: GCC 12 at -O3 warns of an overflow, none there, in "\"" + shown + "\"")
    std::string quoted(1, '"');
    quoted += text_scan::shown(seen);
    quoted += '"';
    return quoted;
  };
  if (nsd < 1 || !readNumber(is, count, notFinite, word, seen)) {
    errorFP(where, "the region file does not begin with the number of regions (found %s)",
            found().c_str());
    return false;
  }
  if (!(count >= 0 && count <= maxRegions && count == std::floor(count))) {
    errorFP(where, "the number of regions is %g; it must be a whole number in 0..%d", count,
            maxRegions);
    return false;
  }
  const int m = int(count);
  // The records are collected as they come: the count alone allocates nothing.
  std::vector<double> values;
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= width; ++c) {
      double v = 0;
      if (!readNumber(is, v, notFinite, word, seen)) {
        if (notFinite) {
          errorFP(where,
                  "number %d of region %d (of %d) is not a finite number; no region is applied", c,
                  r, m);
          return false;
        }
        // (the input ended where the number belongs: the regions may be another dimension's)
        const int k = seen.empty() && is->eof() ? otherDimension(long(values.size()), m, nsd) : 0;
        if (k > 0)
          refuseDimension(where, m, k, nsd);
        else
          errorFP(where,
                  "number %d of region %d (of %d) cannot be read (found %s); no region is applied",
                  c, r, m, found().c_str());
        return false;
      }
      values.push_back(v);
    }
  }
  // Numbers after the last region: regions of another dimension, or more regions than the count
  // says; either way the regions read are not those the file means.
  bool textLeft = false;
  const int left = numbersLeft(is, 3 * m + 1, word, textLeft);
  if (left > 0 || textLeft) {
    const int k = textLeft ? 0 : otherDimension(long(values.size()) + left, m, nsd);
    if (k > 0)
      refuseDimension(where, m, k, nsd);
    else if (m == 0)
      errorFP(where, "%s follow the count 0 of regions; no region is applied",
              left > 0 ? "numbers" : "words");
    else
      errorFP(where,
              "%s follow region %d, the last of the %d the count declares (a region too many, or "
              "a count too small); no region is applied",
              left > 0 ? "numbers" : "words", m, m);
    return false;
  }
  for (int r = 1; r <= m; ++r) {
    const double* row = &values[std::size_t(r - 1) * width];
    // A region of zeros (what a word in a region text reads as) stimulates nothing.
    if (std::all_of(row, row + width, [](double v) { return v == 0; }))
      continue;
    const double type = row[0];
    if (type != 0 && !(type >= 1 && type <= nsd && type == std::floor(type))) {
      errorFP(where, "region %d is the half-space of coordinate %g, %s 1..%d; no region is applied",
              r, type, type >= 1 && type <= nsd ? "not a whole number in" : "outside", nsd);
      return false;
    }
    const double bound = row[nsd + 1];
    if (type == 0 && !(bound > 0)) {
      errorFP(where,
              "region %d is a ball of radius %g, which holds no point; a radius must be positive; "
              "no region is applied",
              r, bound);
      return false;
    }
    const double amplitude = row[nsd + 2], start = row[nsd + 3], end = row[nsd + 4];
    if (!(std::fabs(amplitude) <= maxAmplitude)) {
      errorFP(where,
              "region %d has the stimulus amplitude %g, outside [-%g, %g]; no region is applied", r,
              amplitude, maxAmplitude, maxAmplitude);
      return false;
    }
    if (start > end) {
      errorFP(where, "region %d starts its stimulus at %g, after its end %g; no region is applied",
              r, start, end);
      return false;
    }
  }
  Mat_double t(m, width);
  t.fill(0.0);
  out << m << "\n";
  if (m > 0)
    t.print(out, nullptr, 3);
  for (int r = 1; r <= m; ++r)
    for (int c = 1; c <= width; ++c)
      t(r, c) = values[std::size_t(r - 1) * width + std::size_t(c - 1)];
  out << "nsd in readIC: " << nsd << "\n";
  if (m > 0)
    t.print(out, nullptr, 3);
  count_ = m;
  nsd_ = nsd;
  table_.redim(m > 0 ? m : 1, width);
  if (m > 0)
    table_ = t;
  return true;
}

bool StimulusRegions::apply(const double* x, double* aux) const {
  bool inside = false;
  const int d = nsd_;
  for (int r = 1; r <= count_; ++r) {
    const double* row = &table_(r, 1);
    const double type = row[0];
    const double bound = row[d + 1];
    bool in;
    if (type == 0) {
      double dist2 = 0;
      for (int k = 0; k < d; ++k)
        dist2 += (x[k] - row[1 + k]) * (x[k] - row[1 + k]);
      in = std::sqrt(dist2) < bound;
    } else {
      in = x[int(type) - 1] < bound;
    }
    if (in) {
      aux[5] = row[d + 2];
      aux[6] = row[d + 3];
      aux[7] = row[d + 4];
      inside = true;
    }
  }
  return inside;
}

bool StimulusRegions::anyRegion() const {
  for (int r = 1; r <= count_; ++r) {
    const double* row = &table_(r, 1);
    if (std::any_of(row, row + nsd_ + 5, [](double v) { return v != 0; }))
      return true;
  }
  return false;
}
