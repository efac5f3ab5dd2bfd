#include "control/calculator.h"

#include <cmath>
#include <string>
#include <variant>

#include "console/screen_layout.h"
#include "dimension/parser.h"
#include "dimension/tape_line.h"
#include "screens/page.h"

namespace footinch {
namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

using layout::kFieldColumn;
using layout::kFieldRow;
// The input field's cells, all blank.
std::string fieldBlanks() { return std::string(layout::kFieldWidth, ' '); }

// How long a page's wait sleeps between looks at the keyboard.
constexpr int kPollSleepMs = 100;

}  // namespace

int Calculator::run() {
  for (;;) {
    next_ = Next::Run;
    startUp();
    switch (next_) {
      case Next::Run:
      case Next::Restart:
        continue;
      case Next::Quit:
        console_.endProgram();
        return 0;
      case Next::Stop:         // the console could not show 80x43
      case Next::InputClosed:  // the keyboard is gone
        console_.endProgram();
        return 1;
    }
  }
}

void Calculator::startUp() {
  if (!console_.setConsoleSize(layout::kScreenColumns, layout::kScreenRows)) {
    next_ = Next::Stop;
    return;
  }
  console_.clearConsole();
  drawMainScreen();
  state_.tape.entryIndex = 1;
  state_.tape.parts.entrySign = 1;
  mainLoop();
}

void Calculator::mainLoop() {
  while (next_ == Next::Run) {
    const std::optional<KeyOrPaste> key = console_.readKey();
    if (!key) {
      next_ = Next::InputClosed;
      return;
    }
    // A paste is no keys; until the machine reads it, it does nothing.
    if (!std::holds_alternative<char>(*key)) continue;
    state_.lastKey = std::get<char>(*key);
    dispatchKey();
  }
}

void Calculator::dispatchKey() {
  const char key = state_.lastKey;
  // Tests 1 to 15: the dimension characters enter the input line.
  if (isDimensionCharacter(key)) appendKey();
  if (key == kBackspace) eraseLastCharacter();
  if (key == 'H' || key == '?') showHelpScreen();
  if (key == 'h') showHelpScreen();
  if (key == 'S' || key == 's') showInfoScreen();
  if (key == 'C' || key == 'c') {
    restartProgram();
    return;
  }
  if (key == 'Q' || key == 'q') {
    quitProgram();
    return;
  }
  if (key == kEscape) {
    quitProgram();
    return;
  }
  if (key == '=') evaluateInputLine();
  if (key == kEnter) evaluateInputLine();
  if (key == ' ') evaluateInputLine();
  if (key == '+') evaluateInputLine();
}

void Calculator::restartProgram() {
  // Every program variable back to its load-time state; the console keeps its
  // size, colours, cursor and cells until startUp clears it.
  state_ = {};
  next_ = Next::Restart;
  if (observer_ != nullptr) observer_->tapeRestarted();
}

void Calculator::quitProgram() {
  console_.clearConsole();
  next_ = Next::Quit;
}

void Calculator::appendKey() {
  if (state_.inputLine.size() >= kLongestLine) return;
  state_.inputLine += state_.lastKey;
  showInputField();
}

void Calculator::eraseLastCharacter() {
  if (!state_.inputLine.empty()) state_.inputLine.pop_back();
  showInputField();
}

void Calculator::showInputField() {
  console_.setColour(15, 9);
  console_.setCursor(kFieldRow, kFieldColumn);
  console_.writeText(fieldBlanks());
  console_.setCursor(kFieldRow, kFieldColumn);
  console_.writeText(state_.inputLine);
}

void Calculator::blankInputField() {
  console_.setColour(7, 9);
  console_.setCursor(kFieldRow, kFieldColumn);
  console_.writeText(fieldBlanks());
}

void Calculator::evaluateInputLine() {
  Tape& tape = state_.tape;
  tape.parts = parseDimension(state_.inputLine);
  // A value that is not a finite number (a token of 39 digits or more is
  // infinite in single precision) makes no entry, as an empty line makes
  // none: stored, it would spoil every total after it.
  if (tape.parts.hasEntry && std::isfinite(entryValue(tape.parts))) {
    tape.accumulateEntry();
    showTapeLine();
    if (observer_ != nullptr)
      observer_->entryConfirmed(state_.inputLine, tape.entries[static_cast<std::size_t>(tape.slot())]);
    tape.advanceEntryIndex();
  }
  // The four parts 0 and the sign +1 again.
  tape.parts = {};
  state_.inputLine.clear();
  blankInputField();
}

void Calculator::showTapeLine() { writeTapeLine(console_, state_.tape); }

void Calculator::drawMainScreen() { drawPage(console_, mainScreen()); }

void Calculator::showHelpScreen() {
  drawPage(console_, helpPage());
  waitForAnyKey();
  restoreMainScreen();
}

void Calculator::showInfoScreen() {
  drawPage(console_, infoPage());
  waitForAnyKey();
  restoreMainScreen();
}

void Calculator::waitForAnyKey() {
  // The key that ends the wait is dropped. A keyboard that is gone ends the
  // program once the main screen is back.
  for (;;) {
    const std::optional<std::string> key = console_.pollKey();
    if (!key) {
      next_ = Next::InputClosed;
      return;
    }
    if (!key->empty()) return;
    console_.waitForInput(kPollSleepMs);
  }
}

void Calculator::restoreMainScreen() {
  drawMainScreen();
  showInputField();
  // entryIndex itself is the loop counter: the tape line writer takes its slot
  // from it, and it ends at the value it had.
  Tape& tape = state_.tape;
  const float relistBound = tape.entryIndex - 1;
  for (tape.entryIndex = 1; tape.entryIndex <= relistBound; tape.entryIndex += 1) showTapeLine();
}

}  // namespace footinch
