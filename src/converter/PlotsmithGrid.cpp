// Plotsmith::plotGrid: a picture of the grid appended to a plot file. The grid is written to a
// private temporary folder, where the outside tools meshsketch (grid to drawing commands),
// glyph2mtv (drawing commands to MTV) and splicefig (top label into the MTV file) run from
// argument vectors, without a shell; the folder goes when the picture is appended.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "converter/PlotFile.h"
#include "converter/Plotsmith.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "gen/GridWithPts.h"

namespace {

// The most grid points a whole-grid picture is drawn for.
constexpr int maxGridPicturePoints = 3000;

// A folder of our own for the temporary files, removed with its contents when this ends.
class PrivateFolder {
public:
  PrivateFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
      base = ".";
    std::string pattern = (base / "plotsmith.XXXXXX").string();
    if (::mkdtemp(pattern.data()))
      path = pattern;
  }
  ~PrivateFolder() {
    if (!path.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  std::string path;
};

// The words of the grid-plot parameter text, as the drawing tool gets them.
std::vector<String> words(const String& text) {
  std::vector<String> out;
  std::string word;
  for (const char* p = text.c_str();; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\n') {
      if (!word.empty())
        out.emplace_back(word.c_str());
      word.clear();
      if (*p == '\0')
        break;
    } else {
      word += *p;
    }
  }
  return out;
}

} // namespace

void Plotsmith::plotGrid(GridWithPts& grid, PlotSpecifications& ps, FieldInformation& fi) {
  const String& prm = ps.gridPlotPrm;
  if (prm.empty())
    return;
  const bool wholeGrid = prm.contains('0');
  if (grid.getNoPoints() > maxGridPicturePoints && wholeGrid) {
    s_o << "\n\n\nplotsmith does not plot the grid if it has more than "
        << "3000 points.\n";
    s_o->flush();
    return;
  }
  for (const char* tool : {"meshsketch", "glyph2mtv", "splicefig"})
    if (!OpSysUtil::canStart(String(tool))) {
      errorFP("Plotsmith::plotGrid",
              "the helper program %s, which draws the grid picture, cannot be started: it is "
              "neither in the tools folder beside this program nor on PATH",
              tool);
      return;
    }
  PrivateFolder folder;
  if (folder.path.empty()) {
    errorFP("Plotsmith::plotGrid", "no temporary folder for the grid picture");
    return;
  }
  // The temporary names carry the dataset's last name component, within the private folder.
  String dataset = ps.dataset.pureCopy();
  dataset.replace('/', '_');
  dataset.replace('\\', '_');
  const String stem = aform(".tmp00.%s", dataset.c_str());
  const String dir = folder.path.c_str();
  const String here = dir + "/" + stem;
  {
    Os os(here + ".grid", NEWFILE);
    if (String(grid.getInfo()).contains("GridLattice")) {
      GridFE fe;
      fe = *grid.cast2GridLattice();
      fe.print(os);
    } else {
      grid.print(os);
    }
    os->close();
  }
  std::vector<String> sketch = {String("meshsketch"), stem};
  for (const String& w : words(prm))
    sketch.push_back(w);
  OpSysUtil::runTool(sketch, String(""), false, true, dir);
  const String drawing = here + (wholeGrid ? ".grid.gb" : ".boundary.gb");
  const String picture = here + ".grid.plot";
  OpSysUtil::runTool({String("glyph2mtv"), drawing}, picture, false, false, dir);
  OpSysUtil::runTool(
      {String("splicefig"), picture,
       aform("%c toplabel=\"grid (for %s) at time=%g\"", '%', ps.fieldname.c_str(), fi.time)},
      String(""), false, false, dir);
  if (OpSysUtil::fileExists(picture))
    mtv::PlotFile::append(fi.outputFilename, picture);
  else
    errorFP("Plotsmith::plotGrid", "no grid picture was made for %s", fi.outputFilename.c_str());
  const String separate = fi.outputFilename + ".grid";
  if (OpSysUtil::fileExists(separate))
    OpSysUtil::removeFile(separate);
}
