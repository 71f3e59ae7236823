#include "multilevel/hidden/CollectorText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/NumberText.h"

namespace collector {

namespace {
// The text after the first c at or after pos, or false when c does not occur.
bool afterChar(const std::string& s, char c, std::string& rest) {
  const auto p = s.find(c);
  if (p == std::string::npos)
    return false;
  rest = s.substr(p + 1);
  return true;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text after the '=' of the first key word that starts with 'e' in any case ("e=", "E=",
// "elm_tp=", "element_type =", ...): a word of letters, digits and '_' at the start of s or after
// a character that cannot be part of a word or a number, followed by blanks and '='. The 'e' of
// a number such as 1e-6 or 1E-6 or of a word such as "angedg" starts no key.
bool afterElementKey(const std::string& s, std::string& rest) {
  for (std::size_t p = s.find_first_of("eE"); p != std::string::npos;
       p = s.find_first_of("eE", p + 1)) {
    if (p > 0 && (isWordChar(s[p - 1]) || std::strchr(".+-", s[p - 1])))
      continue;
    std::size_t q = p;
    while (q < s.size() && isWordChar(s[q]))
      ++q;
    while (q < s.size() && isBlank(s[q]))
      ++q;
    if (q < s.size() && s[q] == '=') {
      rest = s.substr(q + 1);
      return true;
    }
  }
  return false;
}

// A whole number at s[pos] after blanks, read by the library's number reader: pos moves past its
// sign and digits, so that what would continue it ("2x", "2.5") stands at pos for the caller to
// refuse.
struct WholeAt {
  std::string text;    // the sign and digits, for a report
  bool digits = false; // digits stand there
  bool fits = false;   // they form a number of int, value
  int value = 0;
  // The number as a report names it: its value, or its digits when it does not fit.
  std::string shown() const { return fits ? std::to_string(value) : text; }
};
WholeAt wholeAt(const std::string& s, size_t& pos) {
  while (pos < s.size() && isBlank(s[pos]))
    ++pos;
  // A text stream over the rest of the answer itself (never a file the text might name).
  Is in(new Is_String(s.substr(pos).c_str()));
  WholeAt w;
  std::string seen;
  text_scan::number(in, w.value, seen);
  size_t own = !seen.empty() && (seen[0] == '+' || seen[0] == '-') ? 1 : 0;
  while (own < seen.size() && std::isdigit(static_cast<unsigned char>(seen[own])))
    ++own;
  w.text = seen.substr(0, own);
  w.digits = own > 0 && std::isdigit(static_cast<unsigned char>(w.text.back()));
  w.fits = w.digits && qv_detail::integerInRange(w.text, w.value);
  pos += w.digits ? own : 0;
  return w;
}
} // namespace

bool elmTypeOfCommand(const String& command, String& type, const char* where) {
  const std::string s = command.c_str();
  std::string a, b, d;
  if (!afterChar(s, '|', a) || !afterChar(a, '|', b)) {
    errorFP(where,
            "The preprocessor command\n\"%s\"\nhas not the form P=class | geometry | partition: "
            "a '|' is missing",
            command.c_str());
    return false;
  }
  if (!afterElementKey(b, d)) {
    errorFP(where, "No element type (e=...) in the partition part \"%s\" of the command",
            b.c_str());
    return false;
  }
  size_t p = 0;
  while (p < d.size() && isBlank(d[p]))
    ++p;
  size_t q = p;
  while (q < d.size() && !isBlank(d[q]))
    ++q;
  if (q == p) {
    errorFP(where, "The element type in the partition part \"%s\" of the command is empty",
            b.c_str());
    return false;
  }
  type = d.substr(p, q - p).c_str();
  return true;
}

bool readIntList(const String& text, int d, int lo, int hi, std::vector<int>& v, const char* where,
                 const char* item, bool fillMissing, int most) {
  const std::string s = text.c_str();
  size_t pos = s.find('[');
  if (pos == std::string::npos) {
    errorFP(where, "The answer \"%s\" of \"%s\" has no '['", text.c_str(), item);
    return false;
  }
  ++pos;
  v.assign(static_cast<size_t>(d), 0);
  // Numbers past the d read, up to most, are the item's own (left unused); more are refused.
  most = std::max(most, d);
  int k = 0;
  for (;; ++k) {
    const WholeAt x = wholeAt(s, pos);
    if (!x.digits) {
      errorFP(where, "Number %d of the answer \"%s\" of \"%s\" is missing", k + 1, text.c_str(),
              item);
      return false;
    }
    if (k < d && (!x.fits || x.value < lo || x.value > hi)) {
      errorFP(where, "Number %d of the answer \"%s\" of \"%s\" is %s, not in [%d,%d]", k + 1,
              text.c_str(), item, x.shown().c_str(), lo, hi);
      return false;
    }
    if (k < d)
      v[static_cast<size_t>(k)] = x.value;
    if (k + 1 > most) {
      errorFP(where, "The answer \"%s\" of \"%s\" holds more than the %d numbers the item takes",
              text.c_str(), item, most);
      return false;
    }
    // A number is followed by ',' and the next one, or by the ']' that ends the list: anything
    // else ("[4junk,4]", "[2.5,2]": a number that does not end where its syntax ends) is
    // refused.
    while (pos < s.size() && isBlank(s[pos]))
      ++pos;
    if (pos < s.size() && s[pos] == ',') {
      ++pos;
      continue;
    }
    if (pos < s.size() && s[pos] == ']')
      break;
    errorFP(where,
            "The answer \"%s\" of \"%s\" is not a list [n1,n2,...] of whole numbers: number %d "
            "is followed by %s",
            text.c_str(), item, k + 1,
            pos < s.size() ? aform("\"%s\"", s.substr(pos).c_str()).c_str() : "no ']'");
    return false;
  }
  const size_t close = pos++;
  while (pos < s.size() && isBlank(s[pos]))
    ++pos;
  if (pos < s.size()) {
    errorFP(where, "The answer \"%s\" of \"%s\" goes on after the list's ']': \"%s\"", text.c_str(),
            item, s.substr(close + 1).c_str());
    return false;
  }
  if (k + 1 < d && !fillMissing) {
    errorFP(where, "The answer \"%s\" of \"%s\" has fewer than %d numbers separated by ','",
            text.c_str(), item, d);
    return false;
  }
  for (int m = k + 1; m < d; ++m)
    v[static_cast<size_t>(m)] = v[static_cast<size_t>(k)];
  return true;
}

bool readInt(const String& text, int lo, int hi, int& v, const char* where, const char* item) {
  const std::string s = text.c_str();
  size_t pos = 0;
  const WholeAt x = wholeAt(s, pos);
  while (pos < s.size() && isBlank(s[pos]))
    ++pos;
  if (!x.digits || pos != s.size()) {
    errorFP(where, "The answer \"%s\" of \"%s\" is not an integer", text.c_str(), item);
    return false;
  }
  if (!x.fits || x.value < lo || x.value > hi) {
    errorFP(where, "The answer %s of \"%s\" is not in [%d,%d]", x.shown().c_str(), item, lo, hi);
    return false;
  }
  v = x.value;
  return true;
}

String subdomainGeometry(const std::vector<int>& P, const std::vector<int>& S, int o,
                         const std::vector<int>& j, bool global) {
  const int d = static_cast<int>(P.size());
  String g = aform("d=%d ", d);
  for (int k = 0; k < d; ++k) {
    double a = 0.0, b = 1.0;
    if (!global) {
      const double D = static_cast<double>(P[k]) * S[k] - static_cast<double>(P[k] - 1) * o;
      const double start = static_cast<double>(j[k]) * (S[k] - o);
      a = start / D;
      b = (start + S[k]) / D;
    }
    if (k > 0)
      g += "x";
    g += aform("[%g,%g]", a, b);
  }
  return g;
}

String boxPartition(const std::vector<int>& div, const String& elmType) {
  String divs = "[", grading = "[";
  for (size_t k = 0; k < div.size(); ++k) {
    if (k > 0) {
      divs += ",";
      grading += ",";
    }
    divs += aform("%d", div[k]);
    grading += "1";
  }
  divs += "]";
  grading += "]";
  return aform("d=%d elm_tp=%s div=%s grading=%s", static_cast<int>(div.size()), elmType.c_str(),
               divs.c_str(), grading.c_str());
}

String subdomainIndicators(const std::vector<int>& P, const std::vector<int>& j, bool global) {
  const int d = static_cast<int>(P.size());
  String outer, inner;
  for (int k = 1; k <= d; ++k) {
    const int jk = j[static_cast<size_t>(k - 1)], Pk = P[static_cast<size_t>(k - 1)];
    String& high = global || jk == Pk - 1 ? outer : inner;
    high += aform("%d ", k);
    String& low = global || jk == 0 ? outer : inner;
    low += aform("%d ", d + k);
  }
  return "nb=2 names= global inner 1=(" + outer + "), 2=(" + inner + ")";
}

} // namespace collector
