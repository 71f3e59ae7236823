#include "prep/PartitionBox.h"

#include <cstdlib>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "la/indexset/IndexSetText.h"

namespace {
const char* const boxElementTypes[] = {
    "ElmTensorProd1", "ElmTensorProd2", "ElmTensorProd3", "ElmTensorProd4", "ElmTensorProd5",
    "ElmB2n1D",       "ElmB3n1D",       "ElmB4n2D",       "ElmB8n3D",       "ElmB9n2D",
    "ElmB27n3D",      "ElmBT6n3D",      "ElmT3n2D",       "ElmT6n2D",       "ElmT4n3D",
    "IsoDKTElm",      "OrthoDKTElm"};
} // namespace

PartitionBox::PartitionBox(const PartitionBox& p)
    : Partition(), nsd(p.nsd), elm_tp(p.elm_tp), n1D(p.n1D), divisions(p.divisions),
      gradings(p.gradings) {}

PartitionBox& PartitionBox::operator=(const PartitionBox&) {
  fatalerrorFP("PartitionBox::operator=", "Not impl.");
  return *this;
}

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
  return (elm_tp.contains(String("ElmT")) && !elm_tp.contains(String("ElmTensorProd"))) ||
         elm_tp == "IsoDKTElm" || elm_tp == "OrthoDKTElm";
}

bool PartitionBox::prismElmType() const {
  return elm_tp.contains(String("ElmBT"));
}

void PartitionBox::print(Os os) const {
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

void PartitionBox::scan(Is is) {
  using namespace indexset_text;
  const char* where = "PartitionBox::scan";
  FormatFor<Is> ascii(is, ASCII);
  int d = 0;
  String type;
  bool complete = skipTo(is, '=') && readInt(is, d) && d >= 1 && skipTo(is, '=') && is->get(type) &&
                  !type.empty();
  if (!complete) {
    errorFP(where, "the partition text ends or breaks off before its dimension and element "
                   "type (syntax: d=2 elm_tp=ElmB4n2D div=[4,4] grading=[1,1]); the partition "
                   "is not changed");
    return;
  }
  if (!acceptedElmType(type)) {
    fatalerrorFP(where, "element type=\"%s\" cannot be handled by the box preprocessor",
                 type.c_str());
    return;
  }
  int nodes = 2;
  if (type == "ElmTensorProd2" || type == "ElmB3n1D" || type == "ElmB9n2D" || type == "ElmB27n3D" ||
      type == "ElmT6n2D")
    nodes = 3;
  if (type.contains(String("ElmTensorProd")) && type != "ElmTensorProd")
    nodes = std::atoi(type.after(String("ElmTensorProd")).c_str()) + 1;
  std::vector<int> divs;
  complete = skipTo(is, '[');
  for (int i = 1; complete && i <= d; ++i) {
    int n = 0;
    complete = readInt(is, n) && (i == d || skipTo(is, ','));
    if (!complete)
      break;
    if (n < 1) {
      fatalerrorFP(where, "The number of divisions in x%d-direction must be positive (read %d).", i,
                   n);
      return;
    }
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
    divs.push_back(n);
  }
  if (!complete) {
    errorFP(where,
            "the partition text ends before its %d divisions; the partition is not "
            "changed",
            d);
    return;
  }
  // Gradings are optional: without them every direction is uniform.
  std::vector<double> grads(static_cast<size_t>(d), 1.0);
  if (skipTo(is, '[')) {
    for (int i = 1; i <= d; ++i) {
      double g = 0;
      if (!is->get(g) || (i < d && !skipTo(is, ','))) {
        errorFP(where,
                "the gradings of the partition text break off at direction %d; the "
                "partition is not changed",
                i);
        return;
      }
      if (g == 0) {
        fatalerrorFP(where, "The grading in x%d-direction is 0; a grading must be non-zero.", i);
        return;
      }
      grads[static_cast<size_t>(i - 1)] = g;
    }
    skipTo(is, ']');
  }
  redim(d);
  elm_tp = type;
  n1D = nodes;
  for (int i = 1; i <= d; ++i) {
    divisions(i) = divs[static_cast<size_t>(i - 1)];
    gradings(i) = grads[static_cast<size_t>(i - 1)];
  }
}
