// Whole files on a full device: every way of writing a file whole fails with the system's reason
// when the device has no room for the new text, the earlier file stays byte for byte and no
// temporary is left beside it; with room again the file is replaced.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "FullDevice.h"
#include "TestSupport.h"
#include "bt/WholeFile.h"

TEST(WholeFile, OnAFullDeviceTheEarlierFileStaysAndNoTemporaryIsLeft) {
  qvtest::ScratchDir dir("qvwholefull", false);
  const std::string earlier = "earlier text\n", name = dir.file("out.txt");
  const std::string other = dir.file("other.txt");
  const qvtest::ChildOutcome outcome = qvtest::onTmpfs(dir.path, 16 << 10, [&]() -> std::string {
    qvtest::writeFile(name, earlier);
    if (!qvtest::fillDevice(dir.file("filler")))
      return "the device could not be filled";
    auto text = [](std::FILE* f) { return std::fputs("new text\n", f) >= 0; };
    const std::pair<const char*, std::function<bool(std::string&)>> writers[] = {
        {"text", [&](std::string& why) { return wholefile::writeWholeFile(name, "new", why); }},
        {"writer", [&](std::string& why) { return wholefile::writeWholeFile(name, text, why); }},
        {"files that belong together",
         [&](std::string& why) {
           return wholefile::writeWholeFiles({{other, text}, {name, text}}, why);
         }},
        {"named writer",
         [&](std::string& why) {
           return wholefile::writeWholeFile(
               name,
               [](const std::string& temporary, std::string& failed) {
                 std::ofstream f(temporary);
                 f << "new text\n" << std::flush;
                 failed = f ? "" : "the writer failed";
                 return bool(f);
               },
               why);
         }},
    };
    // Per writer: whether it succeeded, why it failed, whether the earlier file is as it was, and
    // the names in the folder.
    std::string seen;
    for (const auto& [writer, write] : writers) {
      std::string why;
      const bool written = write(why);
      seen += std::string(writer) + ": " + (written ? "written" : "failed") + "; " + why + "; " +
              (qvtest::readFile(name) == earlier ? "earlier file kept;" : "earlier file changed;");
      for (const std::string& n : qvtest::namesIn(dir.path))
        seen += " " + n;
      seen += "\n";
    }
    // With room again the file is replaced.
    std::filesystem::remove(dir.file("filler"));
    std::string why;
    seen += wholefile::writeWholeFile(name, "new text\n", why) ? "room again: written; " : why;
    return seen + qvtest::readFile(name);
  });
  if (qvtest::tmpfsRefused(outcome))
    GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
  ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
  ASSERT_EQ(outcome.status, 0);
  std::string expected;
  for (const char* writer : {"text", "writer"})
    expected += std::string(writer) + ": failed; cannot write " + name +
                ": No space left on device; earlier file kept; filler out.txt\n";
  expected += "files that belong together: failed; cannot write " + other +
              ": No space left on device; earlier file kept; filler out.txt\n";
  expected += "named writer: failed; the writer failed; earlier file kept; filler out.txt\n";
  expected += "room again: written; new text\n";
  EXPECT_EQ(outcome.out, expected);
}

// The library's cleanup keeps an interrupt the caller ignores (a run under nohup, a background
// job) ignored; a program that takes every interrupt over (the stand-ins) catches it too.
TEST(WholeFile, InterruptsTheCallerIgnoresStayIgnoredWhereAsked) {
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    std::string out;
    for (const bool keep : {true, false}) {
      std::signal(SIGHUP, SIG_IGN);
      std::signal(SIGTERM, SIG_DFL);
      wholefile::interruptCleanup::catchInterrupts(keep);
      struct sigaction hup {
      }, term{};
      sigaction(SIGHUP, nullptr, &hup);
      sigaction(SIGTERM, nullptr, &term);
      out += std::string(hup.sa_handler == SIG_IGN ? "ignored" : "caught") + " " +
             (term.sa_handler == SIG_DFL ? "default" : "caught") + "\n";
    }
    return out;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.out, "ignored caught\ncaught caught\n");
}
