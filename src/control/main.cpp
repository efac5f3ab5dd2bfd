// footinch: an adding machine for feet, inches and fractions of an inch.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_console.h"
#include "control/calculator.h"
#include "control/command_line.h"
#include "control/list_run.h"
#include "control/tape_record.h"

namespace {

// Everything a text on standard out or error needs to reach it, or status 1;
// standard output that cannot take it is said on standard error.
int print(std::FILE* stream, const std::string& text, int status) {
  errno = 0;
  if (std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0) return status;
  const int error = errno != 0 ? errno : EIO;
  if (stream == stdout) std::fprintf(stderr, "footinch: write error: %s\n", std::strerror(error));
  return 1;
}

// The full-screen machine, with its tape record when one is asked for.
int runMachine(const footinch::Arguments& arguments) {
  // The record is opened, locked and read before the terminal is touched.
  footinch::OpenedRecord opened;
  if (arguments.tapeFile) {
    opened =
        footinch::openTapeRecord(*arguments.tapeFile, arguments.resume, footinch::systemClock());
    if (!opened.refusal.empty()) return print(stderr, "footinch: " + opened.refusal + "\n", 1);
  }
  footinch::TapeRecord* const record = opened.record.get();
  std::string whyNot;
  auto console = footinch::TerminalConsole::take(whyNot);
  if (!console) return print(stderr, "footinch: " + whyNot + "\n", 1);

  // From here on every way out, a failure too, passes the giving back below.
  int status = 1;
  std::string failure;
  try {
    if (record) {
      // Should a signal end footinch, its way out says what the end would say.
      console->sayOnSignal([record] { return record->reportAtTheEnd(); });
      record->startSession();
    }
    footinch::Calculator calculator(*console, record, std::move(opened.resumed));
    status = calculator.run();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an unexpected failure";
  }
  console->sayOnSignal(nullptr);
  // The terminal back as it was, then any message on it.
  const std::string afterword = console->giveBack();
  if (!afterword.empty()) print(stderr, afterword, 1);
  if (!failure.empty()) {
    print(stderr, "footinch: " + failure + "\n", 1);
    status = 1;
  }
  const std::string report = record ? record->reportAtTheEnd() : std::string();
  if (!report.empty()) {
    print(stderr, report, 1);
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
