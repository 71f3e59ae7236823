// MenuInput: the line source a menu dialogue reads its commands from (the console, a
// file of commands, a text); the console counts as an interactive dialogue.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>

#include "bt/Is.h"

class MenuInput {
public:
  virtual ~MenuInput() = default;
  // Next line without its line break; false at the end of the input. A line is read up to the
  // longest command line only: a longer one is reported, and then the rest of the input is not
  // read (getline stays false), unless it is typed at a terminal, where only that line is
  // dropped. A line with a NUL character is reported and skipped.
  bool getline(std::string& line);
  // True for the console input (prompts are shown, unknown names are reported).
  virtual bool interactive() const = 0;
  // True for the console input when it is a terminal: answers a user types (and can type again).
  // A stream other than standard input given as the console stands for a terminal.
  virtual bool typedAtTerminal() const { return false; }

  // The number of lines read so far (skipped ones included) and the last one handed out.
  int lineNumber() const { return line_number_; }
  const std::string& lastLine() const { return last_line_; }
  // Whether the reading stopped at a line longer than the longest command line.
  bool cutOff() const { return cut_off_; }

  // The longest command line (without its line break and a carriage return before it).
  static constexpr std::size_t maxLineLength = 8998;

protected:
  // The next character of the input; false at its end.
  virtual bool nextChar(char& c) = 0;

private:
  int line_number_ = 0;
  std::string last_line_;
  bool cut_off_ = false;
};

// Lines of a standard stream.
class MenuStreamInput : public MenuInput {
public:
  MenuStreamInput(std::istream& is, bool interactive) : is_(is), interactive_(interactive) {}
  bool interactive() const override { return interactive_; }
  bool typedAtTerminal() const override;

protected:
  bool nextChar(char& c) override;

private:
  std::istream& is_;
  bool interactive_;
};

// Lines of a library input stream; interactive when it is the console input s_i.
class MenuIsInput : public MenuInput {
public:
  explicit MenuIsInput(Is is) : is_(is) {}
  bool interactive() const override;
  bool typedAtTerminal() const override;

protected:
  bool nextChar(char& c) override;

private:
  Is is_;
};
