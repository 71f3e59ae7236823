/*
 * Makes cell models from their class names. One table, built on the first call that needs it,
 * pairs each name with a way to make that model. createODE looks a name up in it and the two
 * listing functions read the same table, so a line added there reaches all three.
 */
#include "didivutor/createODE.h"

#include <memory>
#include <string>
#include <vector>

#include "bt/Registry.h"
#include "bt/String.h"
#include "cellmodel/Beeler.h"
#include "cellmodel/Cubic.h"
#include "cellmodel/FitzHugh.h"
#include "cellmodel/LuoRudy.h"
#include "cellmodel/Winslow.h"
#include "cellmodel/Winslow_opt.h"

namespace {

using CellModelRegistry = Registry<CellModel, String>;

const CellModelRegistry& cellModelRegistry() {
  static const CellModelRegistry table{CellModelRegistry::lineOfDefault<FitzHugh>("FitzHugh"),
                                       CellModelRegistry::lineOfDefault<LuoRudy>("LuoRudy"),
                                       CellModelRegistry::lineOfDefault<Winslow>("Winslow"),
                                       CellModelRegistry::lineOfDefault<Winslow_opt>("Winslow_opt"),
                                       CellModelRegistry::lineOfDefault<Cubic>("Cubic"),
                                       CellModelRegistry::lineOfDefault<Beeler>("Beeler")};
  return table;
}

} // namespace

CellModel* createODE(const String& name) {
  return cellModelRegistry().create(name, name.c_str(), "createODE",
                                    "Cannot make object of class %s");
}

String cellModelNames() {
  return cellModelRegistry().validation();
}

String stimulatedModelNames() {
  const CellModelRegistry& table = cellModelRegistry();
  std::vector<std::string> names;
  for (int i = 1; i <= table.size(); ++i) {
    // The question is put to an object, so one model of each line is made and destroyed again
    // within its pass.
    const std::unique_ptr<CellModel> model(table.at(i).createEmpty());
    if (model && model->stimulusMovesPotential())
      names.push_back(table.at(i).name);
  }
  std::string list;
  // With three names, k = 0 gets no separator, k = 1 gets ", " and k = 2, the last, gets " and ".
  for (std::size_t k = 0; k < names.size(); ++k)
    list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return list.c_str();
}
