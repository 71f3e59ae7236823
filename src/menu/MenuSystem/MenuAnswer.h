// MenuAnswer: the answer of one menu item, expanded into its alternatives ("{a & b}",
// "{0:1,0.25}") with the current one selected; an alternative is composed from the answer's
// segments when asked for, so that an answer holds its text once, not once per alternative.
// MenuAnswerTable: the items whose answers vary, the numbering of their combinations and the record
// of one run.
#pragma once
#include <string>
#include <vector>

#include "bt/Os.h"
#include "bt/String.h"

class StringList;

// Receiver of the table of varied items (written by MenuAnswerTable::writeExtendedResults).
class MultipleReporter {
public:
  virtual ~MultipleReporter() = default;
  virtual void heading(const String& text) = 0;    // flag 0
  virtual void subHeading(const String& text) = 0; // any other flag
  virtual void beginList() = 0;
  virtual void listEntry(const String& text) = 0;
  virtual void endList() = 0;
};

class MenuAnswer {
public:
  explicit MenuAnswer(const String& name);

  // Stores and expands a text; the first alternative becomes current. A text that holds an
  // empty alternative ("{1 & }") or a '{' that no '}' closes is refused (reported) and not used:
  // assign returns false and the answer stays as it was.
  MenuAnswer& operator=(const String& text);
  bool assign(const String& text);

  void setCurrentAnswer(int i);
  int getCurrentIndex() const { return current_; }
  int getNoAnswers() const { return static_cast<int>(count_); }
  // Alternative i (one-based); the current one.
  String getAnswer(int i) const;
  String get() const;
  const String& getText() const { return text_; }
  const String& getName() const { return name_; }
  void setName(const String& n) { name_ = n; }
  bool single() const { return single_; }

  // "MenuAnswer(%d) = \"%s\"" lines, the current one marked.
  void print(std::ostream& os) const;
  void print(Os os) const;

  // The alternatives of a text, in order (the last brace group varies fastest). A text that
  // would give more than 100000 alternatives, or more than 32e6 bytes of them, is reported and
  // kept as one alternative; both are counted before an alternative is made (the numbers of a
  // range from the range, group by group, the reading stopping at the first group past the
  // count). A text refused (see assign) gives none.
  static std::vector<std::string> expand(const std::string& text);
  // The lists of alternatives of a text, from left to right; the alternatives are all
  // combinations of one entry of each.
  using Segments = std::vector<std::vector<std::string>>;
  // True when the stripped text consists of digits and ".eE:," only (empty included).
  static bool isDomainOrIndex(const std::string& text);
  // An answer as a message quotes it: at most its first 60 characters, "..." marking a cut.
  static std::string excerpt(const std::string& text);

private:
  // The segments of a text and the number of their combinations ({{text}} and 1, reported, when
  // the text is kept as one answer); false (reported) when the text is refused (see assign).
  // item names the answer's item in the reports (none when empty).
  static bool split(const std::string& text, const std::string& item, Segments& segments,
                    std::size_t& count);

  String name_;
  String text_;
  int current_ = 0;
  Segments segments_;     // the expansion of text_
  std::size_t count_ = 0; // the number of alternatives
  bool single_ = true;
};

class MenuAnswerTable {
public:
  MenuAnswerTable() = default;

  void append(MenuAnswer& a) { collected_.push_back(&a); }
  void destroyListAndPrepareLoop();
  void realizeAnswers(int k);
  void loopTest();
  void reset();

  int getNoCombinations() const { return combinations_; }
  int getNoVaried() const { return static_cast<int>(answers_.size()); }
  MenuAnswer* getVaried(int i) const { return answers_[i - 1]; }

  void collectCommands(StringList& list) const;       // "ML: " and the name of each
  void collectCurrentAnswers(StringList& list) const; // the current alternative of each
  void writeExtendedResults(MultipleReporter& rep, int flag) const;
  void makeMultipleLoopPrmFile(const String& fileName, int run) const;
  void debugPrint() const;

private:
  int combinations_ = 0;
  std::vector<MenuAnswer*> answers_;   // varied answers, not owned
  std::vector<MenuAnswer*> collected_; // gathered by the search
  std::vector<int> index_, length_, product_;
};
