/*
 * Reads, tests and prints the parameters of a two- or three-dimensional mesh as '>'-keyed text.
 * The dimension comes first and decides which set of parameters is read and printed and which
 * count ok() tests. scan fills a local object and copies its values over only once the whole text
 * has been accepted, so a refused text leaves the old values in place. Copy construction and
 * assignment only report through prep_reports; they transfer no values.
 */
#include "prep/PartitionGeomPack.h"

#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "prep/GeomPackText.h"
#include "prep/NotCopyable.h"

// The base and all members start from their defaults; nothing is taken from the argument.
PartitionGeomPack::PartitionGeomPack(const PartitionGeomPack&) : Partition() {
  prep_reports::copyConstructor("PartitionGeomPack");
}

// The left side keeps its values, which is why scan cannot end with a plain assignment from its
// local object.
PartitionGeomPack& PartitionGeomPack::operator=(const PartitionGeomPack&) {
  prep_reports::assignment("PartitionGeomPack");
  return *this;
}

// The count tested follows the dimension: with nsd 3 it is ntetd, so nTriD = 200 with ntetd = 0 is
// not ok.
bool PartitionGeomPack::ok() const {
  return (nsd == 2 || nsd == 3) && getNTriD() > 0;
}

void PartitionGeomPack::scan(Is is) {
  FormatFor<Is> ascii(is, ASCII);
  // Every number starts at zero, so a 2D text also resets the 3D-only fields such as aspc2d and
  // ntetd to 0.
  PartitionGeomPack p;
  geompack_text::Values text(is, "PartitionGeomPack::scan", source, "the partition is not changed",
                             {"nsd no_of_space_dimensions", "tolin relative_tolerance",
                              "angspc angle_spacing_parameter", "angtol angle_tolerance",
                              "kappa mesh_smoothness_parameter_kappa",
                              "dmin minimum_dividing_parameter", "Nmin minimum_no_of_triangles",
                              "nTriD requested_no_of_triangles", "aspc2d", "atol2d", "angacc",
                              "rdacc", "angedg", "ntetd", "crit", "shrf"});
  if (!text.scalar("nsd no_of_space_dimensions", p.nsd))
    return;
  // This must precede the choice of list below, which treats every dimension other than 2 as 3D.
  if (p.nsd != 2 && p.nsd != 3) {
    fatalerrorFP("PartitionGeomPack :: scan", "nsd=%d not impl.", p.nsd);
    return;
  }
  // The values after the dimension, in any order.
  const bool read = p.nsd == 2 ? text.scalars({{"tolin relative_tolerance", p.tolin},
                                               {"angspc angle_spacing_parameter", p.angspc},
                                               {"angtol angle_tolerance", p.angtol},
                                               {"kappa mesh_smoothness_parameter_kappa", p.kappa},
                                               {"dmin minimum_dividing_parameter", p.dmin},
                                               {"Nmin minimum_no_of_triangles", p.Nmin},
                                               {"nTriD requested_no_of_triangles", p.nTriD}})
                               : text.scalars({{"tolin relative_tolerance", p.tolin},
                                               {"aspc2d", p.aspc2d},
                                               {"atol2d", p.atol2d},
                                               {"angacc", p.angacc},
                                               {"rdacc", p.rdacc},
                                               {"angedg", p.angedg},
                                               {"kappa mesh_smoothness_parameter_kappa", p.kappa},
                                               {"dmin minimum_dividing_parameter", p.dmin},
                                               {"Nmin minimum_no_of_triangles", p.Nmin},
                                               {"ntetd", p.ntetd},
                                               {"crit", p.crit},
                                               {"shrf", p.shrf}});
  if (!read)
    return;
  // After the values only key=word pairs may follow, with or without their '>' (the element
  // type e=ElmT3n2D that the grid collector reads); a value's key there is refused.
  text_scan::TextReader& rest = text.reader();
  // A '>' is consumed when present; without one the loop runs until next() gives 0. The words are
  // checked but not kept.
  for (std::string key, word; rest.accept('>') || rest.next() != 0;) {
    if (!rest.key(key, "a key=word pair after the values"))
      return;
    if (!text.after(key))
      return;
    if (!rest.word(word, "its word"))
      return;
  }
  // Copied one by one because operator= transfers nothing. source is left out on purpose of the
  // copy: it belongs to this object, not to the text. A new parameter needs a line here as well as
  // in the scan lists and print.
  nsd = p.nsd;
  tolin = p.tolin;
  kappa = p.kappa;
  dmin = p.dmin;
  Nmin = p.Nmin;
  angspc = p.angspc;
  angtol = p.angtol;
  nTriD = p.nTriD;
  aspc2d = p.aspc2d;
  atol2d = p.atol2d;
  angacc = p.angacc;
  rdacc = p.rdacc;
  angedg = p.angedg;
  ntetd = p.ntetd;
  crit = p.crit;
  shrf = p.shrf;
}

// %g keeps six significant digits, so 0.12345678 is written as 0.123457 and a reread gives the
// rounded value.
void PartitionGeomPack::print(Os os) const {
  FormatFor<Os> ascii(os, ASCII);
  if (nsd == 2) {
    os << aform(">nsd = %d \n", nsd) << aform(">tolin = %g \n", tolin)
       << aform(">angspc = %g \n", angspc) << aform(">angtol = %g \n", angtol)
       << aform(">kappa = %g \n", kappa) << aform(">dmin = %g \n", dmin)
       << aform(">Nmin = %d \n", Nmin) << aform(">nTriD = %d \n", nTriD);
  } else if (nsd == 3) {
    os << aform(">nsd = %d \n", nsd) << aform(">tolin = %g \n", tolin)
       << aform(">aspc2d = %g \n", aspc2d) << aform(">atol2d = %g \n", atol2d)
       << aform(">angacc = %g \n", angacc) << aform(">rdacc = %g \n", rdacc)
       << aform(">angedg = %g \n", angedg) << aform(">kappa = %g \n", kappa)
       << aform(">dmin = %g \n", dmin) << aform(">Nmin = %d \n", Nmin)
       << aform(">ntetd = %d \n", ntetd) << aform(">crit = %d \n", crit)
       << aform(">shrf = %g \n", shrf);
  } else {
    os << "Empty partition";
  }
  os->flush();
}
