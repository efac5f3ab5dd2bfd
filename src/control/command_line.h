// The command line: which way footinch runs, read from its arguments.
//
// An argument is an option only when it begins with "--" or is "-" followed
// by a letter, so dimensions that begin with a minus (-2'1, -3-1/4, -.5) are
// never taken for options. The first dimension, or "--", ends the options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace footinch {

// "footinch X.Y.Z", the version the build declares.
std::string versionText();

// The usage and the options, as --help prints them.
std::string usageText();

// What the arguments ask for.
struct Arguments {
  bool help = false;
  bool version = false;
  bool csv = false;
  bool total = false;   // --total: only each tape's total
  bool resume = false;  // --resume: the machine carries on the record's last tape
  std::optional<std::string> tapeFile;
  std::vector<std::string> dimensions;
  int firstDimension = 0;  // the argument position (from 1) of dimensions[0]
  std::string error;       // what is wrong with the arguments; empty when nothing
};

// Reads the arguments after the program's name.
Arguments parseArguments(const std::vector<std::string_view>& args);

// The ways footinch can run.
enum class RunKind {
  Machine,         // the full-screen adding machine (with a tape record when asked)
  AddArguments,    // add up the dimensions given
  AddInput,        // add up standard input
  ShowHelp,        // usage on standard output, status 0
  ShowVersion,     // the version on standard output, status 0
  UsageError,      // one line on standard error, status 2
  NeedsATerminal,  // one line on standard error, status 1
};

struct Run {
  RunKind kind = RunKind::Machine;
  std::string message;  // for UsageError and NeedsATerminal: the line for standard error
};

// Decides the run from the arguments and what standard input and output are.
Run chooseRun(const Arguments& arguments, bool inputIsTerminal, bool outputIsTerminal);

}  // namespace footinch
