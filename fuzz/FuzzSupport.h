// What the fuzz targets share: the library in its exception mode while one input runs (an error
// or fatal report throws QvException and ends the input normally, warnings are silent, nothing
// prompts or ends the process; a failed QV_ASSERT aborts), and input streams over the input's
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvAssertMode.h"
#include "bt/ReportCapture.h"
#include "bt/String.h"
#include "bt/bt1/Is_String.h"

namespace qvfuzz {

// The reporter settings of one input; restores what it found. A failed QV_ASSERT aborts the
// run (a finding), never ends as a caught QvException.
class Reports {
public:
  Reports()
      : saved_fn{errorFPcf, fatalerrorFPcf, warningFPcf, usageFPcf}, saved_io(report_io),
        saved_exceptions(exceptions) {
    qv_detail::setAssertAborts(true);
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

// Runs body under Reports; a QvException is the normal end of a refused input. With returning
// set the error reporters return instead (recorded as by a ReportCapture; a fatal report still
// throws), which is how a reader must behave when the caller goes on after its report.
template <class Body> int run(Body body, bool returning = false) {
  Reports reports;
  std::optional<ReportCapture> capture;
  if (returning)
    capture.emplace();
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

// A text's two parts: before its first newline and after it (empty without one).
inline std::pair<std::string, std::string> splitAtNewline(const std::string& t) {
  const std::size_t cut = t.find('\n');
  return {t.substr(0, cut), cut == std::string::npos ? std::string() : t.substr(cut + 1)};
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

// The stored forms of the library's objects: text, native binary and XDR.
enum class Form { TEXT, NATIVE, XDR };
// The file of the XDR form, in the process's private folder.
inline std::string formFile() {
  return privateFolder() + "/form.xdr";
}

// Runs read(Is&) on an input stream over bytes in the given form: text and native binary in
// memory, XDR through formFile().
template <class Read> void readForm(const std::string& bytes, Form form, Read read) {
  if (form == Form::XDR) {
    putFile(formFile(), bytes);
    Is is(String(formFile().c_str()), ASCII, INFILE, true);
    read(is);
    return;
  }
  std::istringstream in(
      form == Form::TEXT ? text(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())
                         : bytes);
  Is is(static_cast<std::istream&>(in));
  read(is);
}

// The bytes print(Os&) writes in the given form (ASCII for text, binary otherwise).
template <class Print> std::string writeForm(Form form, Print print) {
  if (form == Form::XDR) {
    {
      Os os(String(formFile().c_str()), BINARY, NEWFILE, true);
      print(os);
      os->close();
    }
    std::ifstream f(formFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::ostringstream out;
  {
    Os os(static_cast<std::ostream&>(out));
    os->setFormat(form == Form::TEXT ? ASCII : BINARY);
    print(os);
    os->flush();
  }
  return out.str();
}

// Runs load(Is) on the bytes as a text (when they hold no NUL) and as a native binary record.
template <class Load> void loadTextAndBinary(const std::string& bytes, Load load) {
  if (bytes.find('\0') == std::string::npos)
    load(textStream(bytes));
  std::istringstream in(bytes);
  Is binary(static_cast<std::istream&>(in));
  binary->setFormat(BINARY);
  load(binary);
}

// Prints t in every form, reads each print back into a new T and prints that again (the
// second print of a form must equal the first: a difference is a finding).
template <class T> void printReadBack(const T& t, const char* name) {
  for (Form form : {Form::TEXT, Form::NATIVE, Form::XDR}) {
    const std::string first = writeForm(form, [&](Os& os) { t.print(os, name, 3); });
    T back;
    readForm(first, form, [&](Is& is) { back.scan(is); });
    const std::string second = writeForm(form, [&](Os& os) { back.print(os, name, 3); });
    if (second != first)
      std::abort();
  }
}

} // namespace qvfuzz
