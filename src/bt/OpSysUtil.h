// OpSysUtil: the library's contact with the operating system: shell commands (run at once or
// deferred to the case's ".unix" script), file and directory operations, environment, host,
// user, date and working directory, the program's location, and an orderly process end.
#pragma once

#include <cstddef>
#include <vector>

#include "bt/Os.h"
#include "bt/String.h"

class OpSysUtil {
public:
  // Runs a shell command, or appends it to "<case>.unix" when the run defers commands
  // ("--nounix") and force is off. Returns the status of system(), 0 when deferred.
  // Arguments that come from input must be quoted with shellQuote by the caller.
  static int execute(const String& command, bool force = false, bool quiet = false,
                     bool background = false);

  // File and directory operations, done directly (no shell); each returns whether it
  // succeeded, and a failure is reported with the equivalent shell command.
  static bool removeFile(const String& name);
  static bool renameFile(const String& from, const String& to, bool force = true);
  static bool makeDir(const String& dir);
  static bool removeDir(const String& dir);
  static bool chmod2rx(const String& file);
  static bool appendFile(const String& from, const String& to);
  // Runs "program input > output" and "program arguments" through execute; the file names of
  // execFilter are quoted, the program and the argument text are taken as they are.
  static bool execFilter(const String& program, const String& input, const String& output);
  static bool execProgram(const String& program, const String& arguments);
  // Starts args[0] (through helperProgram) with the words of args, without a shell, detached
  // from the run: own session, standard streams on /dev/null, not waited for. False (with
  // the failed-command warning) when the program could not be started.
  static bool startProgram(const std::vector<String>& args);
  // Runs args[0] (through helperProgram) with the words of args, without a shell, and waits for
  // it; standard input from the file input and standard output into the file output (created
  // anew) when they are not empty, standard error likewise into the file errors. The exit
  // status, or -1 (with the failed-command warning) when the program could not be started or
  // did not end normally.
  static int runProgram(const std::vector<String>& args, const String& input = "",
                        const String& output = "", const String& errors = "");
  // A file name taken from input that names a file of the case folder: not empty, no leading
  // '-', no control characters, not absolute and no ".." component. Otherwise reported as an
  // error at where (what says what the name is for) and false.
  static bool caseFileName(const String& name, const char* where, const char* what);
  // Runs args[0] (through helperProgram) with the words of args, without a shell, and waits for
  // it. Its standard output goes to the file output when that is not empty (created or
  // emptied; appended to when append), otherwise to /dev/null when quiet, otherwise where
  // ours goes. The program runs in the folder workdir when that is not empty (relative names
  // in args and output then refer to it). The exit status, or -1 when it could not be started
  // or did not end normally; a status other than 0 is warned about as a failed command.
  static int runTool(const std::vector<String>& args, const String& output, bool append, bool quiet,
                     const String& workdir);
  // The file that starts the helper program name: tools/<name> in the folder of this program's
  // own file when that is an executable file (a program of the build finds the build's helpers
  // first), otherwise name itself, looked up along PATH when started. A name with a '/' stays.
  // runTool, captureOutput, runProgram and startProgram start their args[0] through it.
  static String helperProgram(const String& name);
  // True when helperProgram(name) is an executable file, by its path or along PATH.
  static bool canStart(const String& name);
  // Runs args as runTool does and collects at most limit bytes of its standard output.
  static int captureOutput(const std::vector<String>& args, String& output,
                           std::size_t limit = 65536);
  // The command as a shell would take it (every word quoted), for messages.
  static String commandText(const std::vector<String>& args);
  // Puts the text of file a in front of the text of dir+name; a is removed.
  static bool concatHTMLFiles(const String& a, const String& dir, const String& name);

  static bool fileExists(const String& name); // a regular file (links followed)
  static bool dirExists(const String& name);
  // Creates dir when needed and makes it the working directory; true when the change FAILED.
  static bool changeDir(const String& dir);
  static void scriptHeader(Os os, const char* kind);

  static String getCurrEnvValue(const String& name);
  static String getCurrHostname();
  static String getCurrDate(bool full = true);
  static String getCurrTime();
  static String getCurrWorkDir();
  static String getCurrLogin();
  static String getCurrHosttype();
  static String getCurrMachinetype();
  static String getCurrProgPath();
  static void getCurrProgData(String& path, String& size, String& date);
  // The bytes of main memory of this machine (0 when the system does not tell).
  static double physicalMemory();
  // The bytes this process may still map: what its address-space limit leaves beyond what it
  // maps now, else the machine's memory, at most the cap of capBytesAvailable (infinite when
  // nothing is known).
  static double bytesAvailable();
  // Caps what bytesAvailable tells (a caller that means to use less than the machine has);
  // infinity lifts the cap.
  static void capBytesAvailable(double bytes);

  [[noreturn]] static void exitProcess(int status);
  [[noreturn]] static void abortProcess();
};

// The word enclosed in single quotes for the shell (a quote inside becomes '\'').
String shellQuote(const String& word);

// Writes into dir (room for 1024 bytes) the directory that holds program; 0 on success.
int get_from_path(char* dir, const char* program);
// Makes path absolute and normalised in place; -1 when the working directory cannot be read
// or the result does not fit into capacity bytes.
int expand_path(char* path, std::size_t capacity = 1024);
void qvfflush();
