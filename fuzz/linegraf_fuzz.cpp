// Fuzz target of the curve map reading of the linegraf stand-in: any input is read as a map
// file and the gnuplot commands of the curves selected by a title pattern are built; a selected
// text never leaves its single-quoted gnuplot string.
#define LINEGRAF_NO_MAIN
#include "../tools/linegraf.cpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the title pattern, the rest the map.
  const std::size_t nl = text.find('\n');
  const std::string patterns[3] = {nl == std::string::npos ? text : text.substr(0, nl), ".", "."};
  std::istringstream map(nl == std::string::npos ? std::string() : text.substr(nl + 1));
  std::string why;
  const std::string commands = plotCommands(map, "dir/", patterns, "out.ps", {}, why);
  // Every line is one of the commands written; texts cannot add lines or backquotes.
  for (const std::string& line : split(commands, '\n'))
    if (!line.empty() && line.rfind("set ", 0) != 0 && line.rfind("plot ", 0) != 0)
      std::abort();
  if (commands.find('`') != std::string::npos)
    std::abort();
  return 0;
}
