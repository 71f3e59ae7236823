/*
 * Writes numbers, text and chunks to a stdio file that it opens by name and closes itself. The
 * format and useXdr choose between printf text, XDR coding and raw host bytes; the coder writes
 * through the same FILE, so all paths share one file position. A failed open or a close leaves
 * file null, after which every put returns false.
 */
#include "bt/bt1/Os_xdr.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/bt1/XdrCoder.h"

namespace {

// Opens name as fopen would with the given mode, creating files with the permission bits of
// the library's output files.
std::FILE* openOutput(const char* name, FileMode mode, bool binary) {
  int flags = 0;
  const char* fmode = nullptr;
  switch (mode) {
  case APPEND:
    flags = O_WRONLY | O_CREAT | O_APPEND;
    fmode = binary ? "ab" : "a";
    break;
  case NEWFILE:
    flags = O_WRONLY | O_CREAT | O_TRUNC;
    fmode = binary ? "wb" : "w";
    break;
  // Neither O_CREAT nor O_TRUNC: the file must already exist, and its contents stay until they are
  // overwritten.
  case MODIFY:
    flags = O_RDWR;
    fmode = binary ? "rb+" : "r+";
    break;
  default:
    return nullptr;
  }
  // fopen cannot be given permission bits, so the descriptor is opened first; the process umask
  // still applies to them. The access in flags has to agree with fmode for fdopen to accept it.
  const int fd = ::open(name, flags | O_CLOEXEC, static_cast<mode_t>(Os_base::protection));
  if (fd < 0)
    return nullptr;
  std::FILE* f = ::fdopen(fd, fmode);
  // A failed fdopen does not take over the descriptor, so it is closed here.
  if (!f)
    ::close(fd);
  return f;
}

} // namespace

Os_xdr::Os_xdr(const String& name, Format_type f, FileMode mode, bool xdr)
    : Os_base(f), file(nullptr), fileName(name.pureCopy()), useXdr(xdr) {
  nameForReports(String("\"") + name + "\"");
  const char* where = "Os_xdr constructor";
  if (verbose > 1)
    s_o << "Binary format: " << (useXdr ? "xdr (hardware independent)" : "plain C (char* chunk)")
        << "\n";
  if (name.empty())
    fatalerrorFP(where, "filename is empty!");
  if (mode != APPEND && mode != NEWFILE && mode != MODIFY)
    errorFP(where, "wrong filemode");
  else
    file = openOutput(name.c_str(), mode, format == BINARY);
  // Also reached after a wrong mode, which is thus reported twice.
  if (!file)
    errorFP(where, "unable to open file \"%s\"", name.c_str());
  else if (useXdr)
    xdrStream = std::make_unique<XdrCoder>(file, XDR_ENCODE);
}

Os_xdr::~Os_xdr() {
  close();
}

bool Os_xdr::writeText(const char* text) {
  const size_t n = std::strlen(text);
  return n > 0 && std::fwrite(text, 1, n, file) == n;
}

template <class Ascii, class Raw, class XdrCode>
bool Os_xdr::putNumber(Ascii ascii, Raw raw, XdrCode code) {
  if (!file)
    return false;
  if (format == ASCII)
    return writeText(textOf(ascii));
  if (format != BINARY)
    return false;
  // code receives only an address, so Raw must be the exact type it reads: a double for
  // xdr_double, 4 bytes for xdr_int.
  if (useXdr)
    return code(&xdrStream->xdr, &raw);
  return std::fwrite(&raw, sizeof raw, 1, file) == 1;
}

bool Os_xdr::put(double a) {
  return putNumber(a, a, xdr_double);
}
bool Os_xdr::put(float a) {
  return putNumber(static_cast<double>(a), a, xdr_float);
}
bool Os_xdr::put(int i) {
  return putNumber(i, static_cast<std::int32_t>(i), xdr_int);
}
// An XDR long is 4 bytes.
bool Os_xdr::put(long i) {
  std::int32_t raw = 0;
  binaryLong(i, raw); // reported here; the nearest limit keeps the record's layout
  return putNumber(i, raw, xdr_int);
}

bool Os_xdr::put(char c) {
  if (!file)
    return false;
  // XDR spends 4 bytes on a single char, the other branch 1.
  if (format == BINARY && useXdr)
    return xdr_char(&xdrStream->xdr, &c);
  return std::fputc(static_cast<unsigned char>(c), file) != EOF;
}

bool Os_xdr::put(const char* word) {
  if (!file || !word)
    return false;
  // XDR writes a 4-byte length, then the characters padded to a multiple of 4: "abcde" takes 4 + 8
  // = 12 bytes. The cast is harmless because encoding only reads the text.
  if (format == BINARY && useXdr) {
    char* p = const_cast<char*>(word);
    return xdr_string(&xdrStream->xdr, &p, static_cast<u_int>(std::strlen(word)));
  }
  return writeText(word);
}

bool Os_xdr::put(const String& word) {
  return put(word.c_str());
}

bool Os_xdr::put(char* data, int size, int count) {
  if (format != BINARY) {
    errorFP("Os_xdr::put(char*,int,int)",
            "binary output of a chunck of data should not be used in ASCII format.");
    return false;
  }
  if (!file || size < 0 || count < 0)
    return false;
  if (useXdr)
    return xdrStream->chars(data, size, count);
  // fwrite returns 0 when size is 0, which would look like a failure for a count of 5.
  if (size == 0 || count == 0)
    return true;
  return std::fwrite(data, size, count, file) == static_cast<size_t>(count);
}

void Os_xdr::flush() {
  if (file)
    std::fflush(file);
}

long Os_xdr::getPosition() {
  return stdio_file::position(file, "Os_xdr::getPosition");
}

void Os_xdr::setPosition(long pos) {
  stdio_file::seek(file, pos, "Os_xdr::setPosition");
}

void Os_xdr::close() {
  // Destroying the coder flushes its FILE, so this must come before fclose. Clearing file
  // afterwards makes a second close, such as the destructor's, do nothing.
  xdrStream.reset();
  if (file)
    std::fclose(file);
  file = nullptr;
}
