// The command line: the option table, dimensions that begin with a minus, the
// refusals, and which run the arguments and the standard streams choose.
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace footinch {
namespace {

// The defaults are what parseArguments gives for options not named, so a row states only what
// differs. The views point at string literals, which outlive the tests. firstDimension counts the
// arguments from 1, options included; 0 means there is no dimension.
struct ArgumentsCase {
  std::vector<std::string_view> args;
  bool help = false, version = false, csv = false;
  std::optional<std::string> tapeFile;
  std::vector<std::string> dimensions;
  int firstDimension = 0;
};

// GoogleTest calls this to show the parameter of a failed test. The brackets keep the arguments
// apart: [-t][-2'1] is two, [-tt.txt] one.
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
  for (std::string_view a : c.args) *os << "[" << a << "]";
}

class OptionTable : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(OptionTable, ReadsTheArguments) {
  const ArgumentsCase& c = GetParam();
  const Arguments a = parseArguments(c.args);
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.help, c.help);
  EXPECT_EQ(a.version, c.version);
  EXPECT_EQ(a.csv, c.csv);
  // Both sides are optionals, so no tape at all and a tape with some name never compare equal.
  EXPECT_EQ(a.tapeFile, c.tapeFile);
  EXPECT_EQ(a.dimensions, c.dimensions);
  EXPECT_EQ(a.firstDimension, c.firstDimension);
}

using V = std::vector<std::string_view>;
using D = std::vector<std::string>;

// Shorthands for the table: what the arguments give.
ArgumentsCase flags(V args, bool help, bool version) {
  // What is not set here keeps its default and is compared too, so each of these rows also checks
  // that a flag brings no tape file and no dimension with it.
  ArgumentsCase c;
  c.args = std::move(args);
  c.help = help;
  c.version = version;
  return c;
}
ArgumentsCase tape(V args, std::string file) {
  ArgumentsCase c;
  c.args = std::move(args);
  c.tapeFile = std::move(file);
  return c;
}
ArgumentsCase list(V args, bool csv, D dimensions, int first) {
  ArgumentsCase c;
  c.args = std::move(args);
  c.csv = csv;
  c.dimensions = std::move(dimensions);
  // The place is that in args, with options and a "--" counted: in {"--csv", "--", "--help", "-x"}
  // the first dimension is the third argument, so 3.
  c.firstDimension = first;
  return c;
}

// A minus followed by a digit or a point, or standing alone, begins a dimension, but -t takes
// whatever comes next as its FILE, even -2'1. In --tape=a=b only the first equals sign divides,
// and of two tapes the last one counts. After a dimension nothing is an option any more, so "3
// --csv -h" leaves csv and help false.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionTable,
    ::testing::Values(flags(V{}, false, false), flags(V{"-h"}, true, false),
                      flags(V{"--help"}, true, false), flags(V{"-V"}, false, true),
                      flags(V{"--version"}, false, true), flags(V{"-hV"}, true, true),
                      // The tape's FILE in all its forms, and the next argument taken whole.
                      tape(V{"--tape", "t.txt"}, "t.txt"), tape(V{"--tape=t.txt"}, "t.txt"),
                      tape(V{"-t", "t.txt"}, "t.txt"), tape(V{"-tt.txt"}, "t.txt"),
                      tape(V{"-t", "-2'1"}, "-2'1"), tape(V{"--tape=a=b"}, "a=b"),
                      tape(V{"-t", "a", "--tape", "b"}, "b"),
                      // A long option by the start of its name, where only one name starts so.
                      tape(V{"--ta", "t.txt"}, "t.txt"), tape(V{"--tap=t.txt"}, "t.txt"),
                      flags(V{"--he"}, true, false), flags(V{"--ver"}, false, true),
                      // Dimensions, the minus-led ones among them, are not options.
                      list(V{"6'3-1/2", "-2'1"}, false, D{"6'3-1/2", "-2'1"}, 1),
                      list(V{"-2'1"}, false, D{"-2'1"}, 1),
                      list(V{"-3-1/4", "-.5", "-"}, false, D{"-3-1/4", "-.5", "-"}, 1),
                      list(V{"--csv", "-.5", "3"}, true, D{"-.5", "3"}, 2),
                      // The first dimension ends the options; "--" does too.
                      list(V{"3", "--csv", "-h"}, false, D{"3", "--csv", "-h"}, 1),
                      list(V{"--csv", "--", "--help", "-x"}, true, D{"--help", "-x"}, 3),
                      list(V{"--"}, false, D{}, 0), list(V{"C", "c"}, false, D{"C", "c"}, 1)));

// The error is held bare, as parseArguments gives it; the program's name before it and the hint
// after it are added by chooseRun.
struct RefusalCase {
  std::vector<std::string_view> args;
  const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  for (std::string_view a : c.args) *os << "[" << a << "]";
}

class OptionRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(OptionRefusal, NamesTheArgument) {
  const RefusalCase& c = GetParam();
  const Arguments a = parseArguments(c.args);
  EXPECT_EQ(a.error, c.error);
  // Run is qualified because testing::Test has a member function of that name, which would hide
  // the type inside a test body. Terminals on both sides rule out a refusal for want of one, so
  // the UsageError comes from the arguments.
  const footinch::Run run = chooseRun(a, true, true);
  EXPECT_EQ(run.kind, RunKind::UsageError);
  EXPECT_EQ(run.message,
            std::string("footinch: ") + c.error + " (footinch --help lists the options)");
}

// An unknown name is quoted without its value, and in a group like -hx only the letter at fault is
// named. A shortened option is reported in full: --ver=1 speaks of --version. --t is ambiguous
// since --tape and --total both start so, while --tapes is longer than the name and matches
// nothing. A missing FILE and an empty one have messages of their own.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionRefusal,
    ::testing::Values(RefusalCase{V{"--bogus"}, "unknown option '--bogus'"},
                      RefusalCase{V{"--bogus=1"}, "unknown option '--bogus'"},
                      RefusalCase{V{"-x"}, "unknown option '-x'"},
                      RefusalCase{V{"-hx"}, "unknown option '-x'"},
                      RefusalCase{V{"-C"}, "unknown option '-C'"},
                      RefusalCase{V{"--t", "f"}, "ambiguous option '--t'"},
                      RefusalCase{V{"--tapes", "f"}, "unknown option '--tapes'"},
                      RefusalCase{V{"--ver=1"}, "option '--version' takes no value"},
                      RefusalCase{V{"--tape"}, "option '--tape' needs a FILE"},
                      RefusalCase{V{"-t"}, "option '-t' needs a FILE"},
                      RefusalCase{V{"--tape="}, "the tape FILE is an empty name"},
                      RefusalCase{V{"--csv=yes"}, "option '--csv' takes no value"},
                      RefusalCase{V{"--help=me"}, "option '--help' takes no value"},
                      // A refusal wins over --help given with it.
                      RefusalCase{V{"--help", "--bogus"}, "unknown option '--bogus'"}));

// The streams are given as plain flags, so each choice can be tested without a real terminal.
struct RunCase {
  const char* what;
  std::vector<std::string_view> args;
  bool inputIsTerminal, outputIsTerminal;
  RunKind kind;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class ChooseRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ChooseRun, FromTheArgumentsAndTheStreams) {
  const RunCase& c = GetParam();
  const footinch::Run run =
      chooseRun(parseArguments(c.args), c.inputIsTerminal, c.outputIsTerminal);
  // The message is shown on failure because an unexpected refusal then says which rule it came
  // from.
  EXPECT_EQ(run.kind, c.kind) << run.message;
  // Only the refusals carry a message, one line naming the program.
  const bool refused = c.kind == RunKind::UsageError || c.kind == RunKind::NeedsATerminal;
  EXPECT_EQ(run.message.empty(), !refused);
  if (refused) {
    EXPECT_TRUE(run.message.starts_with("footinch: "));
    EXPECT_EQ(run.message.find('\n'), std::string::npos);
  }
}

// The rows fix an order. Help comes first, then version, so -V with --csv shows the version where
// --csv alone would be refused. Dimensions come before the input, and an input that is no terminal
// is added up whatever the output is. Options that do not fit the run are refused before the
// output is looked at: --csv on the machine is a UsageError even where NeedsATerminal would apply
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseRun,
    ::testing::Values(
        RunCase{"no arguments, terminals both sides", V{}, true, true, RunKind::Machine},
        RunCase{"a tape record", V{"-t", "f"}, true, true, RunKind::Machine},
        RunCase{"output not a terminal", V{}, true, false, RunKind::NeedsATerminal},
        RunCase{"a tape record, output not a terminal", V{"-t", "f"}, true, false,
                RunKind::NeedsATerminal},
        RunCase{"input not a terminal", V{}, false, true, RunKind::AddInput},
        RunCase{"neither a terminal", V{}, false, false, RunKind::AddInput},
        RunCase{"csv from input", V{"--csv"}, false, false, RunKind::AddInput},
        RunCase{"dimensions", V{"3", "4"}, true, true, RunKind::AddArguments},
        RunCase{"dimensions beat the input", V{"3"}, false, false, RunKind::AddArguments},
        RunCase{"csv dimensions", V{"--csv", "3"}, true, false, RunKind::AddArguments},
        RunCase{"help beats the rest", V{"-h", "3"}, false, false, RunKind::ShowHelp},
        RunCase{"version", V{"-V", "--csv"}, true, true, RunKind::ShowVersion},
        RunCase{"help before version", V{"-V", "-h"}, true, true, RunKind::ShowHelp},
        RunCase{"tape with dimensions", V{"-t", "f", "3"}, true, true, RunKind::UsageError},
        RunCase{"tape with a list on input", V{"--tape=f"}, false, true, RunKind::UsageError},
        RunCase{"csv on the machine", V{"--csv"}, true, true, RunKind::UsageError},
        RunCase{"total on the machine", V{"--total"}, true, true, RunKind::UsageError},
        RunCase{"total from input", V{"--total"}, false, false, RunKind::AddInput},
        RunCase{"a minus alone is a list", V{"-"}, true, true, RunKind::AddArguments},
        RunCase{"resume with a tape", V{"-t", "f", "-r"}, true, true, RunKind::Machine},
        RunCase{"resume without a tape", V{"--resume"}, true, true, RunKind::UsageError},
        RunCase{"csv on the machine, output not a terminal", V{"--csv"}, true, false,
                RunKind::UsageError}));

TEST(CommandLine, VersionAndUsage) {
  EXPECT_TRUE(versionText().starts_with("footinch "));
  // X.Y.Z: three numbers.
  const std::string number = versionText().substr(9);
  // "footinch " is nine characters long, so the number starts at index 9; 1.2.3 would give two
  // dots, with digits for the rest.
  int dots = 0;
  for (char c : number) {
    if (c == '.')
      ++dots;
    else
      EXPECT_TRUE(c >= '0' && c <= '9') << number;
  }
  EXPECT_EQ(dots, 2) << number;

  // Every option of the table is in the usage, in both its forms.
  const std::string usage = usageText();
  // The spaces around the last "--" make it match only the entry for the end of the options, not
  // the start of a long name. The promises looked for next include a line break, so wrapping the
  // usage text differently fails this test even if its words stay the same.
  for (const char* name :
       {"-t, --tape FILE", "-r, --resume", "--csv", "-h, --help", "-V, --version", "  --  "})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // What a tape record promises: its lock, and when its losses are said.
  for (const char* promise : {"is locked", "when footinch ends, by q or by a\nsignal"})
    EXPECT_NE(usage.find(promise), std::string::npos) << promise;
  EXPECT_TRUE(usage.starts_with("Usage: footinch"));
  EXPECT_TRUE(usage.ends_with("\n"));
  // Each turn measures one line without its newline, and 79 characters leave the last column of an
  // 80-column terminal free. The loop stops when no newline is left, so the last line is measured
  // only because the text ends with one, as checked just before.
  for (std::size_t start = 0, end; (end = usage.find('\n', start)) != usage.npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
}

}  // namespace
}  // namespace footinch
