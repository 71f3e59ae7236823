/*
 * Ties the general simplex level to one concrete class: the constructors pass the base a common
 * policy, and newLevel and copyLevel let it create levels of this type.
 */
#include "multilevel/grid/MLGridFEAdT.h"

#include "bt/Errors.h"
#include "multilevel/grid/GridCollector.h"

namespace {
constexpr SimplexLevel::Policy mlPolicy() {
  return {MLGridFEAdT::type_info, false};
}
} // namespace

MLGridFEAdT::MLGridFEAdT() : SimplexLevelOf(mlPolicy()) {}

MLGridFEAdT::MLGridFEAdT(const GridFE& g) : SimplexLevelOf(mlPolicy(), g) {}

MLGridFEAdT::MLGridFEAdT(const MLGridFEAdT& g) : SimplexLevelOf(mlPolicy(), g) {}

MLGridFEAdT::~MLGridFEAdT() {
  if (verbose > 3)
    s_o << "Deleting a MLGridFEAdT object with " << getNoNodes() << " nodes.\n";
}

SimplexLevel* MLGridFEAdT::newLevel() const {
  return new MLGridFEAdT();
}

SimplexLevel* MLGridFEAdT::copyLevel() const {
  return new MLGridFEAdT(*this);
}

bool MLGridFEAdT::isLattice() const {
  // The element count is tested first, so an empty grid is never asked for element 1.
  return getNoElms() > 0 && !GridCollector::simplexType(getElmType(1)) && GridFE::isLattice();
}
