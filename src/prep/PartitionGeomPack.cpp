#include "prep/PartitionGeomPack.h"

#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "prep/GeomPackText.h"
#include "prep/NotCopyable.h"

PartitionGeomPack::PartitionGeomPack(const PartitionGeomPack&) : Partition() {
  prep_reports::copyConstructor("PartitionGeomPack");
}

PartitionGeomPack& PartitionGeomPack::operator=(const PartitionGeomPack&) {
  prep_reports::assignment("PartitionGeomPack");
  return *this;
}

bool PartitionGeomPack::ok() const {
  return (nsd == 2 || nsd == 3) && getNTriD() > 0;
}

void PartitionGeomPack::scan(Is is) {
  using geompack_text::scalar;
  FormatFor<Is> ascii(is, ASCII);
  PartitionGeomPack p;
  bool read = scalar(is, p.nsd);
  if (read && p.nsd != 2 && p.nsd != 3) {
    fatalerrorFP("PartitionGeomPack :: scan", "nsd=%d not impl.", p.nsd);
    return;
  }
  if (read && p.nsd == 2)
    read = scalar(is, p.tolin) && scalar(is, p.angspc) && scalar(is, p.angtol) &&
           scalar(is, p.kappa) && scalar(is, p.dmin) && scalar(is, p.Nmin) && scalar(is, p.nTriD);
  else if (read)
    read = scalar(is, p.tolin) && scalar(is, p.aspc2d) && scalar(is, p.atol2d) &&
           scalar(is, p.angacc) && scalar(is, p.rdacc) && scalar(is, p.angedg) &&
           scalar(is, p.kappa) && scalar(is, p.dmin) && scalar(is, p.Nmin) && scalar(is, p.ntetd) &&
           scalar(is, p.crit) && scalar(is, p.shrf);
  if (!read) {
    errorFP("PartitionGeomPack::scan",
            "the partition text ends or breaks off before all its values; the partition is not "
            "changed");
    return;
  }
  // After the values only key=word pairs may follow, with or without their '>' (the element
  // type e=ElmT3n2D that the grid collector reads).
  text_scan::TextReader rest(is, "PartitionGeomPack::scan", "the partition text",
                             "the partition is not changed");
  for (std::string key, word; rest.accept('>') || rest.next() != 0;)
    if (!rest.key(key, "a key=word pair after the values") || !rest.word(word, "its word"))
      return;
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
