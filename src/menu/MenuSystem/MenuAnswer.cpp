#include "menu/MenuSystem/MenuAnswer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/RealizationName.h"
#include "bt/RunSettings.h"
#include "bt/WholeFile.h"
#include "bt/bt1/Is_String.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"
#include "templates/SetOfNo.h"

using menutext::S;
using menutext::str;

namespace {

// An answer may not expand into more alternatives than this.
constexpr std::size_t max_alternatives = 100000;
// Nor into more bytes than this, all alternatives together: a thousand alternatives of 32 KB,
// or as many as may be of 320 bytes.
constexpr double max_expansion_bytes = 32e6;
// A multiple loop may not run more combinations than this.
constexpr int max_combinations = 1000000;

std::string formatNumber(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// What the reading of a brace group, or of a part of one, came to.
enum class Reading { read, unread, tooMany, emptyAlternative };

// The numbers of one numeric part of a brace group, read as a set of numbers: a range x:y,dx
// as "[x:y,dx];", anything else followed by ";" (blank separators). The set gives its own reports
// (unreadable characters, ranges without end, its size warnings). More than room numbers are not
// read: tooMany, no report (the caller refuses the answer). Unread (reported) when the set read
// nothing; the caller then keeps the part as it stands.
Reading readNumericPart(const std::string& part, std::size_t room, std::vector<std::string>& out) {
  const std::string p = menutext::strip(part);
  if (p.empty())
    return Reading::read;
  const std::string text = p.find(':') != std::string::npos ? "[" + p + "];" : p + ";";
  SetOfNo_double set(1);
  if (!set.scanAtMost(Is(new Is_String(S(text))), '\0', ' ', ';', static_cast<int>(room)))
    return Reading::tooMany;
  if (set.getNoMembers() == 0) {
    errorFP("MenuAnswer::fillAnswerTable",
            "the numbers \"%s\" give no value; the part is kept as one answer",
            MenuAnswer::excerpt(p).c_str());
    return Reading::unread;
  }
  for (int i = 1; i <= set.getNoMembers(); ++i)
    out.push_back(formatNumber(set(i)));
  return Reading::read;
}

// The alternatives of the inside of one brace group, parts separated by "&" (each without the
// blanks round it), at most allowed of them: reading stops at the part that passes the bound
// (tooMany, no report). The numbers of a range are counted from the range before any of them is
// made. A part that is empty or blank beside one that is not ("{1 & }", "{a&&b}") is an empty
// alternative: reading stops there (emptyAlternative, no report), alts holding the ones before.
// (A group of blank parts only, "{ & }", holds no alternatives.)
Reading fillAnswerTable(const std::string& group, std::size_t allowed,
                        std::vector<std::string>& alts) {
  const bool several = group.find('&') != std::string::npos &&
                       group.find_first_not_of(" \t\r\n&") != std::string::npos;
  std::size_t start = 0;
  for (;;) {
    std::size_t amp = group.find('&', start);
    std::string part =
        group.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (several && menutext::strip(part).empty())
      return Reading::emptyAlternative;
    if (!part.empty()) {
      Reading r = Reading::unread;
      if (MenuAnswer::isDomainOrIndex(part))
        r = readNumericPart(part, allowed - alts.size(), alts);
      if (r == Reading::tooMany)
        return r;
      // The blanks round an alternative are no part of it ("{a.grid & b.grid}").
      if (r == Reading::unread)
        alts.push_back(menutext::strip(part));
      if (alts.size() > allowed)
        return Reading::tooMany;
    }
    if (amp == std::string::npos)
      return Reading::read;
    start = amp + 1;
  }
}

// " of \"item\"", or nothing for an answer of no item.
std::string of(const std::string& item) {
  return item.empty() ? item : " of \"" + item + "\"";
}

// The segments of a text, cut from left to right: a brace group gives the list of its
// alternatives, the text between groups a list of one. A group without alternatives is kept as
// it stands; all such groups of the text are reported together. Returns the number of
// combinations, or 0 (reported) as soon as a group takes them past the bound: no group after it
// is read. A group that holds an empty alternative, and a '{' that no '}' closes, refuse the
// text (reported): usable is false then, and 0 is returned.
std::size_t segmentsOf(const std::string& text, const std::string& item,
                       MenuAnswer::Segments& segments, bool& usable) {
  segments.clear();
  usable = true;
  std::size_t total = 1; // the combinations of the segments so far
  std::string firstEmpty;
  int empties = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    const std::size_t close = open == pos ? text.find('}', pos) : std::string::npos;
    if (open != std::string::npos && open > pos) {
      segments.push_back({text.substr(pos, open - pos)});
      pos = open;
    } else if (open == pos && close == std::string::npos) {
      errorFP("MenuAnswer::expand",
              "the multiple answer \"%s\"%s opens a brace group '{' that no '}' closes; it is "
              "not used",
              MenuAnswer::excerpt(text).c_str(), of(item).c_str());
      usable = false;
      return 0;
    } else if (close != std::string::npos) {
      std::vector<std::string> alts;
      const std::string group = text.substr(pos + 1, close - pos - 1);
      const Reading r = fillAnswerTable(group, max_alternatives / total, alts);
      if (r == Reading::tooMany) {
        errorFP("MenuAnswer::expand",
                "the multiple answer \"%s\" gives more than %d alternatives; it is kept as one "
                "answer",
                MenuAnswer::excerpt(text).c_str(), static_cast<int>(max_alternatives));
        return 0;
      }
      if (r == Reading::emptyAlternative) {
        errorFP("MenuAnswer::expand",
                "the multiple answer \"%s\"%s holds an empty alternative (alternative %d of the "
                "group \"%s\"), and an answer cannot be empty; it is not used",
                MenuAnswer::excerpt(text).c_str(), of(item).c_str(),
                static_cast<int>(alts.size()) + 1,
                MenuAnswer::excerpt(text.substr(pos, close + 1 - pos)).c_str());
        usable = false;
        return 0;
      }
      if (alts.empty()) {
        alts.push_back(text.substr(pos, close + 1 - pos));
        if (empties++ == 0)
          firstEmpty = alts.back();
      }
      total *= alts.size();
      segments.push_back(std::move(alts));
      pos = close + 1;
    } else {
      segments.push_back({text.substr(pos)});
      pos = text.size();
    }
  }
  if (empties == 1)
    errorFP("MenuAnswer::expand",
            "the multiple answer \"%s\" in \"%s\" holds no alternatives; it is kept as it stands",
            MenuAnswer::excerpt(firstEmpty).c_str(), MenuAnswer::excerpt(text).c_str());
  else if (empties > 1)
    errorFP("MenuAnswer::expand",
            "the multiple answer \"%s\" in \"%s\" and %d more brace groups hold no "
            "alternatives; they are kept as they stand",
            MenuAnswer::excerpt(firstEmpty).c_str(), MenuAnswer::excerpt(text).c_str(),
            empties - 1);
  return total;
}

// Whether the count combinations of the segments stay within the bytes an answer may expand
// into (else reported), computed from the segments before any alternative is composed.
bool withinBytes(const MenuAnswer::Segments& segments, std::size_t count, const std::string& text) {
  // Every alternative of a segment stands in count / size of the combinations.
  double bytes = 0;
  for (const auto& seg : segments) {
    double segmentBytes = 0;
    for (const std::string& alt : seg)
      segmentBytes += static_cast<double>(alt.size());
    bytes += segmentBytes * static_cast<double>(count / seg.size());
  }
  if (bytes <= max_expansion_bytes)
    return true;
  errorFP("MenuAnswer::expand",
          "the multiple answer \"%s\" (%zu characters) would expand into %zu alternatives of "
          "%.0f bytes in all, more than the %.0f bytes an answer may expand into; it is kept "
          "as one answer",
          MenuAnswer::excerpt(text).c_str(), text.size(), count, bytes, max_expansion_bytes);
  return false;
}

// Alternative k (zero-based) of the combinations of the segments, the last segment varying
// fastest, written into out.
void composeAlternative(const MenuAnswer::Segments& segments, std::size_t count, std::size_t k,
                        std::string& out) {
  out.clear();
  std::size_t place = count; // the combinations one step of the current segment moves over
  for (const auto& seg : segments) {
    place /= seg.size();
    out += seg[(k / place) % seg.size()];
  }
}

} // namespace

MenuAnswer::MenuAnswer(const String& name) : name_(name) {}

std::string MenuAnswer::excerpt(const std::string& text) {
  constexpr std::size_t shown = 60;
  std::string cut(text, 0, shown);
  if (text.size() > shown)
    cut.append(3, '.');
  return cut;
}

bool MenuAnswer::isDomainOrIndex(const std::string& text) {
  for (char c : menutext::strip(text))
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == ':' || c == ','))
      return false;
  return true;
}

bool MenuAnswer::split(const std::string& text, const std::string& item, Segments& segments,
                       std::size_t& count) {
  count = 1;
  segments = {{text}};
  if (text.find('{') == std::string::npos)
    return true;
  Segments cut;
  bool usable = true;
  if (const std::size_t n = segmentsOf(text, item, cut, usable);
      n > 0 && withinBytes(cut, n, text)) {
    segments.swap(cut);
    count = n;
  }
  return usable;
}

std::vector<std::string> MenuAnswer::expand(const std::string& text) {
  Segments segments;
  std::size_t count = 0;
  if (!split(text, "", segments, count))
    return {};
  std::vector<std::string> result(count);
  for (std::size_t k = 0; k < count; ++k)
    composeAlternative(segments, count, k, result[k]);
  return result;
}

MenuAnswer& MenuAnswer::operator=(const String& text) {
  assign(text);
  return *this;
}

bool MenuAnswer::assign(const String& text) {
  std::string t = str(text);
  // The same text again (the command line is applied more than once) has the same alternatives,
  // and its reports have been given.
  if (current_ == 0 || t != str(text_)) {
    Segments segments;
    std::size_t count = 0;
    if (!split(t, str(name_), segments, count))
      return false;
    segments_.swap(segments);
    count_ = count;
    text_ = text;
  }
  single_ = t.find('{') == std::string::npos;
  current_ = 1;
  if (count_ > 1) {
    std::string orig = str(casename_orig);
    if (!menutext::contains(str(casename), orig + "_m")) {
      casename = realizationName(orig, 1, count_).c_str();
      menuDescribeFile(aform("*%s*", casename.c_str()),
                       "files generated in run no. 1 in a multiple MenuSystem loop");
    }
  }
  return true;
}

void MenuAnswer::setCurrentAnswer(int i) {
  int n = getNoAnswers();
  if (i < 1 || i > n) {
    errorFP("MenuAnswer::setCurrentAnswer", "illegal index =%d in list(1:%d)", i, n);
    return;
  }
  current_ = i;
}

String MenuAnswer::getAnswer(int i) const {
  if (i < 1 || i > getNoAnswers())
    return String();
  std::string alt;
  composeAlternative(segments_, count_, static_cast<std::size_t>(i - 1), alt);
  return S(alt);
}

void MenuAnswer::print(Os os) const {
  writeToOs(os, [&](std::ostream& o) { print(o); });
}

String MenuAnswer::get() const {
  return getAnswer(current_);
}

void MenuAnswer::print(std::ostream& os) const {
  std::string alt;
  for (int i = 1; i <= getNoAnswers(); ++i) {
    composeAlternative(segments_, count_, static_cast<std::size_t>(i - 1), alt);
    os << "MenuAnswer(" << i << ") = \"" << alt << "\"";
    if (i == current_)
      os << " <--- current!";
    os << "\n";
  }
  os.flush();
}

// ---------------------------------------------------------------- MenuAnswerTable

void MenuAnswerTable::destroyListAndPrepareLoop() {
  answers_ = collected_;
  collected_.clear();
  int m = static_cast<int>(answers_.size());
  index_.assign(m, 1);
  length_.assign(m, 1);
  product_.assign(m, 1);
  if (m == 0) {
    combinations_ = 1;
    return;
  }
  // Counted in 64 bits: the product over many items easily passes the int range.
  long long total = 1;
  for (int i = 0; i < m; ++i) {
    length_[i] = answers_[i]->getNoAnswers();
    if (total <= max_combinations)
      total *= length_[i];
  }
  if (total > max_combinations) {
    errorFP("MenuAnswerTable::destroyListAndPrepareLoop",
            "the multiple answers give more than %d combinations; only the first is kept",
            max_combinations);
    for (int i = 0; i < m; ++i)
      length_[i] = 1;
  }
  for (int i = 1; i < m; ++i)
    product_[i] = product_[i - 1] * length_[i - 1];
  combinations_ = product_[m - 1] * length_[m - 1];
}

void MenuAnswerTable::realizeAnswers(int k) {
  int m = static_cast<int>(answers_.size());
  for (int i = 0; i < m; ++i) {
    index_[i] = ((k - 1) / product_[i]) % length_[i] + 1; // the first item varies fastest
    answers_[i]->setCurrentAnswer(index_[i]);
  }
}

void MenuAnswerTable::loopTest() {
  for (int k = 1; k <= combinations_; ++k)
    realizeAnswers(k);
}

void MenuAnswerTable::reset() {
  combinations_ = 0;
  answers_.clear();
  collected_.clear();
  index_.clear();
  length_.clear();
  product_.clear();
}

void MenuAnswerTable::collectCommands(StringList& list) const {
  for (const MenuAnswer* a : answers_)
    list.append(aform("ML: %s", a->getName().c_str()));
}

void MenuAnswerTable::collectCurrentAnswers(StringList& list) const {
  for (const MenuAnswer* a : answers_)
    list.append(a->get());
}

void MenuAnswerTable::writeExtendedResults(MultipleReporter& rep, int flag) const {
  if (answers_.empty())
    return;
  const String title("Menu items that have been varied in the multiple loop");
  if (flag == 0)
    rep.heading(title);
  else
    rep.subHeading(title);
  rep.beginList();
  for (const MenuAnswer* a : answers_)
    rep.listEntry(aform("%s  : %s", a->getName().c_str(), a->get().c_str()));
  rep.endList();
}

void MenuAnswerTable::makeMultipleLoopPrmFile(const String& fileName, int run) const {
  if (answers_.empty())
    return;
  std::ostringstream f;
  f << "The parameters below were varied in a multiple loop.\n";
  f << "Their values in run no. " << run << " were:\n\n";
  for (const MenuAnswer* a : answers_)
    f << oform("%-30s  : %s\n", a->getName().c_str(), a->get().c_str());
  std::string why;
  if (!wholefile::writeWholeFile(fileName.c_str(), f.str(), why)) {
    fatalerrorFP("MenuAnswerTable::makeMultipleLoopPrmFile",
                 "could not write \"%s\" (%s); the run is stopped", fileName.c_str(),
                 wholefile::reasonAfterName(fileName.c_str(), why).c_str());
    return;
  }
  menuDescribeFile(fileName, aform("value of varied parameters in a multiple loop; run %d", run));
}

void MenuAnswerTable::debugPrint() const {
  std::ostream& o = menutext::out();
  o << "MenuAnswerTable:\nno of combinations = " << combinations_ << "\nloop_length = ";
  for (int l : length_)
    o << l << " ";
  o << "\nprod_loop_length = ";
  for (int p : product_)
    o << p << " ";
  o << "\n";
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    o << oform("ORIGINAL answer(%d) =\"%s\"\n", static_cast<int>(i + 1),
               answers_[i]->getText().c_str());
    o << "was expanded to " << answers_[i]->getNoAnswers() << " individual answers:\n";
    answers_[i]->print(o);
    o << "\n";
  }
  o.flush();
}
