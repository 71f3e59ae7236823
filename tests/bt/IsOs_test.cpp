// The stream handles: binding to texts, "FILE=" texts, files and streams, the value
// operators and their reports, the file list of the case.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "StreamTestFiles.h"
#include "bt/ByteOrderMark.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ProcManager.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"

using qvtest::readFile;
using qvtest::writeFile;

TEST(Is, TextIsReadFromMemory) {
  // No FILE= key, so the text itself is the input.
  Is is("1 2.5 word");
  int i = 0;
  double d = 0;
  String w;
  is >> i >> d >> w;
  EXPECT_EQ(i, 1);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(w, "word");
  EXPECT_TRUE(is.isString());
  // The whole source text is returned, although its three items have been read.
  EXPECT_EQ(is.getString(), "1 2.5 word");
}

TEST(Is, FileTextsReadTheNamedFile) {
  qvtest::ScratchDir dir;
  writeFile("in.txt", "7 8\n");
  // Blanks around the FILE= text are not part of the file name.
  for (const char* spec : {"FILE=in.txt", "  FILE=in.txt  "}) {
    Is is(spec);
    int a = 0, b = 0;
    is >> a >> b;
    EXPECT_EQ(a, 7) << spec;
    EXPECT_EQ(b, 8) << spec;
    EXPECT_FALSE(is.isString());
    EXPECT_STREQ(is->getInfo(), "Is_ifstream");
  }
  // With a file mode the first argument is the bare name of the file, without FILE=.
  Is byName(String("in.txt"), INFILE);
  int a = 0;
  byName >> a;
  EXPECT_EQ(a, 7);
}

// A UTF-8 byte-order mark, which some editors put at the start of a file, is no text: a file
// named by a FILE= text or by its name reads as without it, and so does a stream at the mark.
// What only begins like a mark is text, and stays.
TEST(Is, AByteOrderMarkWhereAFileBeginsIsNoText) {
  // The literal is split because a hex escape takes in all hex digits that follow, and 7 is one of
  // them.
  EXPECT_EQ(byte_order_mark::length("\xEF\xBB\xBF"
                                    "7"),
            3u);
  // Nothing short of the three bytes at the very start counts: not two of them, not a wrong third
  // byte, not a mark after a blank.
  for (const char* text : {"", "7", "\xEF\xBB", "\xEF\xBB\xBE", " \xEF\xBB\xBF"})
    EXPECT_EQ(byte_order_mark::length(text), 0u) << text;
  qvtest::ScratchDir dir;
  // The bytes of the file and the word expected from them. Just one mark is dropped, so with two
  // marks the second becomes part of the word.
  const struct {
    std::string bytes;
    std::string word; // the first word read
  } cases[] = {
      {"\xEF\xBB\xBF"
       "7 8\n",
       "7"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "7\n",
       "\xEF\xBB\xBF"
       "7"}, // a second mark is text
      {"\xEF\xBB"
       "7\n",
       "\xEF\xBB"
       "7"},
      {"\xEF", "\xEF"},
      {"7 8\n", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    writeFile("in.txt", c.bytes);
    // Both ways of naming a file are opened afresh for each row.
    for (Is is : {Is("FILE=in.txt"), Is(String("in.txt"), INFILE)}) {
      String w;
      is >> w;
      EXPECT_EQ(std::string(w.c_str()), c.word);
    }
    std::istringstream in(c.bytes);
    // A partial mark must remain readable: for the lone EF byte the stream ends right after it,
    // and the word is still EF.
    byte_order_mark::skip(in);
    std::string w;
    in >> w;
    EXPECT_EQ(w, c.word);
  }
}

TEST(Is, CopiesShareThePositionAndKeepTheFileAlive) {
  qvtest::ScratchDir dir;
  writeFile("in.txt", "1 2 3");
  Is copy;
  {
    // Reading 1 through first moves the shared position, so copy goes on with 2 and 3, after first
    // itself is gone.
    Is first("FILE=in.txt");
    copy = first;
    int a = 0;
    first >> a;
    EXPECT_EQ(a, 1);
  }
  int b = 0, c = 0;
  copy >> b >> c;
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
}

TEST(Is, MissingFileFallsBackToTheParentOfTheCaseDirectory) {
  qvtest::ScratchDir dir;
  writeFile("up.txt", "5");
  std::filesystem::create_directory("case");
  std::filesystem::current_path("case");
  // The current directory is now case, one level below up.txt, and casedir names it; the file is
  // then looked for in the parent.
  qvtest::SetForScope<String> inCase(casedir, String("case"));
  ReportCapture capture;
  Is is("FILE=up.txt");
  int v = 0;
  is >> v;
  EXPECT_EQ(v, 5);
  // Finding the file in the parent leaves one warning and no error.
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(capture.last().location, "Is::createFileOrStringIs");
  EXPECT_EQ(capture.last().text,
            "Could not find the file 'up.txt' in the current casedir directory 'case'...trying "
            "the parent directory '../up.txt'\n");
}

TEST(Is, MissingFileIsFatal) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  // casedir has not been set by this test yet, and the message ends without a directory name; the
  // second half repeats the attempt with casedir set to "case".
  EXPECT_THROW(Is("FILE=none.txt"), QvException);
  EXPECT_EQ(capture.last().text,
            "could not open file \"none.txt\", maybe it does not exist\nin the current "
            "directory?\n");
  std::filesystem::create_directory("case");
  std::filesystem::current_path("case");
  {
    qvtest::SetForScope<String> inCase(casedir, String("case"));
    // The parent directory has no such file either, so the fallback cannot help and the open is
    // fatal.
    EXPECT_THROW(Is("FILE=none.txt"), QvException);
  }
  EXPECT_EQ(capture.last().text,
            "could not open file \"none.txt\", maybe it does not exist\nin the current directory "
            "\"case\"?\n");
}

TEST(Is, ValueReportsAndUnboundHandles) {
  ReportCapture capture;
  // Declared before the handle because a standard stream cannot be copied: the handle refers to
  // this object and must not outlive it.
  std::istringstream text("xyz");
  Is is(text);
  double d = 0;
  is >> d;
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "Is::operator>>");
  EXPECT_EQ(capture.last().text, "Next item is not a double");
  Is unbound;
  EXPECT_FALSE(unbound.ok());
  int i = 3;
  // The read adds its reports, the first of them from operator->, and leaves i at 3.
  unbound >> i;
  EXPECT_EQ(i, 3);
  ASSERT_EQ(capture.reports().size(), 4u);
  EXPECT_EQ(capture.reports()[1].location, "Is::operator->");
  EXPECT_EQ(capture.reports()[1].text, "This Is is not properly initialized.");
  // The typed pointer selects the const char* constructor, whose name appears in the report.
  const char* null = nullptr;
  Is fromNull(null);
  EXPECT_FALSE(fromNull.ok());
  EXPECT_EQ(capture.last().location, "Is::Is(const char* s)");
}

TEST(Is, WordsIntoArrays) {
  ReportCapture capture;
  Is is("short waytoolongforthisarray");
  // Room for 7 characters and the terminator. The second word has 22, so it is refused with an
  // error and the array is left empty instead of holding a cut word.
  char small[8];
  is >> small;
  EXPECT_STREQ(small, "short");
  is >> small;
  EXPECT_STREQ(small, "");
  EXPECT_EQ(capture.count(ReportCapture::ERROR), 1u);
}

TEST(Os, TextOutputCollectsInMemory) {
  // The starting text stays in front of what is written later.
  Os os("x = ");
  os << 3;
  EXPECT_EQ(os.getString(), "x = 3");
  // An empty text is still a valid target in memory, not an unbound handle.
  Os empty("");
  EXPECT_EQ(empty.getString(), "");
  EXPECT_TRUE(empty.isString());
}

TEST(Os, FileTextsAndModes) {
  qvtest::ScratchDir dir;
  writeFile("out.txt", "old");
  {
    // Opening through a FILE= text replaces the old contents.
    Os os("FILE=out.txt");
    os << "a" << 1 << ' ' << 2.5 << '\n';
  }
  // The inner block has ended by now, so the file is closed and its contents are complete on disk.
  EXPECT_EQ(readFile("out.txt"), "a1 2.5\n");
  {
    // APPEND keeps what is there, while NEWFILE below starts the file again.
    Os os(String("out.txt"), APPEND);
    os << "more";
  }
  EXPECT_EQ(readFile("out.txt"), "a1 2.5\nmore");
  {
    Os os(String("out.txt"), NEWFILE);
    os << "new";
  }
  EXPECT_EQ(readFile("out.txt"), "new");
  // Writing the file anew must leave it writable for its owner.
  EXPECT_EQ(std::filesystem::status("out.txt").permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::owner_write);
  ReportCapture capture;
  // Modes other than NEWFILE and APPEND end in a fatal report, which the capture turns into an
  // exception.
  EXPECT_THROW(Os(String("out.txt"), MODIFY), QvException);
  EXPECT_EQ(capture.last().location, "Os:: rebind (const String& filename, enum FileMode mode)");
  EXPECT_EQ(capture.last().text, "Only modes NEWFILE and APPEND are supported.");
  EXPECT_THROW(Os(String("out.txt"), INFILE), QvException);
}

TEST(Os, CopiesKeepTheFileAlive) {
  qvtest::ScratchDir dir;
  Os copy;
  {
    Os first("FILE=o.txt");
    copy = first;
    first << "one ";
  }
  copy << "two";
  // copy still holds the file open, so the buffered text has to be flushed before the file is read
  // back.
  copy->flush();
  EXPECT_EQ(readFile("o.txt"), "one two");
}

TEST(Os, ManipulatorsOnStreamsAndOnMemory) {
  std::ostringstream out;
  Os os(out);
  os << "line" << std::endl;
  EXPECT_EQ(out.str(), "line\n");
  ReportCapture capture;
  Os mem("");
  // std::endl works on a std::ostream, and a text in memory has none behind it: the call is
  // reported and the text stays empty.
  mem << std::endl;
  EXPECT_EQ(mem.getString(), "");
  EXPECT_EQ(capture.last().location, "Os::operator<<(ostream& (*f)(ostream&))");
  EXPECT_EQ(capture.last().text,
            "This Os is a \"Os_String\" and not an ostream or ofstream and\ntherefore this "
            "function cannot be used.");
}

TEST(Os, WriteReports) {
  ReportCapture capture;
  Os os("");
  // Even an empty text counts as a failed write on the memory target and is reported.
  os << "";
  EXPECT_EQ(capture.last().text, "Could not write a const char* \"\" on [Os_String]");
  os.rebind("");
  // In this format the memory target refuses numbers: a double silently, a float and an int with a
  // report.
  os->setFormat(static_cast<Format_type>(2));
  os << 1.5; // a refused double is not reported
  // Still just the report from writing the empty text.
  EXPECT_EQ(capture.reports().size(), 1u);
  os << 1.5f;
  EXPECT_EQ(capture.last().text, "Could not write a float 1.5 on [Os_String]");
  os << 4;
  EXPECT_EQ(capture.last().text, "Could not write an int 4 on [Os_String]");
  Os unbound;
  unbound << 1;
  // Index 3 follows the reports for the empty text, the float and the int.
  EXPECT_EQ(capture.reports()[3].location, "Os::operator->");
  Os file("FILE=x");
  // On a file target getString returns the error text as its result, besides reporting it.
  EXPECT_EQ(file.getString(), "Error in \"Os::getString\": Os is not a String");
  EXPECT_EQ(capture.last().text, "Source is not a String (it is Os_ofstream)");
  // This test has no scratch directory of its own, so it removes the file it made.
  std::filesystem::remove("x");
}

TEST(Os, DescribeFileAppendsEntries) {
  qvtest::ScratchDir dir;
  {
    qvtest::SetForScope<String> name(casename_orig, String("heat"));
    // The earlier contents show that the entries are appended. The file is named after
    // casename_orig, and each entry is one line followed by an empty one.
    writeFile("heat.files", "start\n\n");
    Os::describeFile("heat.qv", "log file");
    Os::describeFile("u.dat", "the solution");
  }
  EXPECT_EQ(readFile("heat.files"), "start\n\nheat.qv - log file\n\nu.dat - the solution\n\n");
}

TEST(Os, DescribeFileWritesNothingOnOtherProcesses) {
  qvtest::ScratchDir dir;
  DistrProcManager other;
  // With process number 1 describeFile must not write, so that parallel processes do not all add
  // the same entry.
  other.setMyId(1);
  {
    Handle_DistrProcManager mine;
    // The handle refers to an object on the stack, declared outside the block so that it outlives
    // both the handle and the changed global.
    mine.rebind(other);
    qvtest::SetForScope<Handle_DistrProcManager> manager(proc_manager, mine);
    Os::describeFile("u.dat", "the solution");
  }
  EXPECT_FALSE(std::filesystem::exists(std::string(casename_orig.c_str()) + ".files"));
}

TEST(StreamFiles, FileNamesOfTextsAndSizes) {
  EXPECT_EQ(string2file(" FILE=grid.dat "), "grid.dat");
  // The name is all that follows the first FILE=, with outer blanks removed, so a second key stays
  // in it.
  EXPECT_EQ(string2file("x FILE=a FILE=b"), "a FILE=b");
  // Three quotes stand for "no file named".
  EXPECT_EQ(string2file("grid.dat"), "'''");
  EXPECT_EQ(string2file("file=a"), "'''"); // FILE= in capitals
  // The text before FILE=, which string2file passes over.
  const struct {
    const char* spec;
    const char* before;
  } befores[] = {{"x FILE=a FILE=b", "x"},
                 {" dt=0.5  FILE=t.txt", "dt=0.5"},
                 {"e=ElmB4n2D FILE=a.part", "e=ElmB4n2D"},
                 {"xFILE=a", "x"},
                 {" FILE=a", ""},
                 {"FILE=a x FILE=b", ""},
                 {"grid.dat", ""},
                 {"file=a", ""}};
  // The text before the first key comes back without its outer blanks. The key needs no blank in
  // front of it, as xFILE=a shows, and a lower-case file= is no key, so the result is empty.
  for (const auto& b : befores)
    EXPECT_EQ(textBeforeFile(b.spec), b.before) << b.spec;
  // The key of a file written another way names no file; the hint says how it is written.
  const std::string hint = "the key of a file is written FILE= (in capitals, '=' right after it): "
                           "FILE=a.txt reads the file \"a.txt\"";
  // Wrong case, or blanks or a tab before the equals sign, is recognised, and the hint quotes the
  // file name that was meant.
  for (const char* spec : {"file=a.txt", " File= a.txt ", "FILE = a.txt", "fIlE\t=a.txt"})
    EXPECT_EQ(std::string(misspeltFileKey(spec).c_str()), hint) << spec;
  // No hint for the right spelling, for a key with no name after it, for longer words such as
  // profile, or without an equals sign.
  for (const char* spec : {"FILE=a.txt", "file=", "file = ", "filex=a.txt", "profile=a.txt",
                           "file a.txt", "dt=0.1 t in [0,1]", ""})
    EXPECT_EQ(misspeltFileKey(spec), "") << spec;
  qvtest::ScratchDir dir;
  writeFile("t.txt", "12345");
  // The explicit length keeps the zero byte, at which a plain literal would end.
  writeFile("z.bin", std::string("ab\0c", 4));
  EXPECT_EQ(filesize("t.txt"), 5);
  // A file holding a zero byte gives 0, just like a missing one, so a size of 0 does not tell
  // whether the file exists; fileExists does.
  EXPECT_EQ(filesize("z.bin"), 0);
  EXPECT_EQ(filesize("none"), 0);
  EXPECT_TRUE(fileExists("t.txt"));
  EXPECT_FALSE(fileExists("none"));
}

TEST(StreamGlobals, ConsoleHandlesAreBound) {
  // No test binds these handles; they must be ready before the test bodies run.
  EXPECT_TRUE(s_i.ok());
  EXPECT_TRUE(s_o.ok());
  EXPECT_TRUE(s_e.ok());
  EXPECT_STREQ(s_o->getInfo(), "Os_ostream");
  EXPECT_STREQ(s_i->getInfo(), "Is_istream");
}

// An integer outside the range of its type is refused the same way by every input back end:
// the handle reports it and the value is the nearest limit; the reading goes on after it.
TEST(IsOs, OutOfRangeIntegersAreReportedByEveryBackEnd) {
  qvtest::ScratchDir dir;
  // The largest 32-bit int is 2147483647. The second number is 2^32 + 1, which would become 1 if
  // its upper bits were simply dropped, so expecting INT_MAX rules that out.
  const char* const text = "3000000000 4294967297 -3000000000 7";
  {
    std::ofstream f("ints.txt");
    f << text;
  }
  std::istringstream stream(text);
  struct Source {
    const char* name;
    Is is;
  } sources[] = {
      {"string", Is(String(text))},
      {"stream", Is(static_cast<std::istream&>(stream))},
      {"xdr file", Is(String("ints.txt"), ASCII, INFILE, false)},
  };
  for (Source& s : sources) {
    // A new capture for each source makes the count of 3 hold for that source alone.
    ReportCapture cap;
    int values[4] = {};
    for (int& v : values)
      s.is >> v;
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 3u) << s.name;
    EXPECT_EQ(cap.last().location, "Is::operator>>") << s.name;
    EXPECT_EQ(cap.last().text, "Next item is not an int") << s.name;
    EXPECT_EQ(values[0], INT_MAX) << s.name;
    EXPECT_EQ(values[1], INT_MAX) << s.name;
    EXPECT_EQ(values[2], INT_MIN) << s.name;
    // The last number is valid, so reading it shows that each refused number was consumed.
    EXPECT_EQ(values[3], 7) << s.name;
  }
  ReportCapture cap;
  long big = 0;
  // Twenty digits exceed the largest 64-bit long, about 9.2e18.
  Is longText(String("99999999999999999999"));
  longText >> big;
  EXPECT_EQ(cap.last().text, "Next item is not a long");
  EXPECT_EQ(big, LONG_MAX);
}

// A long that the 4 bytes of the binary forms cannot hold is reported when written.
TEST(IsOs, BinaryLongsOutsideFourBytesAreReported) {
  qvtest::ScratchDir dir;
  // Declared before the sinks because the first of them writes into it.
  std::ostringstream bytes;
  struct Sink {
    const char* info;
    Os os;
  } sinks[] = {
      {"Os_ostream", Os(static_cast<std::ostream&>(bytes))},
      {"Os_xdr", Os(String("l.xdr"), BINARY, NEWFILE, true)},
  };
  for (Sink& s : sinks) {
    s.os->setFormat(BINARY);
    ReportCapture cap;
    // The largest value that 4 signed bytes hold, so it must pass without a report.
    s.os << 2147483647L;
    EXPECT_TRUE(cap.empty()) << s.info;
    // 5000000000 is above 2^32 and does not fit into 4 bytes even unsigned.
    s.os << 5000000000L;
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u) << s.info;
    EXPECT_EQ(cap.last().location, std::string(s.info) + "::put(long)");
    EXPECT_EQ(cap.last().text,
              "the value 5000000000 does not fit into the 4 bytes of a long in the binary format");
  }
}

// Every text input back end (a text in memory, a standard stream, a file opened by name, the
// file back end of the XDR streams) refuses a non-number, a number longer than 127 characters
// and a real that overflows to inf the same way: the read fails with the handle's report and
// the next read goes on after the refused text (a non-number is not taken at all).
TEST(Is, EveryBackEndRefusesTheSameNumberTexts) {
  qvtest::ScratchDir dir;
  // Three characters above the limit of 127.
  const std::string overlong(130, '7');
  const std::string text = "x 1e999 -1e999 " + overlong + " 2.5 9";
  writeFile(dir.file("numbers.txt"), text);
  std::istringstream stream(text);
  std::vector<std::pair<const char*, Is>> ends;
  ends.emplace_back("string", Is(text.c_str()));
  ends.emplace_back("stream", Is(static_cast<std::istream&>(stream)));
  ends.emplace_back("file", Is(String(dir.file("numbers.txt").c_str()), INFILE));
  ends.emplace_back("xdr file", Is(String(dir.file("numbers.txt").c_str()), ASCII, INFILE, true));
  for (auto& [name, is] : ends) {
    ReportCapture cap;
    double d = -1;
    String word;
    is >> d; // x: not taken
    // The failed read has replaced the starting -1 by 0.
    EXPECT_EQ(d, 0.0) << name;
    is >> word >> d >> d >> d; // x, then the two overflows and the overlong number
    is >> d;
    EXPECT_EQ(d, 2.5) << name;
    int i = 0;
    is >> i;
    // An int read after the double shows that the source is still usable for other types.
    EXPECT_EQ(i, 9) << name;
    // One report each for x, the two overflows and the overlong number; the reads of word, 2.5 and
    // 9 add none.
    ASSERT_EQ(cap.reports().size(), 4u) << name;
    for (const auto& r : cap.reports()) {
      EXPECT_EQ(r.location, "Is::operator>>") << name;
      EXPECT_EQ(r.text, "Next item is not a double") << name;
    }
    EXPECT_EQ(word, "x") << name;
  }
}
