/*
 * Keeps lists of strings and lists of pointers to such lists. Strings are added through
 * withPrefix, and taking an entry out of a pointer list also empties the StringList it points to,
 * which stays the caller's.
 */
#include "bt/StringList.h"

#include "bt/Format.h"
#include "bt/QvList.templates.h"

template class QvList<StringList*>;

String StringList::getPrefix() const {
  // strip changes the text for every sharer, so it works on a copy; on prefix itself it would cut
  // the blank that separates prefix and string.
  String p = prefix.pureCopy();
  p.strip();
  return p;
}

StringList& StringList::insert(const String& s) {
  ItemType_String::insert(withPrefix(s));
  return *this;
}

StringList& StringList::append(const String& s) {
  ItemType_String::append(withPrefix(s));
  return *this;
}

void StringList::print(Os os) const {
  os << "StringList: ";
  if (size() == 0)
    os << "empty (no strings!)\n";
  for (const auto* p = getHead(); p; p = p->next)
    os << "\"" << p->item << "\""
       << "\n";
  os->flush();
}

// ---- QvLists_StringList ----

StringList* QvLists_StringList::next() {
  if (!lists_.getCurrNode() || lists_.getCurrNode() == lists_.getTail())
    return nullptr;
  return *lists_.next();
}

StringList* QvLists_StringList::prev() {
  if (!lists_.getCurrNode() || lists_.getCurrNode() == lists_.getHead())
    return nullptr;
  return *lists_.prev();
}

void QvLists_StringList::remove() {
  for (const auto* p = lists_.getHead(); p; p = p->next)
    if (p->item)
      p->item->ItemType_String::remove();
  lists_.remove();
}

void QvLists_StringList::remove(StringList* l) {
  auto* p = lists_.getHead();
  // Only the first node holding l is taken out; a null l matches a node whose item is null.
  while (p && p->item != l)
    p = p->next;
  if (!p)
    return;
  lists_.remove(p);
  if (l)
    l->ItemType_String::remove();
}

void QvLists_StringList::print(Os os) const {
  for (const auto* p = lists_.getHead(); p; p = p->next) {
    if (p->item)
      p->item->print(os);
    os << "\n";
  }
}

void splitIntoTokens(VecSimple_String& tokens, String s, const char* delimiters) {
  // The tokens are collected first because their number must be known before tokens is sized,
  // which is then filled from index 1.
  ItemType_String found;
  String token;
  while (s.getToken(token, delimiters))
    found.append(token);
  const int n = found.size();
  if (n == 0)
    return;
  if (tokens.size() != n)
    tokens.makeNew(n);
  int k = 1;
  for (const auto* p = found.getHead(); p; p = p->next)
    tokens(k++) = p->item;
}
