/*
 * Keeps one partition per super element and answers questions about the whole set by going through
 * them. scan reads a header with the dimension and the number of super elements, then lets each
 * new partition read itself from the same stream, and replaces the old set only when all have
 * succeeded. Totals and node numbers per element rest on the counts stored in the parts, so those
 * must be calculated first.
 */
#include "prep/PartitionSupElSet.h"

#include <algorithm>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "prep/GeometrySupEl.h"
#include "prep/NotCopyable.h"
#include "prep/SupElText.h"

PartitionSupElSet::PartitionSupElSet(const PartitionSupElSet&) : Partition() {
  prep_reports::copyConstructor("PartitionSupElSet");
}

PartitionSupElSet& PartitionSupElSet::operator=(const PartitionSupElSet&) {
  prep_reports::assignment("PartitionSupElSet");
  return *this;
}

// The old partitions are dropped. The new ones have no element type and zero counts, and their
// divisions still have to be set.
void PartitionSupElSet::redim(int n, int d) {
  nose = n;
  nsd = d;
  parts.clear();
  for (int i = 1; i <= n; ++i) {
    parts.emplace_back(new PartitionSupEl());
    parts.back()->redim(d, false);
  }
}

bool PartitionSupElSet::ok() const {
  warningFP("PartitionSupElSet::ok", "not impl.");
  return true;
}

// Summed in long long: 50 super elements of 50000000 nodes make 2500000000, too many for a 32-bit
// int.
long long PartitionSupElSet::getNoNodes() const {
  long long n = 0;
  for (const Handle_PartitionSupEl& p : parts)
    n += p->getNoNodes();
  return n;
}

long long PartitionSupElSet::getNoElms() const {
  long long n = 0;
  for (const Handle_PartitionSupEl& p : parts)
    n += p->getNoElms();
  return n;
}

int PartitionSupElSet::getmaxNNE() const {
  int n = 0;
  for (const Handle_PartitionSupEl& p : parts)
    n = std::max(n, p->getNoNodesInElm());
  return n;
}

// An empty set also gives 0. With 4 and 8 nodes per element the result is 0, while getmaxNNE gives
// 8.
int PartitionSupElSet::getNNE() const {
  if (parts.empty())
    return 0;
  const int n = parts.front()->getNoNodesInElm();
  for (const Handle_PartitionSupEl& p : parts)
    if (p->getNoNodesInElm() != n)
      return 0;
  return n;
}

// Changes the names only; calcPartition has to run for each part before its counts fit the new
// type.
void PartitionSupElSet::setElmTp(const String& t) {
  for (Handle_PartitionSupEl& p : parts)
    p->setElmTp(t.c_str());
}

void PartitionSupElSet::print(Os os) const {
  GeometrySupEl::putCommand(os, "nsd", aform("%d", nsd), '>', '=', ';');
  GeometrySupEl::putCommand(os, "no_of_supels", aform("%d", nose), '>', '=', ';');
  os << "\n\n";
  for (const Handle_PartitionSupEl& p : parts) {
    p->print(os);
    os << "  ";
  }
  os->flush();
}

void PartitionSupElSet::scan(Is is) {
  const char* where = "PartitionSupElSet::scan";
  text_scan::TextReader text(is, where, source.c_str(), "the partition is not changed");
  int d = 0, n = 0;
  if (!supel_text::header(text,
                          {{"the number of dimensions", &d}, {"the number of super elements", &n}}))
    return;
  if (d < 2 || d > 3 || n < 1) {
    errorFP(where,
            "the set declares %d dimensions and %d super elements (2 or 3 dimensions, at "
            "least one super element); the partition is not changed",
            d, n);
    return;
  }
  if (verbose > 1)
    s_o << "\n\nReading partition info for the supel preprocessor:\nnsd=" << d
        << " no of super elements: " << n << "\n";
  std::vector<Handle_PartitionSupEl> read;
  for (int i = 1; i <= n; ++i) {
    if (verbose > 1)
      s_o << "reading super element no. " << i << "...\n";
    // PartitionSupEl::scan returns nothing, so success is read from valid(). That works because
    // the object is new: its dimension and counts stay 0 unless its scan reaches the final
    // assignment.
    Handle_PartitionSupEl p(new PartitionSupEl());
    p->scan(is);
    if (!p->valid()) {
      errorFP(where,
              "the partition of super element %d of %d could not be read; the partition "
              "is not changed",
              i, n);
      return;
    }
    read.push_back(p);
  }
  nsd = d;
  nose = n;
  parts.swap(read);
}
