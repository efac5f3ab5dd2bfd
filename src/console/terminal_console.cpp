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
#include "console/size_gate.h"
#include "console/terminal_input.h"
#include "console/terminal_session.h"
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

// The terminal held, its window's size, and the keyboard. The session is
// taken first and given back explicitly; the other two hold nothing of the
// terminal.
struct TerminalConsole::Parts {
  TerminalSession session;
  SizeGate gate;
  TerminalInput input;

  explicit Parts(const char* term)
      : session(term, kInput, kOutput),
        gate(session.startSize()),
        input(kInput, {escapeDelayFrom(std::getenv("ESCDELAY")), session.painter().utf8()}) {}
};

std::unique_ptr<TerminalConsole> TerminalConsole::take(std::string& whyNot) {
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

void TerminalConsole::endProgram() { giveBack(); }

std::string TerminalConsole::giveBack() {
  parts_->session.giveBack();
  return parts_->gate.stopReason();
}

// ---------------------------------------------------------------------------
// Size

bool TerminalConsole::setConsoleSize(int columns, int rows) {
  // Once started, as after a restart, the grid keeps its size.
  if (parts_->gate.screenShown()) return true;
  const std::optional<TerminalSize> ask = parts_->gate.sizeToAskFor({columns, rows});
  if (!ask) return true;
  parts_->session.askForSize(*ask);
  waitForTheWindowToFollow();
  return waitOutTheStopReport();
}

void TerminalConsole::waitForTheWindowToFollow() {
  SizeGate& gate = parts_->gate;
  const std::int64_t deadline = nowMs() + SizeGate::kResizeWaitMs;
  for (std::int64_t now = nowMs(); now < deadline && !gate.fits(); now = nowMs()) {
    pollfd signals{parts_->session.signals().fd(), POLLIN, 0};
    poll(&signals, 1,
         static_cast<int>(std::min<std::int64_t>(SizeGate::kResizeLookMs, deadline - now)));
    handleSignals();
    const TerminalSize size = parts_->session.measure();
    if (size != TerminalSize{} && size != gate.window()) followResize();
  }
}

bool TerminalConsole::waitOutTheStopReport() {
  // The stop: the report stays until a key is pressed, unless the window
  // grows to hold the screen meanwhile (the terminal took the size request
  // late, or the user made the window larger): then footinch starts after all.
  // What a terminal sends without a key being pressed (a reply, a mouse or
  // focus report) is no key pressed, as on the pages, and a paste is dropped.
  TerminalInput& input = parts_->input;
  while (!parts_->gate.holdsScreenAfterWait()) {
    for (std::optional<Decoded> key; (key = takeWaitingKey());)
      if (const Key* typed = std::get_if<Key>(&*key); typed && typed->pressed()) return false;
    if (input.closed()) return false;
    present();
    if (waitForTerminal(input.msUntilTimeout().value_or(-1))) readTerminal();
  }
  return true;
}

void TerminalConsole::followResize() {
  const TerminalSize size = parts_->session.measure();
  if (size == TerminalSize{}) return;
  parts_->gate.follow(size);
  parts_->session.painter().resize(size);
}

// ---------------------------------------------------------------------------
// The picture: the grid when the window can hold it, a notice when it
// cannot, the stop report when the program stops.

void TerminalConsole::present() {
  Painter& painter = parts_->session.painter();
  if (const auto lines = parts_->gate.linesInstead())
    painter.showLines(*lines);
  else
    painter.showScreen(screen);
}

// ---------------------------------------------------------------------------
// Signals

void TerminalConsole::handleSignals() {
  // Several stops that came together are one stop, as for any process: a
  // single continue ends it. A signal that ends the program does so at once.
  bool resized = false;
  bool stop = false;
  bool continued = false;
  for (const int number : parts_->session.signals().take()) {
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
    // Stopped by a signal that cannot be caught.
    followWindow();
    parts_->session.takeAgain(parts_->gate.window());
  } else if (resized) {
    followResize();
  }
}

void TerminalConsole::stopUntilContinued() {
  parts_->session.suspend();
  for (bool stop = true; stop;) {
    parts_->session.signals().stopProcess();
    // Continued. A signal that ends the program, sent while it was stopped
    // (a shell's "kill %1" continues the job in the background after it),
    // ends it now, before the terminal is taken again: it is given back
    // already. A stop that came since is kept to; a resize is looked at below.
    stop = false;
    for (const int number : parts_->session.signals().take()) {
      if (number == SignalPipe::kStop)
        stop = true;
      else if (number != SignalPipe::kResized && number != SignalPipe::kContinued)
        endBySignal(number);
    }
  }
  // The window may have changed meanwhile.
  followWindow();
  parts_->session.resume(parts_->gate.window());
}

void TerminalConsole::followWindow() {
  if (const TerminalSize size = parts_->session.measure(); size != TerminalSize{})
    parts_->gate.follow(size);
}

void TerminalConsole::endBySignal(int number) {
  // Even from the background (stopped by SIGSTOP, then killed and continued
  // there): a program that ends must not be stopped again by the terminal
  // it gives back.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, nullptr);
  // This path never returns to main: what main would say once the terminal
  // is given back is said here, in one write.
  std::string said = giveBack();
  if (wordsOnSignal_) said += wordsOnSignal_();
  if (!said.empty()) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, said.data(), said.size());
  }
  // Die of the signal itself, so that whoever sent it sees that it worked.
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

// ---------------------------------------------------------------------------
// Keys

bool TerminalConsole::waitForTerminal(int timeoutMs) {
  const TerminalInput::Ready ready = parts_->input.wait(timeoutMs, parts_->session.signals().fd());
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
      parts_->session.painter().repaint();
      continue;
    }
    if (input.closed() || !waitForTerminal(0)) return std::nullopt;
    readTerminal();
  }
}

std::optional<Decoded> TerminalConsole::waitForKey() {
  TerminalInput& input = parts_->input;
  for (;;) {
    if (std::optional<Decoded> key = takeWaitingKey()) return key;
    if (input.closed()) return std::nullopt;
    // No key is waiting: the moment to bring the terminal up to date.
    present();
    if (waitForTerminal(input.msUntilTimeout().value_or(-1))) readTerminal();
  }
}

void TerminalConsole::readTerminal() {
  TerminalInput& input = parts_->input;
  input.read();
  // A terminal in raw mode has no end of file: its input ends when it is
  // hung up (the window closed, the line dropped). The kernel's SIGHUP for
  // it may come before or after the end is read, or, under a shell that
  // forwards it, not at all: the end of the controlling terminal's input
  // ends footinch by SIGHUP whichever comes first.
  if (input.closed() && parts_->session.hangUpEndsBySignal()) endBySignal(SIGHUP);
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
    if (key->pressed()) return std::string{'\0', static_cast<char>(key->code)};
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
