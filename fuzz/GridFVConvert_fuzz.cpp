// Fuzz target: finite-volume grids made from other grids: a lattice text read by
// GridFV::scanLattice, or a finite-element grid file read and converted by GridFE2GridFV; then
// the grid's dof or face indicators edited by the text after a line "%%" (a redefinition, then
// box terms), its geometry, dof couplings and face normals, and the grid printed, read back and
// printed again (the two prints must be equal). Selector byte: bit 0 lets the error reporters
// return instead of throwing, bit 1 reads a lattice text (else a finite-element grid file), bit 2
// converts by the strategy "CVFE" (else "FELattice"), bit 3 edits the dof indicators (else the
// faces'), bit 4 switches the boxed indicators off (else on).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GridFVUse.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "fvm/GridFE2GridFV.h"
#include "fvm/GridFV.h"
#include "fvm/GridLattice2GridFV.h"

namespace {
// The most cells of a lattice and the most elements and nodes of a finite-element grid the
// target converts: conversion, use and print-and-read cost in proportion to the grid (a lattice
// of 20000 cells took a third of a second in the checking build), and larger grids only slow the
// search.
constexpr long long maxLatticeCells = 600;
constexpr int maxElements = 600;

// Lattices the target converts: small ones, and those the converter refuses for their size
// (the ones between would only take time and memory).
bool latticeToTry(const std::string& text) {
  GridLattice L(1);
  L.scan(qvfuzz::textStream(text));
  if (!L.ok())
    return true;
  long long cells = 1;
  for (int i = 1; i <= L.getNoSpaceDim(); ++i)
    cells *= L.getDivisions(i);
  return cells <= maxLatticeCells || cells > GridLattice2GridFV::maxCells;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string bytes = qvfuzz::text(data + 1, size - 1);
  std::string edit;
  const std::string source = qvfuzz::splitEdit(bytes, edit);
  const int selector = data[0];
  return qvfuzz::run(
      [&] {
        Handle_GridFV g(new GridFV());
        if (selector & 2) {
          if (!latticeToTry(source))
            return;
          g->scanLattice(qvfuzz::textStream(source));
        } else {
          Handle_GridFE fe(new GridFE());
          fe->scan(qvfuzz::textStream(source));
          if (fe->getNoElms() < 1 || fe->getNoElms() > maxElements ||
              fe->getNoNodes() > maxElements)
            return;
          GridFE2GridFV().convert(*fe, *g, (selector & 4) ? FV_CVFE : FV_FELATTICE);
        }
        qvfuzz::editIndicators(*g, edit, (selector & 8) != 0, (selector & 16) == 0);
        qvfuzz::useGridFV(*g);
      },
      (selector & 1) != 0);
}
