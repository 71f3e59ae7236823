// StringList: a list of Strings that can put a fixed prefix in front of every string added;
// QvLists_StringList: a list of pointers to StringLists with a current position;
// splitIntoTokens: a String split at delimiter characters into a VecSimple_String.
#pragma once
#include "bt/QvList.h"
#include "bt/String.h"
#include "templates/VecSimple.h"

class StringList : public ItemType_String {
public:
  StringList() = default;
  StringList(const StringList& other) = default;
  StringList& operator=(const StringList& other) = default;

  // The prefix becomes p followed by one blank.
  void setPrefix(const String& p) { prefix = p + " "; }
  void unsetPrefix() { prefix = ""; }
  // A copy of the prefix without leading and trailing white space.
  String getPrefix() const;

  // Prefix + s at the front or the back of the list.
  StringList& insert(const String& s);
  StringList& append(const String& s);

  void print(Os os) const;

private:
  String withPrefix(const String& s) const { return prefix.size() == 0 ? s : prefix + s; }
  String prefix;
};

// List of StringList pointers. The StringLists belong to the caller: the list never copies or
// deletes them, but removing an entry empties its StringList.
class QvLists_StringList {
public:
  QvLists_StringList() = default;
  QvLists_StringList(const QvLists_StringList&) = delete;
  QvLists_StringList& operator=(const QvLists_StringList&) = delete;

  void insert(StringList* l) { lists_.insert(l); }
  void append(StringList* l) { lists_.append(l); }
  void start() { lists_.start(); }
  void end() { lists_.end(); }
  // Moves to the following (preceding) node and returns its StringList; none and no move at
  // the last (first) node or without a current node.
  StringList* next();
  StringList* prev();
  StringList* curr() const {
    StringList* const* c = lists_.curr();
    return c ? *c : nullptr;
  }
  int getNoEntries() const { return lists_.size(); }
  // Empties every StringList and frees every node.
  void remove();
  // Takes the node holding l out and empties l; nothing when no node holds l.
  void remove(StringList* l);
  void print(Os os) const;

private:
  QvList<StringList*> lists_; // the nodes; freed (the StringLists untouched) with the list
};

// The list of StringList pointers, compiled once in StringList.cpp.
extern template class QvList<StringList*>;

// Fills tokens with the maximal runs of s that hold none of the delimiter characters. No
// token: tokens is left unchanged. Otherwise tokens gets exactly that many entries.
void splitIntoTokens(VecSimple_String& tokens, String s, const char* delimiters);
