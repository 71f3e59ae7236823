// The text form and the stored record of a finite-element field. The record is the value vector
// alone (the dataset stores the grid separately); a record is read into a separate vector and
// taken only when it holds exactly one value per degree of freedom of the field.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FieldFE.h"

void FieldFE::print(Os os) const {
  bfnodes->print(os);
  const String heading = aform("Finite element field \"%s\", nodal values", fieldname.c_str());
  nodal_values->Vec_double::print(os, heading.c_str(), 3);
}

void FieldFE::scan(Is is) {
  if (bfnodes.ok() && !bfnodes->isoparametric()) {
    fatalerrorFP(where("scan(Is)").c_str(), "scan can only handle isoparametric elements");
    return;
  }
  // The grid and the values are read into new objects; the field takes them only when both were
  // read, so a refused text leaves the field (and a grid it shares with other fields) alone.
  Handle_GridFE g(new GridFE());
  g->scan(is);
  if (g->getNoNodes() == 0)
    return; // the grid reader has reported
  Vec_double read;
  read.Vec_double::scan(is);
  if (read.size() != g->getNoNodes()) {
    errorFP(where("scan(Is)").c_str(),
            "%d values were read for the %d nodes of the grid; the field is not changed",
            read.size(), g->getNoNodes());
    return;
  }
  reallocate(g.getRef(), nullptr, nullptr, fieldname.c_str());
  *nodal_values = read;
}

void FieldFE::unloadData(Os os) const {
  nodal_values->Vec_double::print(os, "Nodal values in finite element mesh", 3);
  os->flush();
}

void FieldFE::loadData(Is is) {
  invalidate();
  if (!nodal_values.ok()) {
    errorFP(where("loadData").c_str(), "Read the comments in this function!");
    return;
  }
  Vec_double read;
  read.Vec_double::scan(is);
  if (read.size() != nodal_values->size()) {
    // Taking another length would leave the values out of step with the field's grid.
    errorFP(where("loadData").c_str(),
            "the record holds %d values, the field has %d; the values are not changed", read.size(),
            nodal_values->size());
    return;
  }
  *nodal_values = read;
}
