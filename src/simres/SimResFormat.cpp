/*
 * Forms the names and format choices of simres datasets and keeps a table, one per process, from
 * dataset name to known grid records. remember adds or updates a record, trusts looks one up, and
 * forget drops a dataset's whole list, so forget must precede the first remember of a dataset
 * written anew.
 */
#include "simres/SimResFormat.h"

#include <map>
#include <string>
#include <vector>

#include "bt/OpSysUtil.h"
#include "gen/Grid.h"

const String field_extension(".field");
const String grid_extension(".grid");
const String field_ix_extension(".field_ix");
const String grid_ix_extension(".grid_ix");
const String mapfile_extension(".simres");

String simresBasePath(const String& name) {
  // Index of the last separator; -1 means a bare name, so "case1" becomes ".case1".
  int last = -1;
  for (int i = 0; i < name.size(); ++i)
    if (name[i] == '/' || name[i] == '\\')
      last = i;
  if (last < 0)
    return String(".") + name;
  return name.subString(0, last + 1) + "." + name.subString(last + 1, name.size() - last - 1);
}

bool simresUsesXdr() {
  const String v = OpSysUtil::getCurrEnvValue(String("QV_BINARY_FORMAT"));
  return v != "Undefined" && v == "xdr";
}

const char* simresGridType(const Grid& g) {
  const bool level =
      g.cast2MLGridFEAdT() || g.cast2MLGridFEAdB() || g.cast2GridFEAdT() || g.cast2GridFEAdB();
  return level ? "GridFE" : g.getInfo();
}

namespace simres_register {
namespace {
struct Entry {
  int gridnum, checknum;
  // Compared by address only and not owned.
  const Grid* grid;
};
std::map<std::string, std::vector<Entry>>& table() {
  static std::map<std::string, std::vector<Entry>> t;
  return t;
}
} // namespace

void forget(const String& dataset) {
  table().erase(dataset.c_str());
}

void remember(const String& dataset, int gridnum, int checknum, const Grid* grid) {
  std::vector<Entry>& v = table()[dataset.c_str()];
  for (Entry& e : v)
    if (e.gridnum == gridnum && e.grid == grid) {
      // Record number and grid object form the key, so a new check number replaces the old one,
      // which is then no longer trusted.
      e.checknum = checknum;
      return;
    }
  v.push_back(Entry{gridnum, checknum, grid});
}

bool trusts(const String& dataset, int gridnum, int checknum, const Grid* grid) {
  const auto it = table().find(dataset.c_str());
  // find, unlike [], leaves no empty list behind for an unknown dataset.
  if (it == table().end())
    return false;
  for (const Entry& e : it->second)
    if (e.gridnum == gridnum && e.checknum == checknum && e.grid == grid)
      return true;
  return false;
}
} // namespace simres_register
