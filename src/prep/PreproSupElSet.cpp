/*
 * Turns a set of super elements into one finite element grid. The menu answers fill the held
 * geometry and partition, generateMesh checks them, and generateGmesh meshes each super element
 * into a temporary grid and gathers nodes, indicators and elements in intermediate "collected"
 * numbers. Only when all super elements have succeeded are final numbers assigned and the caller's
 * grid resized and filled. A second entry builds its own uniform partition from the geometry and
 * joins the same path.
 */
#include "prep/PreproSupElSet.h"

#include "prep/AnswerName.h"

#include <climits>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/NotCopyable.h"
#include "prep/PreproSupEl.h"
#include "prep/SupElNodeMerger.h"

PreproSupElSet::PreproSupElSet() : geom(new GeometrySupElSet()), part(new PartitionSupElSet()) {}

PreproSupElSet::PreproSupElSet(GeometrySupElSet& g, PartitionSupElSet& p) : geom(g), part(p) {}

// Nothing is taken from the argument: the call is reported and the geometry and partition handles
// are default constructed.
PreproSupElSet::PreproSupElSet(const PreproSupElSet&) : HandleId(), Prepro() {
  prep_reports::copyConstructor("PreproSupElSet");
}

PreproSupElSet& PreproSupElSet::operator=(const PreproSupElSet&) {
  prep_reports::assignment("PreproSupElSet");
  return *this;
}

// The dot asks the handles themselves; the geometry object's own ok() is tested later, in
// generateGmesh.
bool PreproSupElSet::ok() const {
  if (geom.ok() && part.ok())
    return true;
  errorFP("PreproSupEl::ok", "GeometrySupElSet or PartitionSupElSet is not ok");
  return false;
}

void PreproSupElSet::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for SupElSet preprocessor",
                                "PreproSupElSet", level, 'S');
  menu.addItem(level, "SupElSet geometry", "SupElSet_geometry", "GeometrySupElSet::scan syntax",
               "FILE=test.geom", "S", 'g', 'g', nullptr);
  menu.addItem(level, "SupElSet partition", "SupElSet_partition", "PartitionSupElSet::scan syntax",
               "FILE=test.part", "S", 'p', 'p', nullptr);
}

// The two names must match the item names registered in defineStatic, since they are the lookup
// keys.
void PreproSupElSet::scan(MenuSystem& menu) {
  scanAnswers(menu.get("SupElSet geometry"), menu.get("SupElSet partition"));
}

void PreproSupElSet::scanAnswers(const String& geometry, const String& partition) {
  // The sources are set before the scans, so that a refusal during scanning can already name the
  // file.
  geom->source = prep_text::answerName(geometry, "the super-element set", "super-element set");
  part->source = prep_text::answerName(partition, "the super-element set", "super-element set");
  geom->scan(Is(geometry));
  part->scan(Is(partition));
}

void PreproSupElSet::generateMesh(Grid& grid) {
  GridFE* g = QV_CAST_REF(grid, GridFE);
  if (!g || !ok())
    return;
  generateGmesh(*geom, *part, *g);
}

// Works on the geometry passed in and a local partition; the held geom and part play no role.
void PreproSupElSet::generateSupElSetMesh(GeometrySupElSet& geo, GridFE& grid) {
  PartitionSupElSet p;
  p.redim(geo.getNose(), geo.getNoSpaceDim());
  for (int i = 1; i <= geo.getNose(); ++i) {
    PartitionSupEl& q = p.part(i);
    q.redim(geo.getNoSpaceDim(), true);
    q.setElmTp(geo.supEl(i).getElmTp());
    q.calcPartition();
  }
  generateGmesh(geo, p, grid);
}

void PreproSupElSet::generateGmesh(GeometrySupElSet& geo, PartitionSupElSet& part, GridFE& grid) {
  const char* where = "PreproSupElSet:: generateGmesh";
  if (verbose > 0) {
    geo.print(s_o);
    part.print(s_o);
  }
  const int nose = geo.getNose(), nsd = geo.getNoSpaceDim(), nbind = geo.getNBoInd();
  // Super elements without a partition (or the other way round) cannot be meshed.
  if (nose != part.getNose() || nsd != part.getNsd() || !geo.ok()) {
    errorFP(where, "incorrect format partition - geometry");
    return;
  }
  const long long nodeSum = part.getNoNodes(), elmSum = part.getNoElms();
  // The sums count shared nodes once per super element, so they are upper bounds for the merged
  // grid. The limit also keeps the casts to int below lossless.
  if (nodeSum > INT_MAX / 4 || elmSum > INT_MAX / 4) {
    errorFP(where, "the super elements give %lld nodes and %lld elements, more than a grid holds",
            nodeSum, elmSum);
    return;
  }
  const int nne = part.getNNE(), maxnne = part.getmaxNNE();
  const bool oneMaterial = geo.getNoMaterials() == 1;

  // The collected nodes with their indicators, and the elements in collected numbers.
  SupElNodeMerger merger(nsd, comparison_tolerance);
  merger.reserve(static_cast<int>(nodeSum));
  std::vector<std::vector<bool>> marks;
  std::vector<int> conn, elmNodes, material, typeOf;
  std::vector<String> types;
  int lastMaterial = 0;
  for (int e = 1; e <= nose; ++e) {
    GeometrySupEl& se = geo.supEl(e);
    PartitionSupEl& pe = part.part(e);
    GridFE tmp;
    PreproSupEl(se, pe).generateMesh(tmp);
    // The mesher returns no status, so success is judged by comparing counts. The test for zero
    // nodes catches a partition that itself counts none and would agree with an empty grid.
    if (tmp.getNoNodes() != pe.getNoNodes() || tmp.getNoElms() != pe.getNoElms() ||
        tmp.getNoNodes() == 0) {
      errorFP(where, "super element %d (%s divided into %s) could not be meshed; no grid is made",
              e, se.getElmTp(), pe.getElmTp());
      return;
    }
    if (verbose > 3) {
      s_o << "\nsuper element " << e << ":\n";
      tmp.print(s_o);
    }
    std::vector<int> collected(static_cast<size_t>(tmp.getNoNodes()) + 1, 0);
    double x[3] = {0, 0, 0};
    for (int n = 1; n <= tmp.getNoNodes(); ++n) {
      for (int d = 1; d <= nsd; ++d)
        x[d - 1] = tmp.getCoor(n, d);
      const int c = merger.collect(x);
      collected[static_cast<size_t>(n)] = c;
      // Relies on the merger handing out consecutive numbers: a new node is exactly one past the
      // end of marks, while a merged node finds its entry already there.
      if (static_cast<int>(marks.size()) < c)
        marks.emplace_back(static_cast<size_t>(nbind), false);
      // Marks accumulate: a node shared by two super elements ends up with the indicators of both.
      for (int i = 1; i <= nbind && i <= tmp.getNoBoInds(); ++i)
        if (tmp.boNode(n, i))
          marks[static_cast<size_t>(c - 1)][static_cast<size_t>(i - 1)] = true;
    }
    if (!oneMaterial)
      lastMaterial = se.getMaterialType();
    const String type = tmp.getElmType(1);
    int typeId = 0;
    while (typeId < static_cast<int>(types.size()) && !(types[static_cast<size_t>(typeId)] == type))
      ++typeId;
    if (typeId == static_cast<int>(types.size()))
      types.push_back(type);
    for (int el = 1; el <= tmp.getNoElms(); ++el) {
      const int k = tmp.getNoNodesInElm(el);
      elmNodes.push_back(k);
      typeOf.push_back(typeId);
      material.push_back(oneMaterial ? 1 : se.getMaterialType());
      // Unused places are padded with 0: a four-node element with maxnne = 8 stores four numbers
      // and four zeros.
      for (int j = 1; j <= maxnne; ++j)
        conn.push_back(j <= k ? collected[static_cast<size_t>(tmp.loc2glob(el, j))] : 0);
    }
  }

  // Final numbers: nodes without indicators first, then the boundary nodes, each in
  // collected order.
  const int nno = merger.size(), nel = static_cast<int>(elmNodes.size());
  // Two passes keep the collected order within each group. If nodes 2 and 4 of five are marked,
  // nodes 1, 3, 5 become 1, 2, 3 and nodes 2, 4 become 4, 5. A node on the outer edge without an
  // indicator therefore belongs to the first group.
  std::vector<int> final(static_cast<size_t>(nno) + 1, 0);
  int next = 0;
  auto marked = [&](int c) {
    for (bool b : marks[static_cast<size_t>(c - 1)])
      if (b)
        return true;
    return false;
  };
  for (int c = 1; c <= nno; ++c)
    if (!marked(c))
      final[static_cast<size_t>(c)] = ++next;
  for (int c = 1; c <= nno; ++c)
    if (marked(c))
      final[static_cast<size_t>(c)] = ++next;

  // First change to the caller's grid; the error returns all lie above this point.
  grid.redim(nsd, nno, nel, maxnne, nbind, nne, oneMaterial);
  for (int i = 1; i <= nbind; ++i)
    if (!geo.getBname(i).empty())
      grid.putBoIndName(geo.getBname(i), i);
  for (int c = 1; c <= nno; ++c) {
    const int n = final[static_cast<size_t>(c)];
    for (int d = 1; d <= nsd; ++d)
      grid.putCoor(merger.coor(c, d), n, d);
    for (int i = 1; i <= nbind; ++i)
      if (marks[static_cast<size_t>(c - 1)][static_cast<size_t>(i - 1)])
        grid.setBoInd(n, i);
  }
  if (nne != 0)
    grid.setElmType(types.front());
  for (int el = 1; el <= nel; ++el) {
    const size_t row = static_cast<size_t>(el - 1);
    // An nne of 0 stands for mixed elements, so type and node count are set element by element
    // instead of once for the grid.
    if (nne == 0) {
      grid.setElmType(el, types[static_cast<size_t>(typeOf[row])]);
      grid.setNoNodesInElm(el, elmNodes[row]);
    }
    if (!oneMaterial)
      grid.setMaterialType(el, lastMaterial != 0 ? material[row] : 0);
    // row is a size_t, so the product cannot overflow an int on large grids. For element 3, maxnne
    // = 4 and j = 2 the entry is 2 * 4 + 1 = 9.
    for (int j = 1; j <= elmNodes[row]; ++j)
      grid.putLoc2Glob(final[static_cast<size_t>(conn[row * maxnne + (j - 1)])], el, j);
  }
}
