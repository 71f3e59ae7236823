// What the fuzz targets share: the library in its exception mode while one input runs (an error
// or fatal report throws QvException and ends the input normally, warnings are silent, nothing
// prompts or ends the process), and input streams over the input's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "bt/bt1/Is_String.h"

namespace qvfuzz {

// The reporter settings of one input; restores what it found.
class Reports {
public:
  Reports()
      : saved_fn{errorFPcf, fatalerrorFPcf, warningFPcf, usageFPcf}, saved_io(report_io),
        saved_exceptions(exceptions) {
    setErrorMessageOnStdout();
    warningFPcf = warning___window;
    usageFPcf = usage;
    exceptions = 1;
    report_io = ReportIO{[](const char*, std::size_t) {}, [] {}, [] { return EOF; }};
    s_o.rebind(String("")); // what the readers print goes to memory
  }
  ~Reports() {
    errorFPcf = saved_fn[0];
    fatalerrorFPcf = saved_fn[1];
    warningFPcf = saved_fn[2];
    usageFPcf = saved_fn[3];
    report_io = saved_io;
    exceptions = saved_exceptions;
    s_o.rebind(String(""));
  }
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

private:
  static void usage(const char* location, const char*, ...) {
    throw QvException(location ? location : "", "usage", false);
  }
  ReporterFn saved_fn[4];
  ReportIO saved_io;
  int saved_exceptions;
};

// Runs body under Reports; a QvException is the normal end of a refused input.
template <class Body> int run(Body body) {
  Reports reports;
  try {
    body();
  } catch (const QvException&) {
  }
  return 0;
}

// The input as text (a NUL ends it, as it ends every C string the library reads).
inline std::string text(const std::uint8_t* data, std::size_t size) {
  std::string t(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = t.find('\0');
  return nul == std::string::npos ? t : t.substr(0, nul);
}

// An input stream over a text, never a file (no "FILE=" interpretation).
inline Is textStream(const std::string& t) {
  return Is(new Is_String(String(t.c_str())));
}

// Reads one T from the input, prints it back under name and hands it to use (a product, a
// query) when it was read.
template <class T, class Use> void scanPrintUse(Is& is, Os& os, const char* name, Use use) {
  T t;
  t.scan(is);
  t.print(os, name, 3);
  use(t);
}
template <class T> void scanPrint(Is& is, Os& os, const char* name) {
  scanPrintUse<T>(is, os, name, [](const T&) {});
}

// A private folder of this process for the files a target writes, removed with its files at the
// end of the process.
inline const std::string& privateFolder() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "qvfuzzXXXXXX").string();
      path = mkdtemp(pattern.data()) ? pattern : std::string(".");
    }
    ~Folder() {
      std::error_code ec;
      if (path != ".")
        std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Replaces the file with exactly these bytes.
inline void putFile(const std::string& name, const std::string& bytes) {
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

} // namespace qvfuzz
