// Plotsmith::plotGrid and plotWithGrid: a picture of the grid appended to a plot file. The grid
// is written to a private temporary folder, where the outside tools meshsketch (grid to drawing
// commands), glyph2mtv (drawing commands to MTV) and splicefig (top label into the MTV file) run
// from argument vectors, without a shell; the folder goes when the picture is appended, and at an
// interrupt or a fatal error's exit.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "converter/InterruptCleanup.h"
#include "converter/PlotFile.h"
#include "converter/Plotsmith.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "gen/GridWithPts.h"

namespace {

// The most grid points a whole-grid picture is drawn for.
constexpr int maxGridPicturePoints = 3000;

// A folder of our own for the temporary files, removed with its contents when this ends or the
// run is interrupted; path is empty when none could be made.
class PrivateFolder {
public:
  PrivateFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
      base = ".";
    std::string pattern = (base / "plotsmith.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      return;
    slot = mtv::cleanup::addFolder(pattern);
    if (slot < 0)
      std::filesystem::remove_all(pattern, ec);
    else
      path = pattern;
  }
  ~PrivateFolder() {
    if (!path.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    mtv::cleanup::release(slot);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  std::string path;

private:
  int slot = -1;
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

enum class Picture { none, draw, refused };

// Whether ps asks for a picture of the grid that can be drawn: none without "-G" or for a whole
// grid of too many points (with a note), refused (reported) when a helper cannot be started.
Picture pictureAsked(GridWithPts& grid, const PlotSpecifications& ps) {
  const String& prm = ps.gridPlotPrm;
  if (prm.empty())
    return Picture::none;
  if (grid.getNoPoints() > maxGridPicturePoints && prm.contains('0')) {
    s_o << "\n\n\nplotsmith does not plot the grid if it has more than "
        << "3000 points.\n";
    s_o->flush();
    return Picture::none;
  }
  for (const char* tool : {"meshsketch", "glyph2mtv", "splicefig"})
    if (!OpSysUtil::canStart(String(tool))) {
      errorFP("Plotsmith::plotGrid",
              "the helper program %s, which draws the grid picture, cannot be started: it is "
              "neither in the tools folder beside this program nor on PATH",
              tool);
      return Picture::refused;
    }
  return Picture::draw;
}

// Draws the picture of the grid in the folder dir; the name of the picture file, or "" (reported
// for the plot file fi names).
String drawPicture(GridWithPts& grid, const PlotSpecifications& ps, const FieldInformation& fi,
                   const String& dir) {
  const String& prm = ps.gridPlotPrm;
  const bool wholeGrid = prm.contains('0');
  // The temporary names carry the dataset's last name component, within the private folder.
  String dataset = ps.dataset.pureCopy();
  dataset.replace('/', '_');
  dataset.replace('\\', '_');
  const String stem = aform(".tmp00.%s", dataset.c_str());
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
  const String drawing = here + (wholeGrid ? ".grid.gb" : ".boundary.gb");
  const String picture = here + ".grid.plot";
  // Each helper runs only when the one before it succeeded.
  const char* failed = nullptr;
  if (OpSysUtil::runTool(sketch, String(""), false, true, dir) != 0)
    failed = "meshsketch";
  else if (OpSysUtil::runTool({String("glyph2mtv"), drawing}, picture, false, false, dir) != 0)
    failed = "glyph2mtv";
  else if (OpSysUtil::runTool({String("splicefig"), picture,
                               aform("%c toplabel=\"grid (for %s) at time=%g\"", '%',
                                     ps.fieldname.c_str(), fi.time)},
                              String(""), false, false, dir) != 0)
    failed = "splicefig";
  if (!failed && OpSysUtil::fileExists(picture))
    return picture;
  if (failed)
    errorFP("Plotsmith::plotGrid", "no grid picture was made for %s (the helper program %s failed)",
            fi.outputFilename.c_str(), failed);
  else
    errorFP("Plotsmith::plotGrid", "no grid picture was made for %s", fi.outputFilename.c_str());
  return String("");
}

// Removes the separate grid file "<plot file>.grid" of an earlier run.
void removeSeparateGridFile(const FieldInformation& fi) {
  const String separate = fi.outputFilename + ".grid";
  if (OpSysUtil::fileExists(separate))
    OpSysUtil::removeFile(separate);
}

} // namespace

void Plotsmith::plotGrid(GridWithPts& grid, PlotSpecifications& ps, FieldInformation& fi) {
  if (pictureAsked(grid, ps) != Picture::draw)
    return;
  PrivateFolder folder;
  if (folder.path.empty()) {
    errorFP("Plotsmith::plotGrid", "no temporary folder for the grid picture");
    return;
  }
  const String picture = drawPicture(grid, ps, fi, folder.path.c_str());
  if (!picture.empty())
    mtv::PlotFile::append(fi.outputFilename, picture);
  removeSeparateGridFile(fi);
}

void Plotsmith::plotWithGrid(const std::function<void(const String&)>& write, GridWithPts& grid,
                             PlotSpecifications& ps, FieldInformation& fi) {
  const Picture asked = pictureAsked(grid, ps);
  if (asked == Picture::none)
    write(fi.outputFilename);
  if (asked != Picture::draw)
    return;
  PrivateFolder folder;
  if (folder.path.empty()) {
    errorFP("Plotsmith::plotGrid", "no temporary folder for the grid picture; %s is not written",
            fi.outputFilename.c_str());
    return;
  }
  // The plot is made in the private folder and gets its name only with the picture joined to it.
  const String dir = folder.path.c_str();
  const String staged = dir + "/plot.mtv";
  write(staged);
  if (!OpSysUtil::fileExists(staged))
    return; // reported by the writer
  const String picture = drawPicture(grid, ps, fi, dir);
  if (picture.empty())
    return;
  if (mtv::PlotFile::join(fi.outputFilename, staged, picture))
    removeSeparateGridFile(fi);
}
