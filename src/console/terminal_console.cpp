#include "console/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <variant>
#include <vector>

#include "console/locale_name.h"
#include "console/painter.h"
#include "console/signal_pipe.h"
#include "console/size_gate.h"
#include "console/terminal_input.h"
#include "console/terminal_modes.h"
#include "console/terminfo.h"

namespace footinch {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Ctrl+L draws the whole screen again, as in most full-screen programs; it is
// the console's own key, never one of the program's.
constexpr char kRepaint = 12;

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The parts are made in this order and given back in the reverse one: the
// keyboard, then ncurses ended and its screen left, then the window's size
// asked for back (and why footinch stopped, if it did), then the line
// settings and the descriptors' flags as they were found, and the signal
// handlers last, so that a signal meanwhile still only writes to the pipe.
struct TerminalConsole::Parts {
  // The handlers go in before ncurses starts: ncurses puts in its own for
  // SIGWINCH, SIGTSTP, SIGINT and SIGTERM only where it finds the default,
  // and those are not async-signal-safe.
  SignalPipe signals;
  BlockingDescriptors blocking{kInput, kOutput};
  TerminalModes modes{kInput};
  SizeGate gate{kOutput};
  Painter painter;
  TerminalInput input;

  explicit Parts(const char* term)
      : painter(term, gate.window()),
        input(kInput, {escapeDelayFrom(std::getenv("ESCDELAY")), painter.utf8()}) {
    modes.enterRaw();
    painter.keepModes();
    // Where the terminal cannot tell its size, the one ncurses found.
    gate.assume(painter.size());
  }
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& whyNot) {
  if (!isatty(kInput) || !isatty(kOutput)) {
    whyNot = "standard input and output must be a terminal";
    return nullptr;
  }
  // A UTF-8 terminal whose locale was never installed on this machine (or
  // one forwarded by ssh as the bare codeset, LC_CTYPE=UTF-8) still shows
  // UTF-8: the characters are taken from the locale every system has.
  if (std::setlocale(LC_ALL, "") == nullptr &&
      namesUtf8(
          characterSetting(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* term = std::getenv("TERM");
  whyNot = cursorAddressingProblem(term);
  if (!whyNot.empty()) return nullptr;
  try {
    return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::make_unique<Parts>(term)));
  } catch (const std::runtime_error& error) {
    whyNot = error.what();
    return nullptr;
  }
}

TerminalConsole::TerminalConsole(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::endProgram() { parts_.reset(); }

// ---------------------------------------------------------------------------
// Size

bool TerminalConsole::setConsoleSize(int columns, int rows) {
  SizeGate& gate = parts_->gate;
  // Once started, the grid keeps its size.
  if (gate.open() || gate.request({columns, rows})) return true;
  const std::int64_t deadline = nowMs() + SizeGate::kResizeWaitMs;
  for (std::int64_t now = nowMs(); now < deadline && !gate.fits(); now = nowMs()) {
    pollfd signals{parts_->signals.fd(), POLLIN, 0};
    poll(&signals, 1,
         static_cast<int>(std::min<std::int64_t>(SizeGate::kResizeLookMs, deadline - now)));
    handleSignals();
    const TerminalSize size = gate.measure();
    if (size != TerminalSize{} && size != gate.window()) followResize();
  }
  // The stop: the report stays until a key is pressed, unless the window
  // grows to hold the screen meanwhile (the terminal took the size request
  // late, or the user made the window larger): then footinch starts after all.
  // A key without a name (a terminal's reply, a mouse or focus report) is no
  // key pressed, as on the pages, and a paste is dropped.
  TerminalInput& input = parts_->input;
  while (!gate.decide()) {
    for (std::optional<Decoded> key; (key = takeWaitingKey());)
      if (const Key* pressed = std::get_if<Key>(&*key); pressed && pressed->named()) return false;
    if (input.closed()) return false;
    present();
    if (waitForTerminal(input.msUntilTimeout().value_or(-1))) input.read();
  }
  return true;
}

void TerminalConsole::followResize() {
  const TerminalSize size = parts_->gate.measure();
  if (size == TerminalSize{}) return;
  parts_->gate.follow(size);
  parts_->painter.resize(size);
}

// ---------------------------------------------------------------------------
// The picture: the grid when the window can hold it, a notice when it
// cannot, the stop report when the program stops.

void TerminalConsole::present() {
  if (const auto lines = parts_->gate.linesInstead())
    parts_->painter.showLines(*lines);
  else
    parts_->painter.showScreen(screen);
}

// ---------------------------------------------------------------------------
// Signals

void TerminalConsole::handleSignals() {
  // Several stops that came together are one stop, as for any process: a
  // single continue ends it. A signal that ends the program does so at once.
  bool resized = false;
  bool stop = false;
  bool continued = false;
  for (const int number : parts_->signals.take()) {
    if (number == SignalPipe::kResized)
      resized = true;
    else if (number == SignalPipe::kStop)
      stop = true;
    else if (number == SignalPipe::kContinued)
      continued = true;
    else
      endBySignal(number);
  }
  // Taking the terminal again looks at the window's size afresh anyway.
  if (stop) {
    stopUntilContinued();
  } else if (continued) {
    // Stopped by a signal that cannot be caught: the shell has had the
    // terminal meanwhile, its settings and its screen.
    parts_->painter.leave();
    takeTerminalAgain();
  } else if (resized) {
    followResize();
  }
}

void TerminalConsole::stopUntilContinued() {
  // The terminal goes back to the shell as at the end; the window keeps its
  // size, and keys typed meanwhile are the shell's.
  parts_->painter.leave();
  for (bool stop = true; stop;) {
    parts_->signals.stopProcess();
    // Continued. A signal that ends the program, sent while it was stopped
    // (a shell's "kill %1" continues the job in the background after it),
    // ends it now, before the terminal is taken again: it is given back
    // already. A stop that came since is kept to; a resize is looked at below.
    stop = false;
    for (const int number : parts_->signals.take()) {
      if (number == SignalPipe::kStop)
        stop = true;
      else if (number != SignalPipe::kResized && number != SignalPipe::kContinued)
        endBySignal(number);
    }
  }
  takeTerminalAgain();
}

void TerminalConsole::takeTerminalAgain() {
  // The window may have changed meanwhile.
  SizeGate& gate = parts_->gate;
  if (const TerminalSize size = gate.measure(); size != TerminalSize{}) gate.follow(size);
  parts_->painter.resume(gate.window());
}

void TerminalConsole::endBySignal(int number) {
  // Even from the background (stopped by SIGSTOP, then killed and continued
  // there): a program that ends must not be stopped again by the terminal
  // it gives back.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, nullptr);
  parts_.reset();
  // Die of the signal itself, so that whoever sent it sees that it worked.
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

// ---------------------------------------------------------------------------
// Keys

bool TerminalConsole::waitForTerminal(int timeoutMs) {
  const TerminalInput::Ready ready = parts_->input.wait(timeoutMs, parts_->signals.fd());
  if (ready.other) handleSignals();
  return ready.input;
}

std::optional<Decoded> TerminalConsole::takeWaitingKey() {
  TerminalInput& input = parts_->input;
  for (;;) {
    if (std::optional<Decoded> key = input.next()) {
      // A Ctrl+L in a paste is the paste's text, not the console's key.
      const Key* typed = std::get_if<Key>(&*key);
      if (typed == nullptr || typed->character != kRepaint) return key;
      parts_->painter.repaint();
      continue;
    }
    if (input.closed() || !waitForTerminal(0)) return std::nullopt;
    input.read();
  }
}

std::optional<Decoded> TerminalConsole::waitForKey() {
  TerminalInput& input = parts_->input;
  for (;;) {
    if (std::optional<Decoded> key = takeWaitingKey()) return key;
    if (input.closed()) return std::nullopt;
    // No key is waiting: the moment to bring the terminal up to date.
    present();
    if (waitForTerminal(input.msUntilTimeout().value_or(-1))) input.read();
  }
}

std::optional<KeyOrPaste> TerminalConsole::readKey() {
  std::optional<Decoded> key = waitForKey();
  if (!key) return std::nullopt;
  if (Paste* paste = std::get_if<Paste>(&*key)) return std::move(*paste);
  return std::get<Key>(*key).character;  // 0 for every key without a character
}

std::optional<std::string> TerminalConsole::pollKey() {
  for (;;) {
    const std::optional<Decoded> decoded = takeWaitingKey();
    if (!decoded) {
      if (parts_->input.closed()) return std::nullopt;
      present();  // nothing is waiting
      return "";
    }
    // A paste, or a key without a name, counts as no key: look for the next one.
    const Key* key = std::get_if<Key>(&*decoded);
    if (key == nullptr) continue;
    if (key->hasCharacter()) return std::string(1, key->character);
    if (key->named()) return std::string{'\0', static_cast<char>(key->code)};
  }
}

void TerminalConsole::waitForInput(int timeoutMs) {
  TerminalInput& input = parts_->input;
  if (input.closed() || input.hasKey()) return;
  present();
  const std::optional<int> left = input.msUntilTimeout();
  waitForTerminal(left ? std::min(*left, timeoutMs) : timeoutMs);
}

}  // namespace footinch
