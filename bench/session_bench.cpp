// make bench: footinch measured in a real pseudo-terminal, read through the
// same libvterm harness as the end-to-end tests. Every figure is the median of
// several runs (BENCH_RUNS, default 5) and stands beside its reference,
// measured in the same run. Prints one Markdown table.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// The 10 000-character paste of one line as this benchmark measured it while
// each key still scrolled the screen once for every row of the line past the
// bottom (15-core x86_64 machine, load average 20): a fifth of it is the target.
constexpr double kPasteLineBeforeMs = 24.2;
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
      pasteMillionMs, peakKiB, listMs, floorMs, awkMs, keyCpuUs, referenceKeyCpuUs, firstByteUs,
      referenceFirstByteUs, keyBytes, referenceKeyBytes;
};

// A program in a bare pseudo-terminal (80x43, xterm-256color, UTF-8) whose
// bytes are counted and timed, not read as a screen: for figures finer than
// the libvterm harness can take.
class RawPty {
 public:
  explicit RawPty(const char* program) {
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
    for (const char* kept : {"PATH", "HOME"})
      if (const char* value = std::getenv(kept))
        environment.push_back(std::string(kept) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    winsize size{};
    size.ws_row = footinch::layout::kScreenRows;
    size.ws_col = footinch::layout::kScreenColumns;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    require(pid_ >= 0, "forkpty failed");
    if (pid_ == 0) {
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    // Never blocked writing a paste while the program waits to write.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~RawPty() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  pid_t pid() const { return pid_; }

  // Reads until nothing has come for `quietMs` (`firstMs` for the first
  // byte); the bytes read.
  std::size_t drain(int quietMs, int firstMs = -1) {
    std::size_t total = 0;
    for (pollfd p{master_, POLLIN, 0};
         poll(&p, 1, total == 0 && firstMs >= 0 ? firstMs : quietMs) > 0;) {
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
    }
    return total;
  }

  // Sends one key and reads what it brings back: the time until its first
  // byte, in microseconds, and the bytes in all.
  double keyToFirstByteUs(char key, std::size_t& bytes) {
    const auto start = Clock::now();
    require(write(master_, &key, 1) == 1, "cannot type at the program");
    pollfd p{master_, POLLIN, 0};
    require(poll(&p, 1, static_cast<int>(kLong.count())) > 0, "no answer to a key");
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    bytes += drain(kKeyQuietMs);
    return us;
  }

  // Offers all of `text` at once, as a paste, reading what comes back
  // meanwhile, and waits for the program to end, which it must do with
  // status 0: the milliseconds from the first byte sent to the end.
  double sendUntilEndMs(const std::string& text) {
    const auto start = Clock::now();
    std::size_t sent = 0;
    for (;;) {
      pollfd p{master_, static_cast<short>(POLLIN | (sent < text.size() ? POLLOUT : 0)), 0};
      require(poll(&p, 1, static_cast<int>(kLong.count())) > 0, "the program takes nothing");
      if (p.revents & POLLOUT) {
        const ssize_t put = write(master_, text.data() + sent, text.size() - sent);
        if (put > 0) sent += static_cast<std::size_t>(put);
      }
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[65536];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        // EIO: the program has closed the terminal, by ending.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    const double ms = msSince(start);
    require(sent == text.size(), "the program ended before it had taken everything");
    require(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the program did not end with status 0");
    return ms;
  }

  // The end after q.
  void quit() {
    const char q = 'q';
    require(write(master_, &q, 1) == 1, "cannot type at the program");
    drain(static_cast<int>(kQuiet.count()));
  }

  // Nothing more comes for this long once a key's answer has begun.
  static constexpr int kKeyQuietMs = 3;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

struct KeyLoop {
  double cpuUsPerKey;
  double medianFirstByteUs;
  double bytesPerKey;
};

// Keys typed one at a time, each answered before the next: 20 digits onto a
// line begun, then 20 Backspaces, ten times over; to the program and to the
// reference by turns, key for key, so that both meet the same load.
std::pair<KeyLoop, KeyLoop> measureKeyLoops(const char* program, const char* reference) {
  RawPty own(program);
  RawPty other(reference);
  for (RawPty* t : {&own, &other}) {
    require(t->drain(100, static_cast<int>(kLong.count())) > 0, "a program drew nothing");
    std::size_t bytes = 0;
    t->keyToFirstByteUs('1', bytes);  // the line's first digit repaints the whole field
    t->drain(static_cast<int>(kQuiet.count()));
  }
  std::vector<double> ownFirstByte, otherFirstByte;
  std::size_t ownBytes = 0, otherBytes = 0;
  const double ownBefore = cpuNs(own.pid()), otherBefore = cpuNs(other.pid());
  const auto type = [&](char key) {
    ownFirstByte.push_back(own.keyToFirstByteUs(key, ownBytes));
    otherFirstByte.push_back(other.keyToFirstByteUs(key, otherBytes));
  };
  for (int round = 0; round < 10; ++round) {
    for (int n = 0; n < 20; ++n) type(static_cast<char>('0' + n % 10));
    for (int n = 0; n < 20; ++n) type('\x7f');
  }
  const double ownCpu = cpuNs(own.pid()) - ownBefore, otherCpu = cpuNs(other.pid()) - otherBefore;
  own.quit();
  other.quit();
  const auto figures = [](std::vector<double>& firstByte, double cpu, std::size_t bytes) {
    const double keys = static_cast<double>(firstByte.size());
    std::sort(firstByte.begin(), firstByte.end());
    return KeyLoop{cpu / keys / 1000, firstByte[firstByte.size() / 2],
                   static_cast<double>(bytes) / keys};
  };
  return {figures(ownFirstByte, ownCpu, ownBytes), figures(otherFirstByte, otherCpu, otherBytes)};
}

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

// A paste, then q: from the first byte sent to the program's end (in a bare
// pseudo-terminal, so that no reading of the screen is timed with it).
double pasteThenQuitMs(const char* program, const std::string& text) {
  RawPty t(program);
  require(t.drain(100, static_cast<int>(kLong.count())) > 0, "the program drew nothing");
  return t.sendUntilEndMs(text + "q");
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
    {
      const auto [own, reference] = measureKeyLoops(FOOTINCH_PROGRAM, FOOTINCH_REFERENCE);
      f.keyCpuUs.push_back(own.cpuUsPerKey);
      f.referenceKeyCpuUs.push_back(reference.cpuUsPerKey);
      f.firstByteUs.push_back(own.medianFirstByteUs);
      f.referenceFirstByteUs.push_back(reference.medianFirstByteUs);
      f.keyBytes.push_back(own.bytesPerKey);
      f.referenceKeyBytes.push_back(reference.bytesPerKey);
    }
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
  // A key hands ncurses only what it changed; the bytes sent stay those of
  // the whole screen compared.
  row("Bytes: one digit typed, into a line begun",
      checked(number(nextDigit) + " B", nextDigit <= 36), fullRepaint, "at most 36 B");
  const double keyCpu = median(f.keyCpuUs), referenceKeyCpu = median(f.referenceKeyCpuUs);
  const std::string echo = " (minimal ncursesw program echoing the same keys)";
  row("Processor time per key, typed one at a time",
      checked(number(keyCpu, 1) + " µs", keyCpu <= 1.5 * referenceKeyCpu),
      number(referenceKeyCpu, 1) + " µs" + echo,
      "at most 1.5 x reference (" + number(1.5 * referenceKeyCpu, 1) + " µs)");
  const double firstByte = median(f.firstByteUs),
               referenceFirstByte = median(f.referenceFirstByteUs);
  row("Key to the first byte back, median",
      checked(number(firstByte) + " µs", firstByte <= 1.3 * referenceFirstByte),
      number(referenceFirstByte) + " µs" + echo,
      "at most 1.3 x reference (" + number(1.3 * referenceFirstByte) + " µs)");
  row("Bytes per key, typed one at a time", number(median(f.keyBytes), 1) + " B",
      number(median(f.referenceKeyBytes), 1) + " B" + echo, "");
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
      checked(number(pasteLine, 1) + " ms", pasteLine <= kPasteLineBeforeMs / 5), "",
      "at most a fifth of " + number(kPasteLineBeforeMs, 1) + " ms (" +
          number(kPasteLineBeforeMs / 5, 1) + " ms)");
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
