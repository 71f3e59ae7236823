// Fuzz target: the result filter's command line (one word per input line, at most 8 words; the
// revision check off, both library revisions). What was read is used: the output names of a
// found field are made, the mirror planes and the grid-picture text are checked, and the options
// are written back as a command line (lists of at most 1000 numbers), read again and compared.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/initQuvera.h"
#include "simres/SimResFilter.h"

namespace {

class FuzzFilter : public SimResFilter {
public:
  FuzzFilter() : SimResFilter(".fz", "fuzzfilter", false) { setRevisionCheck(false); }
  void simresHeader(PlotSpecifications&) override {}
  void simresFooter(PlotSpecifications&) override {}
  void processFormatSpecificOptions(VecSimple_String&, PlotSpecifications&) override {}
  void exportScalarField(Field&, FieldInformation&, PlotSpecifications&) override {}
  void exportVectorField(Fields&, FieldInformation&, PlotSpecifications&) override {}
};

// The options of ps as words of a command line.
std::vector<std::string> words(const PlotSpecifications& ps, const FuzzFilter& f) {
  std::vector<std::string> w = {"filter",
                                "-n",
                                ps.fieldname.c_str(),
                                "-f",
                                ps.dataset.c_str(),
                                ps.scalar ? "-s" : "-v",
                                ps.format == BINARY ? "-b" : "-a"};
  auto list = [](const auto& set) {
    std::ostringstream s;
    s.precision(17);
    for (int i = 1; i <= set.getNoMembers(); ++i)
      s << set(i) << " ";
    return s.str() + ";";
  };
  if (ps.times.getNoMembers() > 0)
    w.insert(w.end(), {"-t", list(ps.times)});
  if (ps.fieldnos.getNoMembers() > 0)
    w.insert(w.end(), {"-r", list(ps.fieldnos)});
  if (!ps.outputname.empty())
    w.insert(w.end(), {"-out", ps.outputname.c_str()});
  if (!ps.gridPlotPrm.empty())
    w.insert(w.end(), {"-G", ps.gridPlotPrm.c_str()});
  if (!f.getVisualizerOptions().empty())
    w.insert(w.end(), {"-o", f.getVisualizerOptions().c_str()});
  const bool on[] = {ps.flipX, ps.flipY, ps.flipZ};
  const double at[] = {ps.x0, ps.y0, ps.z0};
  const char* const flip[] = {"-flip_x", "-flip_y", "-flip_z"};
  for (int d = 0; d < 3; ++d)
    if (on[d]) {
      std::ostringstream s;
      s.precision(17);
      s << at[d];
      w.insert(w.end(), {flip[d], s.str()});
    }
  return w;
}

bool parse(FuzzFilter& f, const std::vector<std::string>& w, PlotSpecifications& ps) {
  std::vector<const char*> argv;
  for (const std::string& s : w)
    argv.push_back(s.c_str());
  VecSimple_String rest;
  return f.parseOptions(static_cast<int>(argv.size()), argv.data(), ps, rest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  std::vector<std::string> w = {"filter"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  for (std::string line; std::getline(in, line) && w.size() <= 8;)
    w.push_back(line);
  const bool later = laterRevision();
  setLaterRevision(data[0] & 1);
  qvfuzz::run(
      [&] {
        FuzzFilter f;
        PlotSpecifications ps;
        parse(f, w, ps);
        FieldInformation fi;
        fi.fieldname = "v/../w";
        fi.time = ps.times.getNoMembers() > 0 ? ps.times(1) : 0.5;
        fi.fieldno = ps.fieldnos.getNoMembers() > 0 ? ps.fieldnos(1) : 1;
        f.makeOutputFilename(fi, ps);
        if (fi.outputFilename.empty())
          std::abort();
        // A mirror plane taken lies where the mirrored coordinates stay finite, and a grid
        // picture text taken is whole numbers.
        for (double at : {ps.x0, ps.y0, ps.z0})
          if (!std::isfinite(2 * at))
            std::abort();
        for (const char* c = ps.gridPlotPrm.c_str(); c && *c; ++c)
          if (!(std::isdigit(static_cast<unsigned char>(*c)) || *c == ' ' || *c == '\t'))
            std::abort();
        // Written back as a command line, the options read the same.
        // (Values that read as options, or numbers without a finite text form, do not.)
        for (const String* v :
             std::initializer_list<const String*>{&ps.fieldname, &ps.dataset, &ps.outputname,
                                                  &ps.gridPlotPrm, &f.getVisualizerOptions()})
          if (v->firstchar() == '-')
            return;
        for (int i = 1; i <= ps.times.getNoMembers(); ++i)
          if (!std::isfinite(ps.times(i)))
            return;
        // A range of a million members, written back member by member, is read again growing
        // the set a hundred at a time and printing it whole at every growth past the thirtieth:
        // minutes an input. Up to 1000 members the lists are read back as the user's would be.
        if (ps.times.getNoMembers() > 1000 || ps.fieldnos.getNoMembers() > 1000)
          return;
        PlotSpecifications again;
        FuzzFilter g;
        parse(g, words(ps, f), again);
        if (!(again.fieldname == ps.fieldname) || !(again.dataset == ps.dataset) ||
            again.times.getNoMembers() != ps.times.getNoMembers() ||
            again.fieldnos.getNoMembers() != ps.fieldnos.getNoMembers() ||
            again.scalar != ps.scalar || again.format != ps.format || again.flipX != ps.flipX ||
            again.x0 != ps.x0 || again.flipY != ps.flipY || again.y0 != ps.y0 ||
            again.flipZ != ps.flipZ || again.z0 != ps.z0)
          std::abort();
      },
      true); // reports recorded: a fatal report throws in both revisions
  setLaterRevision(later);
  return 0;
}
