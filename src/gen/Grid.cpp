/*
 * Keeps a grid's list of dataset entries in step with its contents. Reading replaces the list with
 * the one entry read, writing appends an entry, and announcing a change empties it. The list is
 * singly linked with first and last pointers, and idCount must match the number of linked entries
 * because both lookup and deletion rely on it.
 */
#include "gen/Grid.h"

#include "bt/Errors.h"
#include "bt/initQuvera.h"

int Grid::checknum = 0;

Grid::~Grid() {
  if (verbose > 3)
    s_o << "Deleting Grid base class part"
        << "\n";
  // The derived part is already destroyed here, so a getInfo call made by the trace output
  // resolves to Grid's own version.
  empty_idList();
}

void Grid::isToBeChanged() {
  if (verbose > 1)
    s_o << "Grid::isToBeChanged : grid object of type " << getInfo() << "\n";
  empty_idList();
}

void Grid::flipAroundSymmetryPlane(int, double) {
  if (laterRevision())
    fatalerrorFP("Grid::flipAroundSymmteryPlane", "not impl. in subclass of Grid.");
  else
    errorFP("Grid::flipAroundSymmetryPlane", "This function has no meaning for class %s",
            getInfo());
}

void Grid::loadData(Is is, const String& dataset, int gridNo, int checkNo) {
  if (verbose > 1)
    s_o << "Grid:: loadData : Reading a " << getInfo() << " object from a " << is->getInfo()
        << " Is\n"
        << "with dataset name " << dataset << "\n";
  scan(is);
  // Entries from before the read describe the previous contents, so they go before the new one is
  // added.
  empty_idList();
  add_to_idList(dataset, gridNo, checkNo);
}

void Grid::unloadData(Os os, const String& dataset, int gridNo, int checkNo) {
  if (verbose > 1)
    s_o << "  Grid:: unloadData : Dumping a " << getInfo() << " object on a " << os->getInfo()
        << " Os\n"
        << "    with grid number " << gridNo << "\n";
  print(os);
  add_to_idList(dataset, gridNo, checkNo);
}

void Grid::add_to_idList(const String& dataset, int gridNo, int checkNo) {
  IdEntry* e = new IdEntry{dataset, gridNo, checkNo, nullptr};
  if (idLast)
    idLast->next = e;
  else
    idFirst = e;
  idLast = e;
  ++idCount;
}

bool Grid::getMember_idList(int n, String& dataset, int& gridNo, int& checkNo) const {
  if (n > idCount)
    return false;
  const IdEntry* e = idFirst;
  // Counting starts at 2 because e already stands on entry 1; n=3 follows next twice.
  for (int i = 2; i <= n && e; ++i)
    e = e->next;
  if (!e) {
    fatalerrorFP("Grid::getMember_idList", "NULL pointer used");
    return false;
  }
  dataset = e->dataset;
  gridNo = e->gridNo;
  checkNo = e->checkNo;
  return true;
}

void Grid::empty_idList() {
  if (verbose > 5)
    s_o << "Grid:: empty_idList : grid object of type " << getInfo() << ", " << idCount
        << " members in list\n";
  for (; idCount > 0; --idCount) {
    if (!idFirst) {
      fatalerrorFP("Grid:: empty_idlist", "trying to delete with NULL pointer");
      break;
    }
    IdEntry* e = idFirst;
    idFirst = e->next;
    delete e;
  }
  idFirst = idLast = nullptr;
  idCount = 0;
}

// Increments before returning, so the first number handed out is 1.
int Grid::getNewChecknumber() {
  return ++checknum;
}
