#include "bt/StringList.h"

#include "bt/Format.h"

String StringList::getPrefix() const {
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
  if (size() == 0) os << "empty (no strings!)\n";
  for (const auto* p = getHead(); p; p = p->next) os << "\"" << p->item << "\"" << "\n";
  os->flush();
}

// ---- QvLists_StringList ----

void QvLists_StringList::insert(StringList* l) {
  Node* n = new Node;
  n->list = l;
  n->next = head_;
  if (head_) head_->prev = n;
  else tail_ = n;
  head_ = n;
}

void QvLists_StringList::append(StringList* l) {
  Node* n = new Node;
  n->list = l;
  n->prev = tail_;
  if (tail_) tail_->next = n;
  else head_ = n;
  tail_ = n;
}

StringList* QvLists_StringList::next() {
  if (!current_ || current_ == tail_) return nullptr;
  current_ = current_->next;
  return current_->list;
}

StringList* QvLists_StringList::prev() {
  if (!current_ || current_ == head_) return nullptr;
  if (!current_->prev) {
    errorFP(eform("QvLists(%s)::prev()", "StringList"), "current!=head, but current->prev==NULL - strange!");
    return nullptr;
  }
  current_ = current_->prev;
  return current_->list;
}

int QvLists_StringList::getNoEntries() const {
  int n = 0;
  for (const Node* p = head_; p; p = p->next) ++n;
  return n;
}

void QvLists_StringList::freeNodes() {
  for (Node* p = head_; p;) {
    Node* n = p->next;
    delete p;
    p = n;
  }
  head_ = tail_ = current_ = nullptr;
}

void QvLists_StringList::remove() {
  for (Node* p = head_; p; p = p->next)
    if (p->list) p->list->ItemType_String::remove();
  freeNodes();
}

void QvLists_StringList::remove(StringList* l) {
  Node* p = head_;
  while (p && p->list != l) p = p->next;
  if (!p) return;
  if (current_ == p) current_ = p->next;
  if (p->prev) p->prev->next = p->next;
  else head_ = p->next;
  if (p->next) p->next->prev = p->prev;
  else tail_ = p->prev;
  delete p;
  if (l) l->ItemType_String::remove();
}

void QvLists_StringList::print(Os os) const {
  for (const Node* p = head_; p; p = p->next) {
    if (p->list) p->list->print(os);
    os << "\n";
  }
}

void splitIntoTokens(VecSimple_String& tokens, String s, const char* delimiters) {
  ItemType_String found;
  String token;
  while (s.getToken(token, delimiters)) found.append(token);
  const int n = found.size();
  if (n == 0) return;
  if (tokens.size() != n) tokens.makeNew(n);
  int k = 1;
  for (const auto* p = found.getHead(); p; p = p->next) tokens(k++) = p->item;
}
