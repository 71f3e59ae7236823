/*
 * Ties this grid level class to its shared simplex base: each constructor hands the base the same
 * policy, and two factory methods create further levels of this type, empty or copied.
 */
#include "multilevel/copy/GridFEAdT.h"

#include "bt/Os.h"

namespace {
constexpr SimplexLevel::Policy twinPolicy() {
  return {GridFEAdT::type_info, true};
}
} // namespace

GridFEAdT::GridFEAdT() : SimplexLevelOf(twinPolicy()) {}

GridFEAdT::GridFEAdT(const GridFE& g) : SimplexLevelOf(twinPolicy(), g) {}

GridFEAdT::GridFEAdT(const GridFEAdT& g) : SimplexLevelOf(twinPolicy(), g) {}

GridFEAdT::~GridFEAdT() {
  s_o << "Deleting a GridFEAdT object with " << getNoNodes() << " nodes.\n";
}

SimplexLevel* GridFEAdT::newLevel() const {
  return new GridFEAdT();
}

SimplexLevel* GridFEAdT::copyLevel() const {
  return new GridFEAdT(*this);
}
