/*
 * Walks several index sets one after another as if they were one. Adding a member adds its size,
 * so an index held by two members is counted and delivered twice. During a walk the current member
 * works directly on the union's index; the union copies that member's run limits, advances through
 * the run itself, and calls the member again when the run is used up. nsets counts the slots in
 * use, while the table's length is the capacity. The collection further down is a numbered table
 * of sets without a joint walk.
 */
#include "la/indexset/IndexSetUnion.h"

#include <memory>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "la/indexset/IndexSetText.h"
#include "la/indexset/IndexSet_prm.h"

IndexSetUnion::IndexSetUnion(const IndexSet_prm& p) {
  Os os(String(""));
  p.print(os);
  IndexSetUnion::scan(Is(os.getString()));
}

IndexSetUnion& IndexSetUnion::operator=(const IndexSetUnion& u) {
  if (this == &u)
    return *this;
  // The table is sized for the members in use, so spare capacity is not carried over. The members
  // are added as copies, so the two unions can be walked independently.
  redim(u.nsets);
  for (int i = 1; i <= u.nsets; ++i)
    if (u.table[i - 1].ok())
      add(*u.table[i - 1], true);
  return *this;
}

void IndexSetUnion::redim(int n) {
  nsets = 0;
  setDim(1);
  if (n < 0)
    n = 0;
  // With an unchanged length the old handles stay in their slots, but nsets = 0 keeps them out of
  // use until add replaces them.
  if (static_cast<int>(table.size()) != n) {
    table.clear();
    table.resize(n);
  }
}

void IndexSetUnion::add(const IndexSet& s, bool copy) {
  const char* where = "IndexSetUnion::add";
  if (verbose > 0)
    s.print(s_o);
  if (nsets >= static_cast<int>(table.size())) {
    errorFP(where, "Can not add index set, maximum numberof index set reached =%d",
            static_cast<int>(table.size()));
    return;
  }
  if (nsets > 0 && s.dim() != nsd) {
    fatalerrorFP(where, "incompatible dimensions of index sets in table !");
    return;
  }
  if (s.getIndexSetType() == GENERAL) {
    nsd = s.dim();
  } else if (nsets == 0) {
    nsd = s.dim();
    minInd = s.minIndex();
    maxInd = s.maxIndex();
  } else {
    // The bounds enclose the members without being filled by them: 1..2 and 8..9 give 1..9, though
    // nindices is 4.
    for (int k = 1; k <= nsd; ++k) {
      if (s.minIndex(k) < minInd(k))
        minInd(k) = s.minIndex(k);
      if (s.maxIndex(k) > maxInd(k))
        maxInd(k) = s.maxIndex(k);
    }
  }
  ++nsets;
  nindices += s.size();
  // A shared set is itself moved by the union's walk, so nothing else should iterate over it
  // meanwhile; a copy has no such tie.
  if (copy)
    s.getIndexIterator(table[nsets - 1]);
  else
    table[nsets - 1].rebind(s);
}

void IndexSetUnion::grow(int n) {
  if (n < 0) {
    errorFP("IndexSetUnion::grow", "negative value of argument !");
    return;
  }
  table.resize(table.size() + n);
}

void IndexSetUnion::rebuildBounds() {
  // Bounds cannot be narrowed from the dropped set alone, so they are built again from what is
  // left: 1..5 and 3..9 go back to 1..5 once the second is gone.
  bool first = true;
  nindices = 0;
  for (int i = 1; i <= nsets; ++i) {
    const Handle_IndexSet& m = table[i - 1];
    if (!m.ok())
      continue;
    nindices += m->size();
    if (m->getIndexSetType() != BOX)
      continue;
    if (first) {
      minInd = m->minIndex();
      maxInd = m->maxIndex();
      first = false;
    } else {
      for (int k = 1; k <= nsd && k <= m->dim(); ++k) {
        if (m->minIndex(k) < minInd(k))
          minInd(k) = m->minIndex(k);
        if (m->maxIndex(k) > maxInd(k))
          maxInd(k) = m->maxIndex(k);
      }
    }
  }
}

// n is a number of slots taken from the end, not a position. With five slots and three members,
// removing one costs no member and removing three leaves two. A request for the whole table is
// refused.
void IndexSetUnion::remove(int n) {
  const int length = static_cast<int>(table.size());
  if (n < 0) {
    errorFP("IndexSetUnion::remove", "negative value of argument !");
    n = 0;
  }
  if (n >= length && n > 0) {
    errorFP("IndexSetUnion::remove", "can not remove n = %d, length of table = %d", n, length);
    n = 0;
  }
  if (n == 0)
    return;
  table.resize(length - n);
  if (nsets > length - n)
    nsets = length - n;
  rebuildBounds();
}

int IndexSetUnion::getIndexSetType() const {
  if (nsets == 0 || !table[0].ok()) {
    errorFP("IndexSetUnion:: getIndexSetType",
            "This index set union is undefined, no index set type available");
    return BOX;
  }
  return table[0]->getIndexSetType();
}

void IndexSetUnion::computeNoIndices() {
  nindices = 0;
  for (int i = 1; i <= nsets; ++i)
    if (table[i - 1].ok()) {
      // Members are recounted first because a shared one may have changed since it was added.
      table[i - 1]->computeNoIndices();
      nindices += table[i - 1]->size();
    }
}

int IndexSetUnion::getLineNumber(const Ptv0dint&) const {
  s_o << "DBP [indexset/IndexSetUnion:40] IndexSetUnion::getLineNumber not implemented\n";
  s_o->flush();
  return 0;
}

void IndexSetUnion::getIndexIterator(Handle_IndexSet& h) const {
  h.rebind(new IndexSetUnion(*this));
}

// These values let the union follow the member's run without calling the member. They are good for
// one run and have to be fetched again after the member has moved on.
void IndexSetUnion::takeOverRun(const IndexSet& m) {
  runBase = m.base();
  runTop = m.top();
  step = m.getStep();
  setItDim(m.itDim());
}

// True means the index already stands on the member's first point, or on its last in reverse. An
// unbound slot or an empty member gives false, and the callers go on to the next one.
bool IndexSetUnion::startMember(int i, bool reverse) {
  Handle_IndexSet& m = table[i - 1];
  if (!m.ok()) {
    errorFP(reverse ? "IndexSetUnion::specialStartReverseIterator"
                    : "IndexSetUnion::specialStartIterator",
            "empty indexset !");
    return false;
  }
  currentMember = i;
  if (reverse) {
    m->startReverseIterator(*index);
    return m->isIterating() && m->reverseIterate();
  }
  m->startIterator(*index);
  return m->isIterating() && m->iterate();
}

// The first member with an index is placed on it; the index is then moved back by one step, so
// that the fast step of the first iterate() delivers it.
void IndexSetUnion::specialStartIterator() {
  for (int i = 1; i <= nsets; ++i) {
    if (!startMember(i, false))
      continue;
    // The run is taken over first because it sets the step used on the next line. A member 1..9
    // with step 3 is placed on 1 and moved back to -2, so the first advance gives 1 again.
    takeOverRun(*table[i - 1]);
    *current -= step;
    return;
  }
  stopIterator();
}

void IndexSetUnion::specialReverseStartIterator() {
  for (int i = nsets; i >= 1; --i) {
    if (!startMember(i, true))
      continue;
    takeOverRun(*table[i - 1]);
    *current += step;
    return;
  }
  stopIterator();
}

void IndexSetUnion::specialIterate() {
  // The index stands where the member's own walk would have left it at the end of the run, so the
  // member can carry on from there.
  IndexSet& m = *table[currentMember - 1];
  m.specialIterate();
  if (m.isIterating()) {
    takeOverRun(m);
    return;
  }
  // A following member is already on its first point, which is delivered as it is, so there is no
  // step back as in the start method.
  for (int i = currentMember + 1; i <= nsets; ++i)
    if (startMember(i, false)) {
      takeOverRun(*table[i - 1]);
      return;
    }
  stopIterator();
}

void IndexSetUnion::specialReverseIterate() {
  IndexSet& m = *table[currentMember - 1];
  m.specialReverseIterate();
  if (m.isIterating()) {
    takeOverRun(m);
    return;
  }
  for (int i = currentMember - 1; i >= 1; --i)
    if (startMember(i, true)) {
      takeOverRun(*table[i - 1]);
      return;
    }
  stopIterator();
}

void IndexSetUnion::stopIterator() {
  // A member left in mid-walk would stay marked as iterating, so it is stopped together with the
  // union; one that has ended by itself is left alone.
  if (currentMember >= 1 && currentMember <= static_cast<int>(table.size()) &&
      table[currentMember - 1].ok() && table[currentMember - 1]->isIterating())
    table[currentMember - 1]->stopIterator();
  currentMember = 0;
  IndexSet::stopIterator();
}

void IndexSetUnion::print(Os os) const {
  os << ">index_set_storage = IndexSetUnion \n"
     << ">nsd = " << nsd << " \n"
     << ">index_set_string = { \n"
     << ">no_of_sets = " << nsets << " ";
  for (int i = 1; i <= nsets; ++i)
    if (table[i - 1].ok())
      table[i - 1]->print(os);
  os << "                    } \n";
}

void IndexSetUnion::scan(Is is) {
  using namespace indexset_text;
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, "IndexSetUnion::scan", "the index set union text",
                             "the union is not changed");
  std::string storage;
  int n = 0, k = 0;
  if (!printKey(text, "index_set_storage") || !text.word(storage, "the class name", ">") ||
      !printKey(text, "nsd") || !text.whole(n, "the dimension nsd") ||
      !printKey(text, "index_set_string") || !text.expect('{', "to open the members") ||
      !printKey(text, "no_of_sets") || !text.whole(k, "the number of sets"))
    return;
  if (k < 0) {
    text.refuse(aform("the number of sets is %d", k).c_str());
    return;
  }
  // The members are read whole before the union is changed, and the table grows with the members
  // actually read, not with the count announced.
  std::vector<Handle_IndexSet> members;
  for (int i = 1; i <= k; ++i) {
    if (text.next() != '>') {
      text.refuse(aform("expected member %d of %d, found %s", i, k, text.found().c_str()).c_str());
      return;
    }
    std::unique_ptr<IndexSet_prm> prm(IndexSet_prm::construct());
    if (!prm)
      return;
    prm->scan(is);
    if (prm->index_set_string.empty()) // refused, with its report
      return;
    IndexSet* s = prm->create();
    if (!s)
      return;
    members.emplace_back(s);
  }
  if (!text.expect('}', aform("after the %d member%s", k, k == 1 ? "" : "s").c_str()))
    return;
  redim(0);
  for (Handle_IndexSet& s : members) {
    // add refuses a set when the table is full, so a fresh slot is made for each. The sets were
    // created for this union, so they are shared and not copied again.
    table.resize(table.size() + 1);
    add(*s, false);
  }
}

// ------------------------------------------------------------------ IndexSetCollection

IndexSetCollection& IndexSetCollection::operator=(const IndexSetCollection& c) {
  if (this == &c)
    return *this;
  redim(c.size());
  for (int i = 1; i <= c.size(); ++i)
    if (c.table[i - 1].ok())
      insert(*c.table[i - 1], i, true);
  return *this;
}

void IndexSetCollection::redim(int n) {
  if (n < 0)
    n = 0;
  if (static_cast<int>(table.size()) != n) {
    table.clear();
    table.resize(n);
  }
}

void IndexSetCollection::insert(const IndexSet& s, int i, bool copy) {
  // Positions count from 1, and a set already in the slot is replaced. Unlike the union's add,
  // nothing is compared with the other sets, so dimensions may differ.
  if (i < 1 || i > size()) {
    errorFP("IndexSetCollection::insert", "position %d is outside the collection [1,%d]", i,
            size());
    return;
  }
  if (copy)
    s.getIndexIterator(table[i - 1]);
  else
    table[i - 1].rebind(s);
}

void IndexSetCollection::print(Os os) const {
  os << "IndexSetCollection with " << size() << " sets:\n";
  for (const Handle_IndexSet& s : table) {
    if (s.ok())
      s->print(os);
    os << "\n";
  }
  os << "\n";
}

void IndexSetCollection::scan(Is) {
  warningFP("IndexSetCollection::scan", "Not implemented");
}
