// initQuvera: the start-up of the library and of one run. It binds the console streams, prints
// the banner, reads and checks the library's command-line options into the run settings (an
// option that cannot be used stops the run before it writes anything), empties and enters the
// case directory, writes the case's file list, the deferred-command scripts and the log (or puts
// these off until the program's input has passed its checks), starts the run's CPU stopwatch
// and runs the start-up hooks of the library's modules.
#pragma once
#include "bt/String.h"
#include <functional>
#include <string>
#include <vector>

class Os;

// Starts a run: init_arr1(argc, argv, temporary, "qv", "Quvera"), then the module hooks.
// A temporary run (the converter) is named ".tmp", prints no banner and writes no CPU total.
void initQuvera(int argc, const char** argv, bool temporary = false);
inline void initQuvera(int argc, char** argv, bool temporary = false) {
  initQuvera(argc, const_cast<const char**>(argv), temporary);
}
// The start-up itself; logsuffix ends the log file name, product opens the banner.
void init_arr1(int argc, const char** argv, bool temporary, const char* logsuffix,
               const char* product);

// Start-up hooks of the library's modules, each calling the next: init_qvU, init_qvK,
// init_lineq, init_arr3, init_arr2, init_do2.
void init_qvU();
void init_qvK();
void init_lineq();
void init_arr3();
void init_arr2();
void init_do2();

// On its first call only: binds s_i, s_o and s_e to the standard streams.
void initStdIO();
// "Execution command: " and the command line: a word beginning with "+" or "-" is written with
// the word after it (its value) as they are, every other word in double quotes.
void printCommandLineArguments(Os os);
// 80 copies of c and a newline on s_o.
void printIntroLine(char c);
// text centred between two copies of frame on an 80-column line of s_o.
void printIntroLine(const String& frame, const String& text);
// "Version " and getVersion().
String getVersionInfo();
// The library's version, "3.7.00" (the later revision: "4.0.00").
String getVersion();

// Selects the later library revision that the converter carries: no terminate handler at
// start-up, version 4.0.00, and the error reports of that revision. Set before initQuvera.
void setLaterRevision(bool on);
bool laterRevision();
// Puts off what start-up writes (set before initQuvera): start-up then reads and checks its
// options only, and the program calls openCaseFiles once its own input has passed its checks, so
// that a run refused for its input leaves the case directory and every file as they were.
void deferCaseFiles(bool on);
// What start-up does after its options: empties and enters the case directory named by
// "--casedir", writes the file list, the deferred-command scripts and the log, and starts the
// run's CPU timer. Done once (a later call only calls checkProgramFiles); start-up calls it
// itself unless deferCaseFiles was set. Every file start-up writes is first found to be possible
// where it goes, and then checkProgramFiles (the program's own checks of its outputs) is called:
// a stop there leaves every folder as it was. A case directory that cannot be emptied, made or
// entered stops the run with the system's reason, and nothing of the run is written (start-up
// already refuses one it could not make or enter).
void openCaseFiles(const std::function<void()>& checkProgramFiles = {});
// Holds the names of the files of the run's count realizations of multiple answers (NAME_mNN)
// in the run lock, where start-up holds its case's own; called as soon as their number is
// known, before anything of the run is written. A run that writes files of these names stops
// this one (reported at --casename); a temporary run holds no lock.
void lockRealizations(int count);
// Whether the case files are put off and not yet written (nothing of the run is written then).
bool caseFilesPending();
// The case directory that is still to be emptied and entered (the argument of
// casedirectory::whyRunCannotWrite); empty when there is none, or once it is entered.
std::string caseDirToEnter();
// Appends text to the run's log, or, while the case files are put off, once they are written.
void appendToLog(const String& text);
// Appends text to the run's file list "<case>.files" the same way.
void appendToFileList(const String& text);
// Stores a command line as the run's arguments (cl_argc, cl_argv); the array is not copied.
void attachCommandLineArgs(int argc, const char** argv);

// Why start-up refuses dir as the case directory (which it empties): the root, the home
// directory, the working directory, or an ancestor of either. Null when it may be used.
const char* caseDirRefusal(const String& dir);

// A command-line option that start-up reads: its name, whether the word after it is its value,
// and whether it may also be written with "+" in place of "--".
struct StartUpOption {
  const char* name;
  bool takesValue;
  bool plusForm;
};
// Every option start-up reads, in the order of its help text.
const std::vector<StartUpOption>& startUpOptions();
// The option of startUpOptions that word is (its name, or its "+" form where that is allowed);
// null for any other word.
const StartUpOption* startUpOption(const char* word);
// Whether word is an option of some reader ("--name", "+name", "-x"), not a value: a number with
// its sign ("-1", "+.5") is a value.
bool looksLikeOption(const char* word);
