// Operating-system utilities: deferred and advised shell commands, file operations without a
// shell, names that must never run a command, environment, dates and paths.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "StreamTestFiles.h"
#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"

namespace fs = std::filesystem;
using qvtest::readFile;
using qvtest::writeFile;

namespace {
// Sets the deferral switch and the case name for one test.
struct DeferredRun {
  // The old values are saved in the initializer list, before the body overwrites them. The case
  // name decides the script's name, here case.unix.
  explicit DeferredRun(int on) : savedNounix(nounix), savedCase(casename_orig) {
    nounix = on;
    casename_orig = "case";
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit the
  // deferral.
  ~DeferredRun() {
    nounix = savedNounix;
    casename_orig = savedCase;
  }
  int savedNounix;
  String savedCase;
};
// Pattern letters: A upper-case, a lower-case, 9 digit, _ blank or digit; others stand for
// themselves.
bool shaped(const std::string& text, const std::string& pattern) {
  // Equal lengths are needed first: the loop uses the same index for both strings.
  if (text.size() != pattern.size())
    return false;
  for (size_t k = 0; k < text.size(); ++k) {
    // The character tests of <cctype> are undefined for negative values, which a plain char may
    // hold.
    const unsigned char c = text[k];
    const char p = pattern[k];
    // The pattern "_9" fits " 7" as well as "17", the two ways a day of the month is padded.
    const bool fits = p == 'A'   ? std::isupper(c)
                      : p == 'a' ? std::islower(c)
                      : p == '9' ? std::isdigit(c)
                      : p == '_' ? (c == ' ' || std::isdigit(c))
                                 : c == static_cast<unsigned char>(p);
    if (!fits)
      return false;
  }
  return true;
}
} // namespace

// Inside single quotes the shell gives no character a meaning, but a single quote cannot stand
// there itself. It closes the quotes, follows as \' and opens them again, so it's becomes
// 'it'\''s'. An empty text still gives '', which keeps it a word of its own.
TEST(OpSysUtil, ShellQuoteEnclosesEveryCharacter) {
  EXPECT_EQ(shellQuote("plain"), "'plain'");
  EXPECT_EQ(shellQuote("a b"), "'a b'");
  EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(shellQuote(""), "''");
  EXPECT_EQ(shellQuote("$(x);`y`"), "'$(x);`y`'");
}

TEST(OpSysUtil, DeferredCommandsGoToTheScript) {
  qvtest::ScratchDir dir;
  DeferredRun run(1);
  // The 0 says only that the command was written down; latex is not started.
  EXPECT_EQ(OpSysUtil::execute("latex report.tex"), 0);
  EXPECT_EQ(OpSysUtil::execute("echo hi", false, true, true), 0);
  // Each command is followed by an empty line, and the second call adds to the script instead of
  // replacing it. The redirection and the '&' come from the flags of that call.
  EXPECT_EQ(readFile("case.unix"), "latex report.tex\n\necho hi > /dev/null & \n\n");
  // Removals and directory creation run at once.
  writeFile("gone", "x");
  EXPECT_TRUE(OpSysUtil::removeFile("gone"));
  EXPECT_FALSE(fs::exists("gone"));
  // Deferral is still on, yet this command runs at once: its text holds a removal, even though the
  // program is echo. The file read next exists only because of that.
  EXPECT_EQ(OpSysUtil::execute("echo rm x > now.txt"), 0);
  EXPECT_EQ(readFile("now.txt"), "rm x\n");
  // An unforced rename is deferred too, with its names quoted.
  writeFile("a b", "x");
  // True means that the rename was accepted into the script. The file keeps its old name until the
  // script is run, which the next check relies on.
  EXPECT_TRUE(OpSysUtil::renameFile("a b", "c", false));
  EXPECT_TRUE(fs::exists("a b"));
  EXPECT_EQ(readFile("case.unix"),
            "latex report.tex\n\necho hi > /dev/null & \n\nmv -f 'a b' 'c'\n\n");
  // Names starting with '-' never become options of the command.
  EXPECT_TRUE(OpSysUtil::renameFile("-x", "--target-directory=y", false));
  // The "./" in front makes both words plain paths for mv. The text is searched for, not compared
  // whole, because the earlier commands are still in the script.
  EXPECT_NE(readFile("case.unix").find("\n\nmv -f './-x' './--target-directory=y'\n\n"),
            std::string::npos);
}

TEST(OpSysUtil, PortabilityAdviceThenTheCommandRuns) {
  qvtest::ScratchDir dir;
  writeFile("x", "1");
  writeFile("a", "a\n");
  struct Case {
    const char* command;
    int reports;
    // The kind and the text count only in rows with a report; the loop does not look at them when
    // reports is 0.
    ReportCapture::Kind kind;
    const char* text;
  };
  // The rows run in order in one folder, and the later ones need the file a written above. Joining
  // files with cat draws advice, while cat at the head of a pipe does not.
  const Case cases[] = {
      {"rm -f x", 1, ReportCapture::ERROR,
       "Make more portable code: use OpSysUtil::removeFile instead!"},
      {"mkdir d", 1, ReportCapture::ERROR,
       "Make more portable code: use OpSysUtil::makeDir instead!"},
      {"if true; then :; fi", 1, ReportCapture::WARNING,
       "Make more portable code: use OpSysUtil::file/dirExists, if\npossible, or a perl script "
       "instead!"},
      {"chmod a+r a", 1, ReportCapture::ERROR,
       "Make more portable code: use OpSysUtil::chmod2rx instead"},
      {"cat a a", 1, ReportCapture::ERROR,
       "Make more portable code: use OpSysUtil::appendFile instead!"},
      {"cat a | sort", 0, ReportCapture::ERROR, nullptr},
      {"true", 0, ReportCapture::ERROR, nullptr},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    EXPECT_EQ(OpSysUtil::execute(c.command, false, true), 0) << c.command;
    // This must end the test on a mismatch, because the checks below take the last report and need
    // one to be there.
    ASSERT_EQ(capture.reports().size(), static_cast<size_t>(c.reports)) << c.command;
    if (c.reports) {
      EXPECT_EQ(capture.last().kind, c.kind);
      EXPECT_EQ(capture.last().location, std::string("OpSysUtil::execute (") + c.command + ")");
      EXPECT_EQ(capture.last().text, c.text);
    }
  }
  // The advice does not stop the command: x was removed and d was made by the rows above.
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_TRUE(fs::is_directory("d"));
}

TEST(OpSysUtil, FailedCommandsAreWarnedAbout) {
  ReportCapture capture;
  // Only a non-zero result is asked for, not the exit status 1 of the program itself.
  EXPECT_NE(OpSysUtil::execute("false", true), 0);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "::execute");
  EXPECT_EQ(capture.last().text, "Last Unix command execution:\n   false\nfailed (?)");
}

TEST(OpSysUtil, FileOperationsWithoutAShell) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  writeFile("a", "first\n");
  writeFile("b", "second\n");
  // The source comes first and the target second: the text of a lands behind that of b.
  EXPECT_TRUE(OpSysUtil::appendFile("a", "b"));
  EXPECT_EQ(readFile("b"), "second\nfirst\n");
  EXPECT_TRUE(OpSysUtil::makeDir("d"));
  // A directory that is already there counts as success, without a report.
  EXPECT_TRUE(OpSysUtil::makeDir("d"));
  EXPECT_TRUE(OpSysUtil::renameFile("a", "d")); // into the directory, as mv does
  EXPECT_TRUE(fs::exists("d/a"));
  EXPECT_TRUE(OpSysUtil::chmod2rx("d/a"));
  // The others' execute bit is looked at because a newly written file does not normally have it,
  // so finding it shows that the mode was changed.
  EXPECT_TRUE((fs::status("d/a").permissions() & fs::perms::others_exec) != fs::perms::none);
  EXPECT_TRUE(OpSysUtil::fileExists("d/a"));
  EXPECT_FALSE(OpSysUtil::fileExists("d"));
  EXPECT_TRUE(OpSysUtil::dirExists("d"));
  // The directory still holds the file a moved into it, so its contents have to go with it.
  EXPECT_TRUE(OpSysUtil::removeDir("d"));
  EXPECT_FALSE(OpSysUtil::dirExists("d"));
  // An absent file is no failure, as with rm -f.
  EXPECT_TRUE(OpSysUtil::removeFile("never-there"));
  // One capture spans all the calls above, so a report from any of them would show here.
  EXPECT_TRUE(capture.empty());

  writeFile("page.html", "<body>\n");
  writeFile("head.html", "<head>\n");
  // The empty second name adds nothing. The text of head.html goes in front of the page, which is
  // rewritten under its own name, and head.html is deleted afterwards.
  EXPECT_TRUE(OpSysUtil::concatHTMLFiles("head.html", "", "page.html"));
  EXPECT_EQ(readFile("page.html"), "<head>\n<body>\n");
  EXPECT_FALSE(fs::exists("head.html"));
}

TEST(OpSysUtil, FailuresReturnFalseWithTheCommandsReport) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  // Without the third argument the rename is tried at once. The report words it as the mv command
  // that would do the same, with the names quoted.
  EXPECT_FALSE(OpSysUtil::renameFile("missing", "x"));
  EXPECT_EQ(capture.last().text,
            "Last Unix command execution:\n   mv -f 'missing' 'x'\nfailed (?)");
  EXPECT_FALSE(OpSysUtil::chmod2rx("missing"));
  EXPECT_EQ(capture.last().text,
            "Last Unix command execution:\n   chmod a+rx 'missing'\nfailed (?)");
  EXPECT_FALSE(OpSysUtil::appendFile("missing", "to"));
  EXPECT_EQ(capture.last().text,
            "Last Unix command execution:\n   cat 'missing' >> 'to'\nfailed (?)");
  writeFile("plain", "x");
  // A plain file of that name is in the way, which fails, unlike a directory that already exists.
  EXPECT_FALSE(OpSysUtil::makeDir("plain"));
  EXPECT_FALSE(OpSysUtil::removeFile("."));
  // Five failed calls, one report each; the last two are checked by this count alone.
  EXPECT_EQ(capture.reports().size(), 5u);
}

TEST(OpSysUtil, HostileNamesRunNoCommand) {
  qvtest::ScratchDir dir;
  ReportCapture capture;
  // A blank, both kinds of quote, a command separator, both forms of substitution, a leading dash
  // and a line break. If a shell ran one of the touch commands, its pwned file would show up in
  // the scratch folder.
  const char* names[] = {
      "a b",     "it's", "x; touch pwned1", "$(touch pwned2)", "`touch pwned3`",
      "q\"uote", "-n",   "l\nine",
  };
  // Each name lives through a whole cycle, and the order matters: the file has to be renamed away
  // before makeDir can use the same name for a directory.
  for (const char* n : names) {
    const String name(n);
    writeFile(n, "data\n");
    EXPECT_TRUE(OpSysUtil::fileExists(name)) << n;
    EXPECT_TRUE(OpSysUtil::chmod2rx(name)) << n;
    EXPECT_TRUE(OpSysUtil::appendFile(name, String("copy ") + name)) << n;
    EXPECT_TRUE(OpSysUtil::execFilter("cat", name, String("out ") + name)) << n;
    // cat passes its input on unchanged, so equal contents prove that the filter read and wrote
    // exactly the files named.
    EXPECT_EQ(readFile(std::string("out ") + n), "data\n") << n;
    EXPECT_TRUE(OpSysUtil::renameFile(name, String("moved ") + name)) << n;
    EXPECT_TRUE(OpSysUtil::removeFile(String("moved ") + name)) << n;
    EXPECT_TRUE(OpSysUtil::makeDir(name)) << n;
    EXPECT_TRUE(OpSysUtil::dirExists(name)) << n;
    EXPECT_TRUE(OpSysUtil::removeDir(name)) << n;
  }
  for (const char* marker : {"pwned1", "pwned2", "pwned3"})
    EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(capture.empty());
}

TEST(OpSysUtil, ChangeDirCreatesAndReportsFailure) {
  qvtest::ScratchDir dir;
  // The result is reversed compared with the file operations above: false means that the change
  // worked, true that it failed. The folder sub does not exist beforehand and is made by the call.
  EXPECT_FALSE(OpSysUtil::changeDir("sub"));
  EXPECT_EQ(fs::current_path().filename(), "sub");
  writeFile("file", "x");
  ReportCapture capture;
  EXPECT_TRUE(OpSysUtil::changeDir("file"));
}

TEST(OpSysUtil, EnvironmentValues) {
  ReportCapture capture;
  ::unsetenv("QV4_UNSET_VARIABLE");
  EXPECT_EQ(OpSysUtil::getCurrEnvValue("QV4_UNSET_VARIABLE"), "Undefined");
  EXPECT_TRUE(capture.empty());
  {
    // The returned text is the same either way; only with verbose set does the missing variable
    // also draw a report. The old value comes back at the end of the block.
    qvtest::SetForScope<int> loud(verbose, 1);
    EXPECT_EQ(OpSysUtil::getCurrEnvValue("QV4_UNSET_VARIABLE"), "Undefined");
  }
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().text,
            "cannot evaluate environment variable \"QV4_UNSET_VARIABLE\" (undefined?)");
  ::setenv("QV4_SET_VARIABLE", "  value \n", 1);
  // Blanks and line breaks around the value are cut off.
  EXPECT_EQ(OpSysUtil::getCurrEnvValue("QV4_SET_VARIABLE"), "value");
}

TEST(OpSysUtil, HostDateTimeAndDirectory) {
  EXPECT_FALSE(OpSysUtil::getCurrHostname().empty());
  const std::string full = OpSysUtil::getCurrDate(true).c_str();
  // The clock moves on between two calls, so the shape is checked and not the value.
  EXPECT_TRUE(shaped(full, "Aaa Aaa _9 99:99:99 9999")) << full;
  const std::string shortDate = OpSysUtil::getCurrDate(false).c_str();
  EXPECT_TRUE(shaped(shortDate, "Aaa _9, 9999")) << shortDate;
  const std::string time = OpSysUtil::getCurrTime().c_str();
  EXPECT_TRUE(shaped(time, "99:99:99")) << time;
  EXPECT_EQ(std::string(OpSysUtil::getCurrWorkDir().c_str()), fs::current_path().string());
  EXPECT_FALSE(OpSysUtil::getCurrLogin().empty());
}

TEST(OpSysUtil, ScriptHeaders) {
  Os os("");
  OpSysUtil::scriptHeader(os, "std");
  OpSysUtil::scriptHeader(os, "perl");
  OpSysUtil::scriptHeader(os, "other");
  // The unknown kind "other" adds nothing, not even an empty line.
  EXPECT_EQ(os.getString(), "#!/bin/sh\n#!/usr/bin/perl\n");
}

TEST(OpSysUtil, ExpandPathTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In the first row the double slash becomes one, "." is dropped, "c/.." cancels out and the
  // final slash goes, which leaves /a/b/d. A ".." at the root stays at the root.
  const Case cases[] = {
      {"/a//b/./c/../d/", "/a/b/d"}, {"/../..", "/"}, {"/", "/"}, {"/a/b/..", "/a"}, {"//x", "/x"},
  };
  for (const Case& c : cases) {
    // The path is rewritten in place, so the buffer needs room for the result and not just for the
    // input.
    char path[1024];
    std::strcpy(path, c.in);
    EXPECT_EQ(expand_path(path), 0) << c.in;
    EXPECT_STREQ(path, c.out) << c.in;
  }
  // A relative path gets the current folder put in front and so grows.
  char relative[1024] = "x/./y";
  EXPECT_EQ(expand_path(relative), 0);
  EXPECT_EQ(std::string(relative), (fs::current_path() / "x/y").string());
  // The size passed in bounds the result. With a current folder of four characters, "/abc" and the
  // closing zero make nine bytes, one more than the buffer has, so the call gives -1. A folder of
  // three characters or fewer would let it fit.
  char tiny[8] = "abc";
  EXPECT_EQ(expand_path(tiny, sizeof tiny), -1);
}

TEST(OpSysUtil, ProgramDirectories) {
  char dir[1024];
  // A bare name is looked up in the search path, and the buffer receives the folder without the
  // program's name.
  EXPECT_EQ(get_from_path(dir, "sh"), 0);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "sh")) << dir;
  EXPECT_EQ(get_from_path(dir, "/usr/bin/env"), 0);
  EXPECT_STREQ(dir, "/usr/bin");
  // A name with a slash is not searched for: its own folder is taken and made absolute, and
  // "sub/.." cancels out. No file prog is made here, so the result comes from the text of the
  // name.
  EXPECT_EQ(get_from_path(dir, "sub/../prog"), 0);
  EXPECT_EQ(std::string(dir), fs::current_path().string());
  EXPECT_NE(get_from_path(dir, "qv4-no-such-program"), 0);
  // A failed search still fills the buffer, with "./".
  EXPECT_STREQ(dir, "./");
}

TEST(OpSysUtil, ProgramDataNeedsTheStartUp) {
  ReportCapture capture;
  String path, size, date;
  // The two guards also undo the plain assignments further down, so that no later test finds
  // cl_argv pointing at the local array of this one.
  qvtest::SetForScope<int> argc(cl_argc, 0);
  qvtest::SetForScope<char**> argvGuard(cl_argv, nullptr);
  EXPECT_THROW(OpSysUtil::getCurrProgData(path, size, date), QvException);
  EXPECT_EQ(capture.last().location, "Quvera Kernel");
  char word[] = "/bin/sh";
  // Closed by a null pointer, as the argument vector of main is.
  char* argv[] = {word, nullptr};
  cl_argc = 1;
  cl_argv = argv;
  OpSysUtil::getCurrProgData(path, size, date);
  EXPECT_EQ(path, "/bin/sh");
  EXPECT_NE(size, " ");
  EXPECT_TRUE(date.contains('\n'));
  EXPECT_EQ(OpSysUtil::getCurrProgPath(), "/bin/sh");
}

TEST(OpSysUtilDeathTest, ExitProcessEndsWithTheStatus) {
  // The call runs in a child process, so only that process ends. The empty pattern puts no
  // condition on its error output.
  EXPECT_EXIT(OpSysUtil::exitProcess(3), ::testing::ExitedWithCode(3), "");
}
