// The stdio back ends: XDR and raw BINARY bytes against hex fixtures, ASCII text, round trips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../StreamTestFiles.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/bt1/Is_xdr.h"
#include "bt/bt1/Os_xdr.h"

using qvtest::hex;
using qvtest::hexFixture;
using qvtest::readFile;

namespace {
std::string xdrFixture(const char* name) {
  return hexFixture(std::string(QV_TEST_DATA_DIR) + "/bt/bt1/data/" + name);
}
} // namespace

TEST(Xdr, IntsAndDoubleAreBigEndian) {
  qvtest::ScratchDir dir;
  {
    // The inner block destroys the Os before the file is read, so that all its output has reached
    // the disk. The last argument selects XDR; false means plain stdio bytes or text.
    Os os("d.xdr", BINARY, NEWFILE, true);
    os << 1 << 2 << 0.5;
  }
  EXPECT_EQ(hex(readFile("d.xdr")), xdrFixture("xdr_ints_half.hex"));
  Is is("d.xdr", BINARY, INFILE, true);
  int a = 0, b = 0;
  double d = 0;
  is >> a >> b >> d;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(d, 0.5);
}

TEST(Xdr, StringsCarryTheirLengthAndPadding) {
  qvtest::ScratchDir dir;
  {
    Os os("s.xdr", BINARY, NEWFILE, true);
    // In XDR this takes 12 bytes: 4 for the length, 5 characters and 3 of padding up to a multiple
    // of four.
    os << "abcde";
  }
  EXPECT_EQ(hex(readFile("s.xdr")), xdrFixture("xdr_string_abcde.hex"));
  Is is("s.xdr", BINARY, INFILE, true);
  String w;
  is >> w;
  EXPECT_EQ(w, "abcde");
}

TEST(Xdr, OtherValuesRoundTrip) {
  qvtest::ScratchDir dir;
  char chunk[3] = {'x', 'y', 'z'};
  {
    Os os("v.xdr", BINARY, NEWFILE, true);
    os << 1.25f << -7L << 'q';
    os->put(chunk, 1, 3);
  }
  // The float, the long and the single character take 4 bytes each, and the chunk takes 12, four
  // for each of its three characters. A long is thus stored in 32 bits even where the host's long
  // is wider.
  EXPECT_EQ(readFile("v.xdr").size(), 4u + 4u + 4u + 12u);
  Is is("v.xdr", BINARY, INFILE, true);
  float f = 0;
  long l = 0;
  char c = 0;
  char back[3] = {};
  is >> f >> l >> c;
  EXPECT_TRUE(is->get(back, 1, 3));
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(l, -7);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(std::memcmp(back, chunk, 3), 0);
}

TEST(Xdr, RawBinaryIsHostOrderWithoutLengths) {
  qvtest::ScratchDir dir;
  {
    Os os("r.bin", BINARY, NEWFILE, false);
    os << 1 << 2 << 0.5 << "ab";
  }
  const std::string bytes = readFile("r.bin");
  // Without XDR the text is just its 2 bytes, with no length or padding. The offsets used below
  // follow: the second int at 4, the double at 8, the text at 16.
  ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 2u);
  std::int32_t i;
  double d;
  std::memcpy(&i, bytes.data() + 4, 4);
  std::memcpy(&d, bytes.data() + 8, 8);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(d, 0.5);
  EXPECT_EQ(bytes.substr(16), "ab");

  ReportCapture capture;
  Is is("r.bin", BINARY, INFILE, false);
  int a = 0, b = 0;
  double e = 0;
  is >> a >> b >> e;
  EXPECT_EQ(b, 2);
  EXPECT_EQ(e, 0.5);
  String w;
  // The file holds no length for "ab", so a reader cannot know where the string ends; the read is
  // refused with a report instead of guessing.
  EXPECT_FALSE(is->get(w));
  EXPECT_EQ(capture.last().text, "unable to read (arbitrary) string from binary input");
}

TEST(Xdr, AsciiReadsRealsWithFullPrecision) {
  qvtest::ScratchDir dir;
  {
    Os os("a.txt", ASCII, NEWFILE, false);
    // Seventeen significant digits are enough to bring any double back exactly, which the exact
    // comparison with 0.1 below relies on.
    os->setRealFormat("%.17g");
    os << 0.1 << ' ' << 42 << ' ' << "word" << '\n';
  }
  EXPECT_EQ(readFile("a.txt"), "0.10000000000000001 42 word\n");
  Is is("a.txt", ASCII, INFILE, false);
  double d = 0;
  int i = 0;
  String w;
  is >> d >> i >> w;
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(w, "word");
}

TEST(Xdr, CharPutbackReadsTheSameCharacterAgain) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("c.txt", "  xy\nline two\nz");
  Is is("c.txt", ASCII, INFILE, false);
  char a = 0, b = 0;
  // The two leading blanks are skipped first, so that the character read next is 'x'.
  is->eat(" ");
  is >> a;
  is->putback(a);
  is >> b;
  EXPECT_EQ(a, 'x');
  EXPECT_EQ(b, 'x');
  is->ignore('\n');
  String line;
  is->getline(line, '\n');
  EXPECT_EQ(line, "line two");
  // "  xy\n" is 5 bytes and "line two\n" is 9, so the position 14 is that of the final 'z'. The
  // putback must not have shifted the count.
  EXPECT_EQ(is->getPosition(), 14);
}

TEST(Xdr, WrongFileModeRefusesEveryWrite) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  // An input mode on an output stream gives two reports but no exception: the object exists, is
  // not ok, and its put returns false.
  Os os("m.bin", BINARY, INFILE, true);
  ASSERT_EQ(capture.reports().size(), 2u);
  EXPECT_EQ(capture.reports()[0].text, "wrong filemode");
  EXPECT_EQ(capture.reports()[1].text, "unable to open file \"m.bin\"");
  EXPECT_FALSE(os->ok());
  EXPECT_FALSE(os->put(1));
}

TEST(Xdr, FlushKeepsWritingAtTheEnd) {
  qvtest::ScratchDir dir;
  Os os("f.txt", ASCII, NEWFILE, false);
  os << "one";
  // The flush must make "one" visible in the file while the stream stays open, and the next write
  // must continue after it.
  os->flush();
  EXPECT_EQ(readFile("f.txt"), "one");
  os << "two";
  os->close();
  EXPECT_FALSE(os->ok());
  EXPECT_EQ(readFile("f.txt"), "onetwo");
}

TEST(Xdr, ModifyAndAppendModes) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("m.txt", "abcdef");
  {
    Os os("m.txt", ASCII, MODIFY, false);
    // MODIFY keeps the old contents, so two characters written at offset 2 replace only "cd".
    // APPEND below starts after the last byte instead.
    os->setPosition(2);
    os << "XY";
  }
  EXPECT_EQ(readFile("m.txt"), "abXYef");
  {
    Os os("m.txt", ASCII, APPEND, false);
    os << "!";
  }
  EXPECT_EQ(readFile("m.txt"), "abXYef!");
}

TEST(Xdr, AsciiChunksAreRefused) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  char chunk[2] = {'a', 'b'};
  Os os("k.txt", ASCII, NEWFILE, false);
  EXPECT_FALSE(os->put(chunk, 1, 2));
  EXPECT_EQ(capture.last().location, "Os_xdr::put(char*,int,int)");
}

TEST(Xdr, MissingFilesInTheWorkingDirectoryAreFatal) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  // The report is made first and the constructor then throws, so the capture still holds the text
  // to compare.
  EXPECT_THROW(Is("none.bin", BINARY, INFILE, true), QvException);
  EXPECT_EQ(capture.last().location, "Is_xdr constructor");
  EXPECT_EQ(capture.last().text,
            "Could not find the file 'none.bin'; it does not exists in the current\nworking "
            "directory. Please check the filename carefully.");
}

TEST(Xdr, FileInTheParentOfTheCaseDirectoryGivesAdvice) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("up.bin", "x");
  std::filesystem::create_directory("case");
  std::filesystem::current_path("case");
  ReportCapture capture;
  {
    // The process now stands in "case" and casedir says so, the state of a run that has entered
    // its case directory; the file lies one level up.
    qvtest::SetForScope<String> inCase(casedir, String("case"));
    EXPECT_THROW(Is("up.bin", BINARY, INFILE, true), QvException);
  }
  // The warning comes first, and the advice with the "../" name is the report that ends in the
  // exception.
  ASSERT_EQ(capture.reports().size(), 2u);
  EXPECT_EQ(capture.reports()[0].kind, ReportCapture::WARNING);
  EXPECT_EQ(capture.last().text,
            "Found the file 'up.bin' in the parent directory (..). Please specify\ndatafile names "
            "related to 'up.bin' as '../up.bin' on the input and restart\nyour application.");
}

// The stdio back end looks ahead and puts a character back in stdio's own buffer (no seek per
// character), with the put-back rules of a seek: a putback returns to the character the last
// get took, once (a second one stays there), also after a look ahead; after a number or another
// read it returns to that character all the same; after eat it stays where eat stopped. Each
// script is read from the file "ab 12 cd\n" by text and by XDR streams in ASCII: g takes a
// character ('!' at the end, '|' for the line end), k looks at it ("(c)"), p puts back, n reads
// a number ("#12"), e eats blanks, P gives the position ("@2").
TEST(Xdr, LookAheadAndPutbackFollowTheRulesOfASeek) {
  // In "ggnpg" the number 12 is read after 'b', yet the putback returns to 'b'. In "ggenpg" eat
  // has moved the return point to offset 3, so the putback after the number gives '1' again. In
  // the last script the tenth get finds the end and takes nothing, so the putback does not bring
  // the line end back.
  const struct {
    const char* script;
    const char* read;
  } cases[] = {
      {"gpg", "aa"},
      {"gkpg", "a(b)a"},
      {"kkg", "(a)(a)a"},
      {"gggppg", "ab  "},
      {"ggPpP", "ab@2@1"},
      {"ggnpg", "ab#12b"},
      {"ggenpg", "ab#121"},
      {"ggepg", "ab1"},
      {"ggekPpg", "ab(1)@31"},
      {"gggggggggpg", "ab 12 cd||"},
      {"ggggggggggpgk", "ab 12 cd|!!(!)"},
  };
  qvtest::ScratchDir dir;
  qvtest::writeFile("s.txt", "ab 12 cd\n");
  for (const bool useXdr : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.script) + (useXdr ? " (XDR)" : ""));
      Is is("s.txt", ASCII, INFILE, useXdr);
      std::string read;
      const auto shown = [](int ch) { return ch < 0 ? '!' : ch == '\n' ? '|' : char(ch); };
      for (const char* op = c.script; *op; ++op) {
        // ch is fresh for each step, so putback is always handed 0 and not the character taken.
        // The expected texts hold only if the stream returns to its own character and disregards
        // the argument.
        char ch = 0;
        int n = 0;
        switch (*op) {
        case 'g':
          read += is->get(ch) ? shown(static_cast<unsigned char>(ch)) : '!';
          // The cast keeps a byte above 127 from turning negative, which shown would print as the
          // end of the file.
          break;
        case 'k':
          read += std::string("(") + shown(is->peek()) + ")";
          break;
        case 'p':
          is->putback(ch);
          break;
        case 'n':
          read += is->get(n) ? "#" + std::to_string(n) : std::string("#!");
          break;
        case 'e':
          is->eat(" ");
          break;
        case 'P':
          read += "@" + std::to_string(is->getPosition());
          break;
        }
      }
      EXPECT_EQ(read, c.read);
    }
}
