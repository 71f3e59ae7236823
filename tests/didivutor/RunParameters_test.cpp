// The time parameters as the run reads them: every form the time parameters' reader takes runs,
// and only what follows the end of the answer where that reader stops is refused; a "FILE="
// answer is read from a regular file of at most 64 KiB, and a pipe or a device is refused before
// it is opened (never waited for).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/RunInputs.h"
#include "didivutor/RunParameters.h"
#include "gen/TimePrm.h"

namespace {

// The text of the one report readTimeParameters gave for the answer (empty when it gave none);
// any other number of reports, or a report of another kind or place, is named in the text.
std::string timeRefusal(const std::string& answer, TimePrm& tp) {
  ReportCapture cap;
  try {
    runparameters::readTimeParameters(answer.c_str(), tp);
  } catch (const QvException&) {
  }
  if (cap.empty())
    return "";
  if (cap.reports().size() != 1 || cap.last().kind != ReportCapture::FATAL ||
      cap.last().location != "Myovolt::scan")
    return "unexpected reports, the last: " + cap.last().location + ": " + cap.last().text;
  return cap.last().text;
}

} // namespace

TEST(RunParametersTime, EveryFormTheReaderTakesRuns) {
  // Words name the step before its '=' and stand free between the step and the '[' of the
  // interval; a number after the interval is the last step of a graded interval, one per
  // interval of a step list.
  struct Form {
    const char* answer;
    int intervals;
    double firstStep;  // of interval 1
    double start, end; // of the whole run
    bool graded;
  };
  const Form forms[] = {
      {"dt=0.1 t in [0,0.3]", 1, 0.1, 0, 0.3, false},
      {"dt =0.1 t in [0,0.3]", 1, 0.1, 0, 0.3, false},
      {"dt=0.1 [0,0.3]", 1, 0.1, 0, 0.3, false},
      {"dt=0.1 t=[0,0.3]", 1, 0.1, 0, 0.3, false},
      {"DT=0.1 T IN [0,0.3]", 1, 0.1, 0, 0.3, false},
      {"dt=0.1; t in [0,0.3]", 1, 0.1, 0, 0.3, false},
      {"dt=0.1 t in in [0,0.3]", 1, 0.1, 0, 0.3, false},
      {" dt = 0.1 , t in [ 0 , 1 ] ", 1, 0.1, 0, 1, false},
      {"dt=0.1 t in [0,0.3]\n\n", 1, 0.1, 0, 0.3, false},
      // graded steps: the last step, or minus the number of steps
      {"dt=0.05 t in [0,0.3] 0.1", 1, 0.05, 0, 0.3, true},
      {"dt=0.01 t in [0,10] -100", 1, 0.01, 0, 10, true},
      // step lists, graded or not
      {"dt=[0.1 0.05] t in [0 0.1 0.3]", 2, 0.1, 0, 0.3, false},
      {"dt=[0.1 0.05] t in [0 1 2] 0.1 0.02", 2, 0.1, 0, 2, true},
      {"dt=[0.1 0.05] t in [0 1 2] 0.05", 2, 0.1, 0, 2, true},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.answer);
    TimePrm tp(5000, 100);
    EXPECT_EQ(timeRefusal(f.answer, tp), "");
    EXPECT_EQ(tp.getNoIntervals(), f.intervals);
    EXPECT_EQ(tp.getIntervalStep(1), f.firstStep);
    EXPECT_EQ(tp.getInterval(1).lower, f.start);
    EXPECT_EQ(tp.getInterval(f.intervals).upper, f.end);
    EXPECT_EQ(tp.getTimeInterval().lower, f.start);
    EXPECT_EQ(tp.getTimeInterval().upper, f.end);
    bool graded = false;
    for (int i = 1; i <= tp.getNoGradingFactors(); ++i)
      graded = graded || tp.getGradingFactor(i) != 1;
    EXPECT_EQ(graded, f.graded);
  }
  // The intervals of a step list, each with its own step.
  TimePrm list(5000, 100);
  ASSERT_EQ(timeRefusal("dt=[0.1 0.05] t in [0 0.1 0.3]", list), "");
  EXPECT_EQ(list.getInterval(1).upper, 0.1);
  EXPECT_EQ(list.getInterval(2).lower, 0.1);
  EXPECT_EQ(list.getIntervalStep(2), 0.05);
}

TEST(RunParametersTime, OnlyWhatFollowsTheEndOfTheAnswerIsRefused) {
  const std::string single = "follows the time parameters, which end with their interval and at "
                             "most 1 last step length (the form is dt=STEP t in [START,STOP] LAST)";
  const std::string listed =
      "follows the time parameters, which end with their interval and at "
      "most 2 last step lengths (the form is dt=[STEPS] t in [TIMES] LAST...)";
  const struct {
    const char* answer;
    std::string leftover;
    const std::string& form;
  } cases[] = {
      {"dt=0.1 t in [0,0.3] junk", "junk", single},
      {"dt=0.1 t in [0,1] dt=0.05", "dt=0.05", single},
      {"dt=0.1 t in [0,2] t in [0,3]", "t in [0,3]", single},
      {"dt=0.05 t in [0,0.3] 0.1 x", "x", single},
      {"dt=0.05 t in [0,0.3] 0.1 0.2", "0.2", single},
      {"dt=[0.1 0.05] t in [0 1 2] 0.1 0.05 0.01", "0.01", listed},
      {"dt=[0.1 0.05] t in [0 1 2] ; 0.1", "; 0.1", listed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TimePrm tp(5000, 100);
    EXPECT_EQ(timeRefusal(c.answer, tp), std::string("the time parameters \"") + c.answer +
                                             "\" are refused: \"" + c.leftover + "\" " + c.form);
  }
}

// Each number of the answer, also of one read through FILE=, ends where its syntax ends: a last
// step that goes on with other characters is refused as it stands, not cut.
TEST(RunParametersTime, NumbersOfTheAnswerAreReadWhole) {
  qvtest::ScratchDir dir{"qvtimewhole", true};
  runinputs::clear();
  qvtest::writeFile("t.txt", "dt=0.1 t in [0,0.2O]\n");
  const struct {
    const char* answer;
    const char* reason;
  } cases[] = {
      {"dt=0.1 t in [0,1x]", "number 2 of the time interval [start,stop] is \"1x\", not a number"},
      {"dt=0.1 t in [0,0.3] -", "the grading number is \"-\", not a number"},
      {"dt=0.1 t in [0,0.3] 1e999", "the grading number is \"1e999\", not a number"},
      {"dt=0.1 t in [0,0.3] 0x1", "the grading number is \"0x1\", not a number"},
      {"FILE=t.txt", "number 2 of the time interval [start,stop] is \"0.2O\", not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TimePrm tp(5000, 100);
    EXPECT_EQ(timeRefusal(c.answer, tp),
              std::string("the time parameters \"") + c.answer + "\" are refused: " + c.reason);
  }
  runinputs::clear();
}

TEST(RunParametersTime, AFileIsReadFromARegularFileOfAtMost64KiB) {
  qvtest::ScratchDir dir{"qvtimefile", true};
  runinputs::clear();
  const std::string answer = "dt=0.1 t in [0,0.2]";
  // The largest file taken and the smallest refused; a link to a regular file is the file.
  qvtest::writeFile("largest.txt", answer + std::string(65536 - answer.size(), '\n'));
  qvtest::writeFile("past.txt", answer + std::string(65537 - answer.size(), '\n'));
  qvtest::writeFile("junk.txt", answer + "\njunk\nmore\n");
  std::filesystem::create_symlink("largest.txt", "link.txt");
  // (a byte-order mark where the file begins is no text, as in a case file)
  qvtest::writeFile("mark.txt", "\xEF\xBB\xBF" + answer + "\r\n");
  for (const char* name : {"largest.txt", "link.txt", "mark.txt"}) {
    SCOPED_TRACE(name);
    TimePrm tp(5000, 100);
    EXPECT_EQ(timeRefusal(std::string("FILE=") + name, tp), "");
    EXPECT_EQ(tp.getTimeInterval().upper, 0.2);
  }
  TimePrm tp(5000, 100);
  EXPECT_EQ(timeRefusal("FILE=past.txt", tp),
            "the time parameters \"FILE=past.txt\" are refused: the file goes on past 65536 "
            "bytes, further than any time parameters");
  // What follows the answer in the file is quoted by its first line.
  EXPECT_EQ(timeRefusal("FILE=junk.txt", tp),
            "the time parameters \"FILE=junk.txt\" are refused: \"junk...\" follows the time "
            "parameters, which end with their interval and at most 1 last step length (the form "
            "is dt=STEP t in [START,STOP] LAST)");
  // Text before FILE= would not be read (the file's step would be taken for the step written).
  const struct {
    const char* answer;
    const char* before;
  } befores[] = {{"dt=0.5 FILE=mark.txt", "dt=0.5"}, {"x  FILE=largest.txt", "x"}};
  for (const auto& b : befores)
    EXPECT_EQ(timeRefusal(b.answer, tp), std::string("the time parameters \"") + b.answer +
                                             "\" are refused: the text \"" + b.before +
                                             "\" before FILE= would not be read: an answer that "
                                             "names a file begins with FILE=");
  // The key of a file written another way names no file: the refusal says how it is written.
  for (const char* answer : {"file=mark.txt", "FILE = mark.txt"})
    EXPECT_EQ(timeRefusal(answer, tp),
              std::string("the time parameters \"") + answer +
                  "\" are refused: the key of a file is written FILE= (in capitals, '=' right "
                  "after it): FILE=mark.txt reads the file \"mark.txt\"");
  EXPECT_EQ(timeRefusal("FILE=none.txt", tp),
            "the time parameters \"FILE=none.txt\" are refused: could not open file \"none.txt\" "
            "(No such file or directory)");
  // The file read is an input of the run (a case directory where it is a run's file is
  // refused).
  struct stat st {};
  ASSERT_EQ(stat("largest.txt", &st), 0);
  EXPECT_NE(runinputs::find(st.st_dev, st.st_ino), nullptr);
  runinputs::clear();
}

TEST(RunParametersTime, APipeOrADeviceIsRefusedBeforeItIsOpened) {
  // A pipe with no writer, one whose writer keeps it open after a whole answer, a folder and a
  // device: each refused without a wait. The readings run in a child process that an alarm
  // ends, so that a reading that waits fails the test instead of holding it.
  qvtest::ScratchDir dir{"qvtimepipe", true};
  ASSERT_EQ(mkfifo("nowriter.fifo", 0600), 0);
  ASSERT_EQ(mkfifo("writer.fifo", 0600), 0);
  std::filesystem::create_directory("folder");
  // (read and write: the opening waits for no reader, and the pipe stays open)
  const int writer = open("writer.fifo", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string text = "dt=0.1 t in [0,0.3]\n";
  ASSERT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size()));
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    alarm(20);
    std::string reports;
    for (const char* name : {"nowriter.fifo", "writer.fifo", "folder", "/dev/zero"}) {
      TimePrm tp(5000, 100);
      reports += timeRefusal(std::string("FILE=") + name, tp) + "\n";
    }
    return reports;
  });
  close(writer);
  ASSERT_TRUE(child.exited) << "signal " << child.status;
  const auto refusal = [](const char* name, const char* why) {
    return std::string("the time parameters \"FILE=") + name + "\" are refused: the file \"" +
           name + "\" is refused: " + why +
           "; time parameters are read from a regular file, up to 65536 bytes\n";
  };
  EXPECT_EQ(child.out, refusal("nowriter.fifo", "it is a pipe (FIFO)") +
                           refusal("writer.fifo", "it is a pipe (FIFO)") +
                           refusal("folder", "it is a folder") +
                           refusal("/dev/zero", "it is a device"));
}

// A refusal quotes the answer with each character outside ASCII shown by its code: a minus sign
// U+2212 that reads as "-1", a no-break space that reads as a blank.
TEST(RunParametersValues, RefusalsShowCharactersOutsideASCIIByTheirCode) {
  TimePrm tp(5000, 100);
  const struct {
    const char* label;
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {"theta",
       [] {
         runparameters::readTheta("\xe2\x88\x92"
                                  "1");
       },
       "theta \"<U+2212>1\" is refused: the theta rule takes a number in [0,1]"},
      {"diffusion",
       [] {
         runparameters::readDiffusion("\xc2\xa0"
                                      "1",
                                      1);
       },
       "the diffusion coefficient \"<U+00A0>1\" is refused: it must be a finite number k >= 0"},
      {"time",
       [&] {
         runparameters::readTimeParameters("dt=0.1 t in [0,\xe2\x88\x92"
                                           "1]",
                                           tp);
       },
       "the time parameters \"dt=0.1 t in [0,<U+2212>1]\" are refused: number 2 of the time "
       "interval [start,stop] is missing, found \"<U+2212>1]\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReportCapture cap;
    EXPECT_THROW(c.read(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, c.message);
  }
}
