/*
 * Describes an index set by class name, dimension and text, and builds the set those settings
 * name. The settings come from the menu or from a stream with the printed keys; create() then
 * looks the class name up in the registry and passes the whole object on. The same registry
 * supplies the constructor's name list, so a class is added in one place. Comparison and
 * assignment check their right operand with ok() first.
 */
#include "la/indexset/IndexSet_prm.h"

#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/Registry.h"
#include "la/indexset/IndexSetBox.h"
#include "la/indexset/IndexSetBoxObstacles.h"
#include "la/indexset/IndexSetText.h"
#include "la/indexset/IndexSetUnion.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
using IndexSetRegistry = Registry<IndexSet, IndexSet_prm>;
// The family's one table: class name and constructor from the parameter object.
const IndexSetRegistry& indexSetRegistry() {
  using R = IndexSetRegistry;
  // Built on the first call, so it is ready even when a parameter object is created during static
  // initialization.
  static const R table{
      R::lineWithoutEmpty<IndexSetBox>("IndexSetBox"),
      R::lineWithoutEmpty<IndexSetBoxObstacles>("IndexSetBoxObstacles"),
      R::lineWithoutEmpty<IndexSetBoxItOrder>("IndexSetBoxItOrder"),
      R::lineWithoutEmpty<IndexSetUnion>("IndexSetUnion"),
  };
  return table;
}
} // namespace

IndexSet_prm::IndexSet_prm()
    : index_set_storage("IndexSetBox"), hierList(indexSetRegistry().names()) {}

IndexSet* IndexSet_prm::create() const {
  return indexSetRegistry().create(*this, index_set_storage.c_str(), "IndexSet_prm::create",
                                   "Classname \"%s\" is not in IndexSet hierarchy.");
}

void IndexSet_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "IndexSet_prm parameters", "IndexSet_prm", level, 'M');
  // The default repeats the class name set by the constructor, and the item names are the keys
  // that scan(MenuSystem&) asks for, so each pair must change together.
  menu.addItem(level, "index_set_type", "indtype", "Classname from IndexSet hierarchy",
               "IndexSetBox", validationString(hierStatic()));
  menu.addItem(level, "nsd", "nsd", "Number of space dimensions of index set", "", "");
  menu.addItem(level, "index_set_string", "indstr", "The index set description", "", "");
}

void IndexSet_prm::scan(MenuSystem& menu) {
  index_set_storage = menu.get("index_set_type");
  // The default, an empty answer, gives none.
  nsd = 0;
  // An empty answer is kept from getNumber; nsd then stays 0, which ok() treats as not
  // initialized.
  if (!menu.get("nsd").empty())
    menu.getNumber("nsd", nsd);
  index_set_string = menu.get("index_set_string");
}

void IndexSet_prm::print(Os os) const {
  os << "\n"
     << ">index_set_storage = ";
  if (index_set_storage.empty())
    os << "is empty\n";
  else
    os << index_set_storage << " \n";
  os << ">nsd = " << nsd << " \n";
  os << ">index_set_string = ";
  if (index_set_string.empty())
    os << "is empty\n";
  else
    os << index_set_string << " \n";
  os->flush();
}

void IndexSet_prm::scan(Is is) {
  using namespace indexset_text;
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader text(is, "IndexSet_prm::scan", "the index set parameters",
                             "the parameters are not changed");
  // The keys must come in the order print() writes them. Values go into locals first, so a failed
  // read returns before the three fields are touched.
  std::string storage;
  int n = 0;
  if (!printKey(text, "index_set_storage") || !text.word(storage, "the class name", ">") ||
      !printKey(text, "nsd") || !text.whole(n, "the dimension nsd") ||
      !printKey(text, "index_set_string") || !text.expect('{', "to open the description"))
    return;
  // The description is kept as it stands, up to the brace that closes the first.
  std::string description = "{";
  // The opening brace is already consumed by expect, so the count starts at 1. For "{ a { b } }"
  // it goes 1, 2, 1, 0, and reading stops right after the last brace, leaving what follows in the
  // stream.
  int level = 1;
  for (char c; level > 0 && is->get(c);) {
    description += c;
    level += c == '{' ? 1 : c == '}' ? -1 : 0;
  }
  if (level > 0) {
    errorFP("IndexSet_prm::scan", "the index set description ends before its closing brace");
    return;
  }
  index_set_storage = storage.c_str();
  nsd = n;
  index_set_string = description.c_str();
}

bool IndexSet_prm::ok() const {
  if (index_set_string.empty() || index_set_storage.empty() || nsd == 0) {
    errorFP("IndexSet_prm::ok",
            "'index_set_string', 'index_set_storage' or 'nsd' is not initialized");
    return false;
  }
  return true;
}

bool IndexSet_prm::operator!=(const IndexSet_prm& p) const {
  if (!p.ok())
    errorFP("IndexSet_prm::operator !=", "The specified parameter object is not ok.");
  return !(index_set_storage == p.index_set_storage) || !(index_set_string == p.index_set_string) ||
         nsd != p.nsd;
}

IndexSet_prm& IndexSet_prm::operator=(const IndexSet_prm& p) {
  if (this == &p)
    return *this;
  if (!p.ok())
    errorFP("IndexSet_prm::operator =", "The specified parameter object is not ok.");
  index_set_storage = p.index_set_storage;
  nsd = p.nsd;
  index_set_string = p.index_set_string;
  return *this;
}

Os& operator<<(Os& os, const IndexSet_prm& p) {
  p.print(os);
  return os;
}

Is& operator>>(Is& is, IndexSet_prm& p) {
  p.scan(is);
  return is;
}
