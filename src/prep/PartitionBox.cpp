/*
 * Keeps the mesh description of a box and converts it to and from text. Reading is the demanding
 * part: scan collects dimension, element type, divisions and gradings in local variables, checks
 * each as it arrives, and changes the object only when everything has passed. The element type
 * decides the nodes per direction, which in turn limits the divisions allowed. Printing writes the
 * same items in the same order.
 */
#include "prep/PartitionBox.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"

namespace {
// Names are compared whole, so "ElmTensorProd6" is refused although nodesPerDirection could work
// out a count for it.
const char* const boxElementTypes[] = {
    "ElmTensorProd1", "ElmTensorProd2", "ElmTensorProd3", "ElmTensorProd4", "ElmTensorProd5",
    "ElmB2n1D",       "ElmB3n1D",       "ElmB4n2D",       "ElmB8n3D",       "ElmB9n2D",
    "ElmB27n3D",      "ElmBT6n3D",      "ElmT3n2D",       "ElmT6n2D",       "ElmT4n3D",
    "IsoDKTElm",      "OrthoDKTElm"};
} // namespace

int PartitionBox::nodesPerDirection(const String& type) {
  if (type == "ElmTensorProd2" || type == "ElmB3n1D" || type == "ElmB9n2D" || type == "ElmB27n3D" ||
      type == "ElmT6n2D")
    return 3;
  // The number behind the name is the order, with one node more than that: "ElmTensorProd4" gives
  // 5. The bare name has no number and falls through to 2.
  if (type.contains(String("ElmTensorProd")) && type != "ElmTensorProd")
    return std::atoi(type.after(String("ElmTensorProd")).c_str()) + 1;
  return 2;
}

// The base is constructed anew instead of copied, so the copy does not take over p's handle state.
PartitionBox::PartitionBox(const PartitionBox& p)
    : Partition(), nsd(p.nsd), elm_tp(p.elm_tp), n1D(p.n1D), divisions(p.divisions),
      gradings(p.gradings) {}

PartitionBox& PartitionBox::operator=(const PartitionBox&) {
  fatalerrorFP("PartitionBox::operator=", "Not impl.");
  return *this;
}

// Returns whether the dimension differs from before; the lists are resized in either case, and
// their values are left for the caller to set.
bool PartitionBox::redim(int d) {
  const bool changed = d != nsd;
  nsd = d;
  divisions.redim(d);
  gradings.redim(d);
  return changed;
}

bool PartitionBox::acceptedElmType(const String& name) {
  for (const char* n : boxElementTypes)
    if (name == n)
      return true;
  return false;
}

bool PartitionBox::triangularElmType() const {
  // "ElmTensorProd" also begins with "ElmT", hence the exclusion.
  return (elm_tp.contains(String("ElmT")) && !elm_tp.contains(String("ElmTensorProd"))) ||
         elm_tp == "IsoDKTElm" || elm_tp == "OrthoDKTElm";
}

bool PartitionBox::prismElmType() const {
  return elm_tp.contains(String("ElmBT"));
}

void PartitionBox::print(Os os) const {
  // Without a dimension there are no lists to print, so a fixed sample of the format is written.
  if (nsd <= 0) {
    os << " d=2, elm_tp=ElmTensorProd1 div=[4,3]"
       << " grading=[1,1.5]\n";
    return;
  }
  os << " d=" << nsd << " element_type=" << elm_tp << "  div=[";
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << ",";
    os << divisions(i);
  }
  os << "] , grading=[";
  for (int i = 1; i <= nsd; ++i) {
    if (i > 1)
      os << ",";
    os << gradings(i);
  }
  os << "] ";
  os->flush();
}

String PartitionBox::print() const {
  Os os(String(" "));
  print(os);
  return os.getString();
}

// Every failure returns before the assignments at the end, so a refused text leaves the partition
// as it was.
void PartitionBox::scan(Is is) {
  const char* where = "PartitionBox::scan";
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, where, "the partition text", "the partition is not changed");
  // d=2 e=ElmB4n2D div=[4,4] grading=[1,1]: the keys are free words, a ',' may follow an item,
  // and the lists may stand without their keys ("d=2 e=ElmB4n2D [4,2] [0.8,1.4]"). A key that
  // begins with 'g' in any case names the gradings, which are optional.
  int d = 0;
  std::string key, type;
  // A key names one value: one given twice is refused.
  text_scan::Keys keys({{"the dimension d=", ""},
                        {"the element type e=", ""},
                        {"the divisions div=", ""},
                        {"the gradings grading=", ""}});
  // The number is the key's place in the table above, so a repeated item is noticed even when it
  // is spelled differently the second time.
  const auto fresh = [&](const std::string& k, int value) { return keys.give(text, k, value); };
  if (!text.key(key, "the dimension d=") || !fresh(key, 0) || !text.whole(d, "the dimension d"))
    return;
  if (d < 1) {
    text.refuse(aform("the dimension d is %d; a box has 1, 2 or 3", d).c_str());
    return;
  }
  text.accept(',');
  if (!text.key(key, "the element type key e=") || !fresh(key, 1) ||
      !text.word(type, "the element type", ","))
    return;
  if (!acceptedElmType(type.c_str())) {
    fatalerrorFP(where, "element type=\"%s\" cannot be handled by the box preprocessor",
                 type.c_str());
    return;
  }
  const String name(type.c_str());
  const int nodes = nodesPerDirection(name);
  // The key of a list, when one stands before it; false after a report.
  const auto listKey = [&](std::string& k, int value) {
    // A list that starts directly with '[' leaves k empty; the callers then go by position,
    // divisions first and gradings second.
    text.accept(',');
    k.clear();
    return text.next() == '[' ||
           (text.key(k, "the key of a list (div= or grading=)") && fresh(k, value));
  };
  std::vector<int> divs;
  if (!listKey(key, 2))
    return;
  if (text_scan::keyBegins(key, 'g')) {
    text.refuse(
        aform("the divisions div=[...] are missing: the list of \"%s=\" stands first", key.c_str())
            .c_str());
    return;
  }
  if (!text.list(d, divs, "the divisions"))
    return;
  for (int i = 1; i <= d; ++i) {
    const int n = divs[static_cast<size_t>(i - 1)];
    if (n < 1) {
      fatalerrorFP(where, "The number of divisions in x%d-direction must be positive (read %d).", i,
                   n);
      return;
    }
    // Elements with more than two nodes per direction span several intervals. ElmB9n2D has 3
    // nodes, so divisions must be a multiple of 2: 4 passes, 5 is refused.
    if (n % (nodes - 1) != 0) {
      fatalerrorFP(where,
                   "You have chosen an element type with %d nodes in each\nspace direction. The "
                   "no of divisions must then be a\nmultiple of %d. Your choice %d (no of "
                   "divisions in x%d-\ndirection) does not fulfill that requirement. Recall "
                   "that\nthe number of divisions is the number of intervals between\nthe "
                   "nodes (in a space direction).",
                   nodes, nodes - 1, n, i);
      return;
    }
  }
  // Gradings are optional: without them every direction is uniform.
  std::vector<double> grads(static_cast<size_t>(d), 1.0);
  text.accept(',');
  // Anything left after the divisions must be a complete gradings list with nothing behind it.
  if (text.next() != 0) {
    if (!listKey(key, 3))
      return;
    if (!key.empty() && !text_scan::keyBegins(key, 'g')) {
      text.refuse(aform("\"%s=\" follows the divisions, where the gradings grading=[...] or the "
                        "end belong",
                        key.c_str())
                      .c_str());
      return;
    }
    if (!text.list(d, grads, "the gradings"))
      return;
    // Only zero is refused; negative gradings are accepted.
    for (int i = 1; i <= d; ++i)
      if (grads[static_cast<size_t>(i - 1)] == 0) {
        fatalerrorFP(where, "The grading in x%d-direction is 0; a grading must be non-zero.", i);
        return;
      }
    if (!text.end("the gradings"))
      return;
  }
  // The lists must have d entries before the values are copied, and n1D is set along with elm_tp
  // because it is derived from it.
  redim(d);
  elm_tp = name;
  n1D = nodes;
  for (int i = 1; i <= d; ++i) {
    divisions(i) = divs[static_cast<size_t>(i - 1)];
    gradings(i) = grads[static_cast<size_t>(i - 1)];
  }
}
