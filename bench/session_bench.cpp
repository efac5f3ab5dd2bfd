// make bench: footinch measured in a real pseudo-terminal, read through the
// same libvterm harness as the end-to-end tests. Every figure is the median of
// several runs (BENCH_RUNS, default 5) and stands beside its reference,
// measured in the same run. Prints one Markdown table.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "e2e/pty_terminal.h"
#include "e2e/start_wait.h"

extern char** environ;

namespace {

using footinch::e2e::Milliseconds;
using footinch::e2e::PtyOptions;
using footinch::e2e::PtyTerminal;
using footinch::e2e::waitForStart;
using Clock = std::chrono::steady_clock;

constexpr Milliseconds kQuiet(60);
constexpr Milliseconds kLong(10000);

PtyOptions optionsFor(const char* program) {
  PtyOptions options;
  options.argv = {program};
  return options;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bench: %s\n", what);
  std::exit(1);
}

// The main screen back after a page (the start is waited for as the tests wait).
bool mainScreenShown(const PtyTerminal& t) {
  return t.cell(42, 80).glyph == "\u255D" && t.text(34, 23, 3) == " \" " &&
         t.text(2, 49, 5) == "ENTRY";
}
bool helpShown(const PtyTerminal& t) { return t.find("EXAMPLES").has_value(); }

// Processor time the process has used, in nanoseconds (from the scheduler's
// own account, which is finer than clock ticks).
double cpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

// Peak resident memory of the process, in KiB.
double peakRssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

// Bytes the program writes for what `act` makes it do.
double bytesFor(PtyTerminal& t, const std::function<void()>& act) {
  t.settle(kQuiet);
  t.resetOutput();
  act();
  t.settle(kQuiet);
  return static_cast<double>(t.outputBytes());
}

struct Figures {
  std::vector<double> firstScreenMs, referenceMs, firstScreenBytes, repaintBytes, digitBytes,
      nextDigitBytes, backspaceBytes, entryBytes, helpBytes, pageCpuMs, pasteEntriesMs, pasteLineMs,
      pasteMillionMs, peakKiB, listMs, floorMs, awkMs;
};

void measureStart(const char* program, const char* reference, Figures& f) {
  {
    const auto start = Clock::now();
    PtyTerminal t(optionsFor(program));
    require(waitForStart(t, kLong), "no main screen");
    f.firstScreenMs.push_back(msSince(start));
    t.settle(kQuiet);
    f.firstScreenBytes.push_back(static_cast<double>(t.outputBytes()));
    t.type("\x1b");
    t.waitExit(kLong);
  }
  {
    const auto start = Clock::now();
    PtyTerminal t(optionsFor(reference));
    require(waitForStart(t, kLong), "the reference program drew nothing");
    f.referenceMs.push_back(msSince(start));
    t.type("q");
    t.waitExit(kLong);
  }
}

void measureKeys(const char* program, Figures& f) {
  PtyTerminal t(optionsFor(program));
  require(waitForStart(t, kLong), "no main screen");
  // The line's first digit repaints the whole field over the window's blocks;
  // a digit added to a line begun changes one cell.
  f.digitBytes.push_back(bytesFor(t, [&] { t.type("6"); }));
  f.nextDigitBytes.push_back(bytesFor(t, [&] { t.type("2"); }));
  f.backspaceBytes.push_back(bytesFor(t, [&] { t.type("\x7f"); }));
  t.type("6'3-1/2");
  f.entryBytes.push_back(bytesFor(t, [&] { t.type("\r"); }));
  f.helpBytes.push_back(bytesFor(t, [&] {
    t.type("h");
    t.waitUntil([&] { return helpShown(t); }, kLong);
    t.type("x");
    t.waitUntil([&] { return mainScreenShown(t) && !helpShown(t); }, kLong);
  }));
  // A full repaint: the whole screen comes back after the window was too small.
  t.resize(24, 80);
  t.settle(kQuiet);
  f.repaintBytes.push_back(bytesFor(t, [&] { t.resize(43, 80); }));

  // Processor time while a page waits one second for a key.
  t.type("h");
  require(t.waitUntil([&] { return helpShown(t); }, kLong), "no help page");
  t.settle(kQuiet);
  const double before = cpuNs(t.pid());
  t.settle(Milliseconds(1000), Milliseconds(1500));
  f.pageCpuMs.push_back((cpuNs(t.pid()) - before) / 1e6);
  t.type("x");
  t.type("\x1b");
  t.waitExit(kLong);
}

// A paste of 10 000 characters, from the first byte sent to the screen
// showing its last key.
double pasteMs(const char* program, const std::string& text,
               const std::function<bool(const PtyTerminal&)>& lastKeyShown,
               std::vector<double>* peakKiB) {
  PtyTerminal t(optionsFor(program));
  require(waitForStart(t, kLong), "no main screen");
  t.settle(kQuiet);
  const auto start = Clock::now();
  t.type(text, kLong);
  if (!t.waitUntil([&] { return lastKeyShown(t); }, kLong)) {
    std::fprintf(stderr, "%s\n", t.dump().c_str());
    require(false, "the paste did not come through");
  }
  const double ms = msSince(start);
  if (peakKiB) peakKiB->push_back(peakRssKiB(t.pid()));
  t.type("\x1b");
  t.waitExit(kLong);
  return ms;
}

// A paste, then q: from the first byte sent to the program's end.
double pasteThenQuitMs(const char* program, const std::string& text) {
  PtyTerminal t(optionsFor(program));
  require(waitForStart(t, kLong), "no main screen");
  t.settle(kQuiet);
  const auto start = Clock::now();
  t.type(text + "q", kLong);
  const footinch::e2e::ExitStatus status = t.waitExit(kLong);
  require(status == footinch::e2e::ExitStatus::exited(0), "q after the paste did not quit");
  return msSince(start);
}

// A program run without a terminal: standard input from `input`, standard
// output to `output` (/dev/null unless given); the time until it has ended.
double listRunMs(const std::vector<std::string>& args, const std::string& input,
                 const char* output = "/dev/null") {
  std::vector<std::string> argv = args;
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int started =
      posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  require(started == 0, "cannot start the list's program");
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = msSince(start);
  require(WIFEXITED(status) && WEXITSTATUS(status) == 0, "adding up the list failed");
  return ms;
}

// A list of a million lines of feet and inches, as footinch, the C program
// and awk all read them.
std::string writeMillionLines() {
  char path[] = "/tmp/footinch-bench-XXXXXX";
  const int fd = mkstemp(path);
  require(fd >= 0, "cannot make the list's file");
  std::string text;
  for (int n = 0; n < 1000000; ++n) {
    text += std::to_string(n % 100) + "'" + std::to_string(n % 12) + "-1/2\n";
  }
  require(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
          "cannot write the list's file");
  close(fd);
  return path;
}

// The floor must print what footinch prints, or its time says nothing.
void requireTheSameLines(const std::string& list) {
  const auto outputOf = [&](const char* program) {
    const std::string path = list + ".out";  // beside the list, removed at once
    listRunMs({program}, list, path.c_str());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    unlink(path.c_str());
    return text.str();
  };
  require(outputOf(FOOTINCH_PROGRAM) == outputOf(FOOTINCH_LIST_FLOOR),
          "the C program does not print the lines footinch prints");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string number(double v, int decimals = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

int main() {
  const char* runsText = std::getenv("BENCH_RUNS");
  const int runs = std::max(1, runsText ? std::atoi(runsText) : 5);

  // 1249 entries of 8 keys, then 8 keys the field shows once all is handled.
  std::string entries;
  for (int n = 0; n < 1249; ++n) entries += "6'3-1/2+";
  entries += "12345679";
  const auto lastEntryShown = [](const PtyTerminal& t) {
    namespace layout = footinch::layout;
    return t.text(layout::kFieldRow, layout::kFieldColumn, layout::kFieldWidth) ==
           "12345679" + std::string(layout::kFieldWidth - 8, ' ');
  };
  // One line of 10 000 and one of 1 000 000 characters: the input line takes
  // the first 4 000, the rest do nothing; then q.
  const std::string oneLine(10000, '1');
  const std::string millionLine(1000000, '1');
  const std::string list = writeMillionLines();

  requireTheSameLines(list);

  Figures f;
  for (int run = 0; run < runs; ++run) {
    measureStart(FOOTINCH_PROGRAM, FOOTINCH_REFERENCE, f);
    measureKeys(FOOTINCH_PROGRAM, f);
    f.pasteEntriesMs.push_back(pasteMs(FOOTINCH_PROGRAM, entries, lastEntryShown, &f.peakKiB));
    f.pasteLineMs.push_back(pasteThenQuitMs(FOOTINCH_PROGRAM, oneLine));
    f.pasteMillionMs.push_back(pasteThenQuitMs(FOOTINCH_PROGRAM, millionLine));
    f.listMs.push_back(listRunMs({FOOTINCH_PROGRAM}, list));
    f.floorMs.push_back(listRunMs({FOOTINCH_LIST_FLOOR}, list));
    f.awkMs.push_back(listRunMs({"awk", "-F'", "{s += $1 * 12 + $2; print s}"}, list));
  }

  const double repaint = median(f.repaintBytes);
  const double reference = median(f.referenceMs);
  std::printf("| Measure (median of %d runs) | footinch | Reference | Target |\n", runs);
  std::printf("|---|---|---|---|\n");
  const auto row = [](const std::string& what, const std::string& value, const std::string& ref,
                      const std::string& target) {
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), value.c_str(), ref.c_str(),
                target.c_str());
  };
  // A figure that misses its target says so beside it.
  const auto checked = [](const std::string& figure, bool met) {
    return met ? figure : figure + " (misses the target)";
  };
  const std::string fullRepaint = number(repaint) + " B (full repaint)";
  row("Bytes: first complete screen", number(median(f.firstScreenBytes)) + " B", fullRepaint, "");
  const double digit = median(f.digitBytes), nextDigit = median(f.nextDigitBytes);
  row("Bytes: one digit typed, the line's first", checked(number(digit) + " B", digit <= 40),
      fullRepaint, "at most 40 B");
  row("Bytes: one digit typed, into a line begun",
      checked(number(nextDigit) + " B", nextDigit <= 40), fullRepaint, "at most 40 B");
  row("Bytes: Backspace", number(median(f.backspaceBytes)) + " B", fullRepaint, "");
  const double entry = median(f.entryBytes);
  row("Bytes: one confirmed entry", checked(number(entry) + " B", entry <= 200), fullRepaint,
      "at most 200 B");
  row("Bytes: help page shown and left", number(median(f.helpBytes)) + " B", fullRepaint, "");
  const double firstScreen = median(f.firstScreenMs);
  row("Time from start to the first complete screen",
      checked(number(firstScreen, 1) + " ms", firstScreen <= 1.5 * reference),
      number(reference, 1) + " ms (minimal C++ ncursesw program, shared libstdc++)",
      "at most 1.5 x reference (" + number(1.5 * reference, 1) + " ms)");
  const double pageCpu = median(f.pageCpuMs);
  row("Processor time while a page waits 1 s", checked(number(pageCpu, 2) + " ms", pageCpu < 10),
      "", "under 10 ms");
  const double pasteEntries = median(f.pasteEntriesMs), pasteLine = median(f.pasteLineMs);
  row("10 000-character paste (entries)",
      checked(number(pasteEntries, 1) + " ms", pasteEntries < 1000), "", "under 1 s");
  row("10 000-character paste (one line), then q",
      checked(number(pasteLine, 1) + " ms", pasteLine < 1000), "", "under 1 s");
  const double pasteMillion = median(f.pasteMillionMs);
  row("1 000 000-character paste (one line), then q",
      checked(number(pasteMillion, 1) + " ms", pasteMillion < 1000), "", "under 1 s");
  const double listMs = median(f.listMs), floor = median(f.floorMs), awk = median(f.awkMs);
  row("1 000 000 lines added up (footinch < FILE)",
      checked(number(listMs, 1) + " ms", listMs <= 1.5 * floor),
      number(floor, 1) + " ms (a C program printing the same lines, bench/list_floor.c)",
      "at most 1.5 x the C program (" + number(1.5 * floor, 1) + " ms)");
  row("1 000 000 lines summed by awk", number(awk, 1) + " ms", "", "");
  const double peakMiB = median(f.peakKiB) / 1024;
  row("Peak resident memory of a session", checked(number(peakMiB, 2) + " MiB", peakMiB < 8), "",
      "under 8 MiB");
  unlink(list.c_str());
  return 0;
}
