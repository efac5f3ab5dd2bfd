// footinch: an adding machine for feet, inches and fractions of an inch.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_console.h"
#include "control/calculator.h"
#include "control/command_line.h"
#include "control/list_run.h"
#include "control/tape_record.h"

namespace {

// Everything a line on standard out or error needs to reach it, or status 1.
int print(std::FILE* stream, const std::string& text, int status) {
  const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  return written ? status : 1;
}

// A line of footinch's own on standard error.
std::string errorLine(const std::string& what) { return "footinch: " + what + "\n"; }

// The record told of every entry and restart; after each, the console's
// report for an end by a signal says what the record could not write.
class ReportedRecord : public footinch::TapeObserver {
 public:
  ReportedRecord(footinch::TapeRecord& record, footinch::TerminalConsole& console)
      : record_(record), console_(console) {
    report();
  }
  void entryConfirmed(std::string_view written, double entry) override {
    record_.entryConfirmed(written, entry);
    report();
  }
  void tapeRestarted() override {
    record_.tapeRestarted();
    report();
  }

 private:
  void report() {
    const std::string shortfall = record_.shortfall();
    console_.prepareReportOnSignal(shortfall.empty() ? "" : errorLine(shortfall));
  }

  footinch::TapeRecord& record_;
  footinch::TerminalConsole& console_;
};

// The full-screen machine, with its tape record when one is asked for.
int runMachine(const footinch::Arguments& arguments) {
  // The record is opened before the terminal is touched.
  std::unique_ptr<footinch::TapeRecord> record;
  std::string whyNot;
  if (arguments.tapeFile) {
    record = footinch::TapeRecord::open(*arguments.tapeFile, whyNot);
    if (!record) return print(stderr, errorLine(whyNot), 1);
  }
  auto console = footinch::TerminalConsole::open(whyNot);
  if (!console) return print(stderr, errorLine(whyNot), 1);
  if (record) record->startSession();

  int status = 1;
  std::string failure;
  try {
    std::optional<ReportedRecord> reported;
    if (record) reported.emplace(*record, *console);
    footinch::Calculator calculator(*console, reported ? &*reported : nullptr);
    status = calculator.run();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an unexpected failure";
  }
  // The terminal back as it was, then any message on it.
  const std::string afterword = console->giveBack();
  if (!afterword.empty()) print(stderr, afterword, 1);
  if (!failure.empty()) {
    print(stderr, errorLine(failure), 1);
    status = 1;
  }
  if (record && !record->shortfall().empty()) {
    print(stderr, errorLine(record->shortfall()), 1);
    status = 1;
  }
  return status;
}

int run(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const footinch::Arguments arguments = footinch::parseArguments(args);
  const footinch::Run run = footinch::chooseRun(arguments, isatty(0) == 1, isatty(1) == 1);
  switch (run.kind) {
    case footinch::RunKind::ShowHelp:
      return print(stdout, footinch::usageText(), 0);
    case footinch::RunKind::ShowVersion:
      return print(stdout, footinch::versionText() + "\n", 0);
    case footinch::RunKind::UsageError:
      return print(stderr, run.message + "\n", 2);
    case footinch::RunKind::NeedsATerminal:
      return print(stderr, run.message + "\n", 1);
    case footinch::RunKind::AddArguments:
    case footinch::RunKind::AddInput:
      return footinch::addUpList(arguments, run.kind);
    case footinch::RunKind::Machine:
      break;
  }
  return runMachine(arguments);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "footinch: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "footinch: an unexpected failure\n");
  }
  return 1;
}
