#include "control/calculator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "console/screen_layout.h"
#include "control/tape_listing.h"
#include "dimension/parser.h"
#include "dimension/tape_line.h"
#include "dimension/written_length.h"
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

// A pasted line ends at CR (as terminals paste a line end), LF or CR LF.
constexpr std::string_view kLineEnds = "\r\n";

// What the input line takes of a text: its dimension characters, as many as
// the line holds.
std::string dimensionCharactersOf(std::string_view text) {
  std::string kept;
  for (const char c : text)
    if (isDimensionCharacter(c) && kept.size() < Calculator::kLongestLine) kept += c;
  return kept;
}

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
  // A tape carried on from its record: each entry made and shown as a
  // confirmed line makes it, once, on the first start only.
  for (const double entry : carriedOn_) {
    state_.tape.accumulateValue(entry);
    showTapeLine();
    state_.tape.advanceEntryIndex();
  }
  if (!carriedOn_.empty()) blankInputField();
  carriedOn_.clear();
  mainLoop();
}

void Calculator::mainLoop() {
  while (next_ == Next::Run) {
    std::optional<KeyOrPaste> read = console_.readKey();
    if (!read) {
      next_ = Next::InputClosed;
      return;
    }
    if (Paste* paste = std::get_if<Paste>(&*read)) {
      state_.lastPaste = std::move(paste->text);
      readPaste();
      continue;
    }
    state_.lastKey = std::get<char>(*read);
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
      observer_->entryConfirmed(state_.inputLine,
                                tape.entries[static_cast<std::size_t>(tape.slot())]);
    tape.advanceEntryIndex();
  }
  // The four parts 0 and the sign +1 again.
  tape.parts = {};
  state_.inputLine.clear();
  blankInputField();
}

void Calculator::showTapeLine() { writeTapeLine(console_, state_.tape); }

// Each whole line of the paste is read as a list's line and makes its entry;
// the first line that does not read ends the paste, and the rest is dropped.
// The last line, without a line end, is left in the input line to go on
// typing. Nothing pasted is a key: it never quits, restarts or opens a page.
void Calculator::readPaste() {
  const std::string_view paste = state_.lastPaste;
  // The paste goes on from what is typed, as keys would.
  const bool typedBefore = !state_.inputLine.empty();
  state_.pastedLine = std::move(state_.inputLine);
  state_.inputLine.clear();
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(paste.find_first_of(kLineEnds, at), paste.size());
    state_.pastedLine.append(paste.substr(at, end - at));
    if (end == paste.size()) {
      typeOpenPastedLine();
      break;
    }
    at = end + (paste.substr(end, 2) == "\r\n" ? 2 : 1);
    enterPastedLine();
    if (!state_.pastedLine.empty()) break;  // it did not read
  }
  state_.pastedLine.clear();
  state_.lastPaste.clear();
  if (!state_.inputLine.empty())
    showInputField();
  else if (typedBefore)
    blankInputField();
}

// A whole pasted line: an entry with the figure a list gives it, shown as a
// confirmed one, or nothing for a blank line, a comment or a C line (a paste
// never restarts the tape). A line that does not read stays in pastedLine,
// its dimension characters in the input line to be seen and mended.
void Calculator::enterPastedLine() {
  const ListLine read = readListLine(state_.pastedLine);
  if (read.kind == ListLine::Kind::Bad) {
    state_.inputLine = dimensionCharactersOf(read.written);
    return;
  }
  if (read.kind == ListLine::Kind::Entry) {
    Tape& tape = state_.tape;
    tape.accumulateValue(read.entry);
    showTapeLine();
    if (observer_ != nullptr)
      observer_->entryConfirmed(read.written, tape.entries[static_cast<std::size_t>(tape.slot())]);
    tape.advanceEntryIndex();
    blankInputField();
  }
  state_.pastedLine.clear();
}

// The pasted line without a line end goes into the input line in the
// machine's notation, to be confirmed or typed on. A length with no such
// notation (a count, a metric length) is an entry at once; a line that does
// not read leaves its dimension characters.
void Calculator::typeOpenPastedLine() {
  const ListLine read = readListLine(state_.pastedLine);
  if (read.kind == ListLine::Kind::Restart) return;
  if (read.kind == ListLine::Kind::Entry) {
    const WrittenLength written = readWrittenLength(read.written);
    // Read by its figures as the machine reads it, a line of footinch's own
    // is typed as it stands.
    if (written.kind == WrittenLength::Kind::Length && written.entry == read.entry) {
      if (written.notation.empty()) return enterPastedLine();
      state_.inputLine = written.notation.substr(0, kLongestLine);
      return;
    }
  }
  state_.inputLine = dimensionCharactersOf(read.written);
}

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
