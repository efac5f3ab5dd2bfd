/*
 * Reads the program's arguments into an Arguments value and decides from it how footinch runs.
 * parseArguments walks the arguments in order, looks options up in kOptions and stores them
 * through take; what is left becomes the dimensions. It prints nothing: the first error is kept as
 * text in the result, and chooseRun turns that text into a usage error before it looks at anything
 * else. usageText lists its options from the same kOptions, so the help and the parser share one
 * table.
 */
#include "control/command_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "dimension/joined.h"

namespace footinch {
namespace {

enum class Option { Tape, Resume, Csv, Total, Help, Version };

// The option table: every option footinch knows, with its help line.
struct OptionSpec {
  Option option;
  char shortName;  // 0 when there is only the long form
  std::string_view longName;
  std::string_view valueName;  // empty when the option takes no value
  std::string_view help;
};

// The rows appear in the help in this order. A new option needs an enumerator, a row here with the
// array size raised, and a case in take; a valueName that isn't empty is what makes the parser
// demand a value.
constexpr std::array<OptionSpec, 6> kOptions{{
    {Option::Tape, 't', "tape", "FILE", "append every confirmed entry to FILE as well"},
    {Option::Resume, 'r', "resume", "", "with --tape: carry on the last tape kept in FILE"},
    {Option::Csv, 0, "csv", "", "print the tape as CSV instead of text"},
    {Option::Total, 0, "total", "", "print only each tape's total"},
    {Option::Help, 'h', "help", "", "show this help and exit"},
    {Option::Version, 'V', "version", "", "show the version and exit"},
}};

constexpr std::string_view kSeeHelp = " (footinch --help lists the options)";

// A long option by its name or, as GNU programs allow, by the start of
// exactly one name (--ver, --ta FILE). `ambiguous` tells a start that two
// names share from one that names none.
const OptionSpec* findLong(std::string_view name, bool& ambiguous) {
  ambiguous = false;
  const OptionSpec* found = nullptr;
  for (const OptionSpec& spec : kOptions) {
    // An exact name wins at once, even if an earlier row has already set `ambiguous`, so a name
    // that is also the start of a longer one could still be given.
    if (spec.longName == name) return &spec;
    // An empty name, as in --=x, is a start of every name; skipping it here gets it reported as
    // unknown rather than ambiguous.
    if (name.empty() || !spec.longName.starts_with(name)) continue;
    // With "t", tape is found first and total then sets the flag, so the result is null; "to"
    // meets total alone and gives its row.
    if (found != nullptr) ambiguous = true;
    found = &spec;
  }
  return ambiguous ? nullptr : found;
}

const OptionSpec* findShort(char name) {
  for (const OptionSpec& spec : kOptions)
    if (spec.shortName != 0 && spec.shortName == name) return &spec;
  return nullptr;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isOption(std::string_view arg) {
  // A lone "-" fails both tests and so counts as a dimension, while "--5" passes the first and
  // ends up as an unknown option.
  return arg.starts_with("--") || (arg.size() >= 2 && arg[0] == '-' && isLetter(arg[1]));
}

// `value` matters to Tape alone. A repeated --tape replaces the earlier name, so the last one
// given counts.
void take(Arguments& arguments, Option option, std::string_view value) {
  switch (option) {
    case Option::Tape:
      arguments.tapeFile = std::string(value);
      break;
    case Option::Resume:
      arguments.resume = true;
      break;
    case Option::Csv:
      arguments.csv = true;
      break;
    case Option::Total:
      arguments.total = true;
      break;
    case Option::Help:
      arguments.help = true;
      break;
    case Option::Version:
      arguments.version = true;
      break;
  }
}

std::string quoted(std::string_view text) { return joined({"'", text, "'"}); }

}  // namespace

std::string versionText() { return joined({"footinch ", FOOTINCH_VERSION}); }

std::string usageText() {
  std::string text =
      "Usage: footinch                        the adding machine, full screen\n"
      "       footinch --tape FILE [--resume] the same, keeping its tape in FILE\n"
      "       footinch [--csv] [--total] DIMENSION...\n"
      "                                       add up the dimensions given; a - alone\n"
      "                                       adds up the lines of standard input\n"
      "       footinch [--csv] [--total] < FILE\n"
      "                                       add up a list, one dimension a line\n"
      "\n"
      "Options:\n";
  for (const OptionSpec& spec : kOptions) {
    std::string names = spec.shortName != 0 ? std::string("-") + spec.shortName + ", " : "    ";
    names.append("--").append(spec.longName);
    if (!spec.valueName.empty()) names.append(" ").append(spec.valueName);
    // Pads the names to a column of 20, or by two spaces when they are longer: "-t, --tape FILE"
    // has 15 characters and gets 5 spaces, which lines up the help texts.
    names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
    text.append("  ").append(names).append(spec.help).append("\n");
  }
  text +=
      "  --                  end the options: every argument after it is a dimension\n"
      "  -                   alone, as an argument: the list on standard input\n"
      "A long option may be shortened to any start that names it alone (--ver,\n"
      "--ta FILE); its value may follow an equals sign (--tape=FILE).\n"
      "\n"
      "A dimension is written as it is typed on the machine (6'3-1/2, -2'1, 3-1/4\")\n"
      "or as lengths are written: 5' 3 1/2\", 5'-9\", 1/2', 5 ft 3 in, 333 mm,\n"
      "4 @ 2'11-3/4. A line with no reading, or two (5'-9, 3 - 1/2, 2 x 4), is\n"
      "refused. The first dimension ends the options, as -- does.\n"
      "In a list, # starts a comment and a line holding only C starts a new tape;\n"
      "footinch's own lines, with #= and the figures, read back to their figures.\n"
      "\n"
      "The tape FILE must be a regular file (--tape /dev/null keeps no record). It\n"
      "is locked while footinch records it: a second footinch given it is refused.\n"
      "Entries that could not be written to it, and a FILE deleted or replaced\n"
      "meanwhile, are said on standard error when footinch ends, by q or by a\n"
      "signal, with status 1. --resume starts with the tape of FILE's last session;\n"
      "a line of it that footinch did not write whole refuses the resume.\n";
  return text;
}

Arguments parseArguments(const std::vector<std::string_view>& args) {
  Arguments arguments;
  // Keeps the first message; a later failure doesn't overwrite it. The loop below stops as soon as
  // one is set.
  const auto fail = [&](std::string message) {
    if (arguments.error.empty()) arguments.error = std::move(message);
  };
  std::size_t i = 0;
  for (; i < args.size() && arguments.error.empty(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!isOption(arg)) break;  // the first dimension

    if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      // For --tape=FILE the sign is at index 6, so the name is the 4 characters from index 2.
      const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
      bool ambiguous = false;
      const OptionSpec* spec = findLong(name, ambiguous);
      if (spec == nullptr) {
        fail(joined(
            {ambiguous ? "ambiguous option " : "unknown option ", quoted(arg.substr(0, equals))}));
      } else if (spec->valueName.empty()) {
        if (equals != arg.npos)
          fail(joined({"option ", quoted(joined({"--", spec->longName})), " takes no value"}));
        take(arguments, spec->option, {});
      } else if (equals != arg.npos) {
        // Only the first equals sign splits, so --tape=a=b names the file "a=b".
        take(arguments, spec->option, arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        // The next argument is the value whatever it looks like: --tape --csv names a file
        // "--csv". The increment keeps it from being read again as an option.
        take(arguments, spec->option, args[++i]);
      } else {
        fail(joined({"option ", quoted(arg), " needs a ", spec->valueName}));
      }
      continue;
    }

    // One or more short options: -h, -V, -hV, -t FILE, -tFILE.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* spec = findShort(arg[k]);
      if (spec == nullptr) {
        fail(joined({"unknown option ", quoted(joined({"-", arg.substr(k, 1)}))}));
        break;
      }
      if (spec->valueName.empty()) {
        take(arguments, spec->option, {});
        continue;
      }
      if (k + 1 < arg.size()) {
        // The rest of the argument is the value, so -tr names a file "r" and doesn't ask for
        // --resume, and -t=x names a file "=x".
        take(arguments, spec->option, arg.substr(k + 1));
      } else if (i + 1 < args.size()) {
        take(arguments, spec->option, args[++i]);
      } else {
        fail(joined(
            {"option ", quoted(joined({"-", arg.substr(k, 1)})), " needs a ", spec->valueName}));
      }
      break;
    }
  }
  // After an error `i` no longer marks the first dimension, so the dimensions are left empty.
  if (!arguments.error.empty()) return arguments;
  // `i` counts from 0 after the program's name: for --csv 5' it is 1, and the position is 2.
  if (i < args.size()) arguments.firstDimension = static_cast<int>(i) + 1;
  for (; i < args.size(); ++i) arguments.dimensions.emplace_back(args[i]);
  // Reached by --tape= as well as by an empty argument after --tape or -t.
  if (arguments.tapeFile && arguments.tapeFile->empty()) fail("the tape FILE is an empty name");
  return arguments;
}

Run chooseRun(const Arguments& arguments, bool inputIsTerminal, bool outputIsTerminal) {
  const auto usageError = [](const std::string& what) {
    return Run{RunKind::UsageError, joined({"footinch: ", what, kSeeHelp})};
  };
  // The order of these checks is the precedence: a wrong argument beats --help, --help beats
  // --version, and both beat the complaint about a lone --resume.
  if (!arguments.error.empty()) return usageError(arguments.error);
  if (arguments.help) return {RunKind::ShowHelp, {}};
  if (arguments.version) return {RunKind::ShowVersion, {}};
  if (arguments.resume && !arguments.tapeFile)
    return usageError("--resume carries on a tape kept with --tape FILE");

  const bool addsArguments = !arguments.dimensions.empty();
  // Dimensions given as arguments win over redirected input, which is then read only where a "-"
  // stands among them.
  const bool addsInput = !addsArguments && !inputIsTerminal;
  if (arguments.tapeFile && (addsArguments || addsInput)) {
    return usageError(addsArguments
                          ? "--tape keeps the full-screen machine's tape, not a list of dimensions"
                          : "--tape keeps the full-screen machine's tape, and standard input is "
                            "not a terminal");
  }
  if (addsArguments) return {RunKind::AddArguments, {}};
  if (addsInput) return {RunKind::AddInput, {}};
  // Here there are no dimensions and standard input is a terminal, so there is no list for these
  // two to shape. With both given, the message names --csv.
  if (arguments.csv || arguments.total) {
    return usageError(joined({arguments.csv ? "--csv" : "--total",
                              " needs dimensions to add up, as arguments or on standard input"}));
  }
  // Checked last because the list runs above may write to a file or a pipe; only the full-screen
  // machine is refused here.
  if (!outputIsTerminal) {
    return {RunKind::NeedsATerminal,
            "footinch: the full-screen machine needs a terminal on standard output; "
            "footinch < FILE adds up a list"};
  }
  return {RunKind::Machine, {}};
}

}  // namespace footinch
