#include "didivutor/RunFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bt/CaseDirectory.h"
#include "bt/Errors.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/WholeFile.h"
#include "bt/initQuvera.h"
#include "simres/SaveSimRes.h"
#include "simres/SimResFile.h"
#include "simres/SimResFormat.h"

namespace {

[[noreturn]] void stopRun(const String& name, const std::string& why,
                          const std::string& whose = std::string()) {
  fatalerrorFP("Myovolt", "could not write \"%s\"%s (%s); the run is stopped", name.c_str(),
               whose.c_str(), why.c_str());
  std::exit(1); // not reached: a fatal error ends the run (or throws where reports are captured)
}

// Runs body with the reports held: the warnings are given again afterwards, the first error (or
// fatal error) is returned as "location: text"; empty when there was none. The stream layer
// reports every value it cannot write: a failed output then gives one message, not thousands.
std::string firstErrorOf(const std::function<void()>& body) {
  std::vector<ReportCapture::Report> reports;
  bool thrown = false;
  {
    ReportCapture capture;
    try {
      body();
    } catch (const QvException&) {
      thrown = true;
    }
    reports = capture.reports();
  }
  std::string first;
  for (const ReportCapture::Report& r : reports) {
    if (r.kind == ReportCapture::WARNING)
      warningFP(r.location.c_str(), "%s", r.text.c_str());
    else if (first.empty())
      first = r.location + ": " + r.text;
  }
  return first.empty() && thrown ? std::string("the writer stopped") : first;
}

// Appends to name (a link in its place is replaced by a new file first, never written through);
// a failure stops the run.
void appendFile(const String& name, const std::function<void(Os&)>& fill) {
  if (std::string why; !wholefile::replaceLink(name.c_str(), why))
    stopRun(name, wholefile::reasonAfterName(name.c_str(), why));
  errno = 0;
  Os out(name, APPEND);
  if (!out->ok())
    stopRun(name, errno ? std::strerror(errno) : "the file could not be opened");
  errno = 0;
  const std::string error = firstErrorOf([&] {
    fill(out);
    out->flush();
  });
  if (!error.empty() || !out->ok())
    stopRun(name, errno ? std::strerror(errno) : error);
  out->close();
}

} // namespace

namespace runfiles {

void writeText(const String& name, const std::function<void(Os&)>& fill) {
  // The text is made in memory first; the file is then written through a new temporary of a
  // unique name beside it (never an existing file or link) and renamed, with the interrupts held
  // back, so that an interrupt leaves neither a temporary nor a partial file.
  std::ostringstream text;
  const std::string error = firstErrorOf([&] {
    Os out(text);
    fill(out);
    out->flush();
  });
  if (!error.empty())
    stopRun(name, error);
  std::string why;
  bool written = false;
  {
    wholefile::interruptCleanup::Held held;
    written = wholefile::writeWholeFile(name.c_str(), text.str(), why);
  }
  if (!written)
    stopRun(name, wholefile::reasonAfterName(name.c_str(), why));
}

void appendText(const String& name, const std::function<void(Os&)>& fill) {
  appendFile(name, fill);
}

void checkOutputs(const std::vector<Output>& outputs) {
  for (const Output& o : outputs) {
    std::string why =
        casedirectory::whyRunCannotWrite(o.name.c_str(), o.throughTemporary, caseDirToEnter());
    if (why.empty() && o.removedFirst)
      why = casedirectory::whyRunCannotRemove(o.name.c_str(), caseDirToEnter());
    if (!why.empty())
      stopRun(o.name, why, o.whose);
  }
}

void removeEarlierDatasets(const std::vector<String>& caseNames) {
  for (const String& name : caseNames) {
    const String base = simresBasePath(name);
    for (const String* ext : {&mapfile_extension, &field_extension, &grid_extension,
                              &field_ix_extension, &grid_ix_extension}) {
      const String file = base + *ext;
      // (a link there stopped the run in checkOutputs; another entry that is no regular file
      // stays)
      struct stat st {};
      if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        continue;
      if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        fatalerrorFP("Myovolt",
                     "could not remove \"%s\", a file of the earlier dataset of the case, which "
                     "this run replaces (%s); the run is stopped",
                     file.c_str(), std::strerror(errno));
    }
  }
}

void storeField(SaveSimRes& results, FieldFE& f, const TimePrm* tp, const char* comment) {
  const std::string error = firstErrorOf([&] { results.dump(f, tp, comment, nullptr); });
  if (error.empty())
    return;
  // The first dataset file that cannot be opened for writing, else the file the writer could not
  // write, else the field file with the writer's report.
  const String base = simresBasePath(results.dataset().getDatasetName());
  for (const String* ext : {&grid_extension, &field_extension, &grid_ix_extension,
                            &field_ix_extension, &mapfile_extension}) {
    const std::string why = casedirectory::whyRunCannotWrite((base + *ext).c_str(), false);
    if (!why.empty())
      stopRun(base + *ext, why);
  }
  const String failed = results.dataset().getFailedFile();
  if (!failed.empty())
    stopRun(failed, results.dataset().getFailure().c_str());
  stopRun(base + field_extension, error);
}

} // namespace runfiles
