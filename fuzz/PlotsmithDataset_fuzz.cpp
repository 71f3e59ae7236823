// Fuzz target: the converter on a hostile simres dataset. The input is the dataset target's
// (a selector byte, then field file, grid file, field index and grid index separated by lines
// "====="; selector bit 0 XDR bodies, bit 1 BINARY plot files, bit 2 the numbered records as
// vector fields). The converter's driver runs on it as a user would, four times: every record
// ("-E"), the first three records by number as scalar ("-s -r") or vector fields ("-v -r"), the
// records of "v" nearest to three times ("-n v -t") and every record of "v" ("-n v -A"), each
// plot file written beside the dataset and then removed. A plot begun after an error report the
// run showed that no plot followed (a field whose reading reported an error reaching the writer)
// is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DatasetInput.h"
#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "converter/Plotsmith.h"
#include "simres/ErrorTally.h"

namespace {

// Removes the plot files the converter wrote for the dataset "in" of the folder.
void removePlots(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("in.", 0) == 0)
      std::filesystem::remove(e.path(), ec);
  }
}

// The converter whose writers check that no error was reported since the run began or since the
// last plot was written: all the reading shown between two plots is the reading of the field
// handed to the second. A reading whose reports the filter keeps back (the header of a damaged
// record the run does not ask for) shows none: only the reports that reach the reporters count.
class CheckedConverter : public Plotsmith {
public:
  void exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications& ps) override {
    check(fi);
    Plotsmith::exportScalarField(f, fi, ps);
    errors = shown.errors();
  }
  void exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications& ps) override {
    check(fi);
    Plotsmith::exportVectorField(f, fi, ps);
    errors = shown.errors();
  }

private:
  void check(const FieldInformation& fi) const {
    if (shown.errors() == errors)
      return;
    std::fprintf(stderr, "field no. %d reached the writer after %d error reports\n", fi.fieldno,
                 shown.errors() - errors);
    std::abort();
  }
  ErrorTally shown; // the error reports that reached the reporters
  int errors = 0;   // of them, those before the last plot
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t selector = data[0];
  const std::string dir = qvfuzz::privateFolder();
  const std::string in = dir + "/in";
  qvfuzz::putDataset(
      dir, "in",
      qvfuzz::datasetParts(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
  if (selector & 1)
    setenv("QV_BINARY_FORMAT", "xdr", 1);
  else
    unsetenv("QV_BINARY_FORMAT");
  const char* form = (selector & 2) ? "-b" : "-a";
  const char* kind = (selector & 4) ? "-v" : "-s";
  const std::vector<std::vector<const char*>> commands = {
      {"plotsmith", "-f", in.c_str(), "-E", "-q", form},
      {"plotsmith", "-f", in.c_str(), kind, "-r", "1 2 3;", "-q", form},
      {"plotsmith", "-f", in.c_str(), kind, "-n", "v", "-t", "0 0.5 1;", "-q", form},
      {"plotsmith", "-f", in.c_str(), kind, "-n", "v", "-A", "-q", form},
  };
  const bool later = laterRevision();
  setLaterRevision(true);
  for (const auto& words : commands) {
    qvfuzz::run(
        [&] {
          CheckedConverter converter;
          converter.setRevisionCheck(false);
          converter.driver(static_cast<int>(words.size()), const_cast<const char**>(words.data()));
        },
        true);
    removePlots(dir);
  }
  setLaterRevision(later);
  return 0;
}
