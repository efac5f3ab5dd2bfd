// The adding machine itself: its data, the key loop and the actions of the keys.
// Every procedure works on the data held here; a restart is `state_ = {}`.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "control/tape_observer.h"
#include "dimension/tape.h"

namespace footinch {

// All program data; each is zero or empty when the program is loaded.
struct ProgramState {
  char lastKey = 0;        // the key read last by mainLoop
  std::string lastPaste;   // the text of the paste read last by mainLoop
  std::string pastedLine;  // the pasted line being read, after what was typed before it
  std::string inputLine;   // the dimension characters typed for the next entry
  Tape tape;
};

class Calculator {
 public:
  // The input line takes at most this many characters, fifty rows' worth: a
  // dimension key beyond them does nothing.
  static constexpr std::size_t kLongestLine = 4000;

  // `observer`, when given, is told of every entry and restart as it happens.
  // `carriedOn`: the entries of a tape carried on from its record, made again
  // at the start as if they were typed, without telling the observer.
  explicit Calculator(Console& console, TapeObserver* observer = nullptr,
                      std::vector<double> carriedOn = {})
      : console_(console), observer_(observer), carriedOn_(std::move(carriedOn)) {}

  // Runs the program from start to its end; returns the exit status.
  int run();

  const ProgramState& state() const { return state_; }

 private:
  enum class Next { Run, Restart, Quit, Stop, InputClosed };

  // The actions, one a procedure without arguments, as the key table calls them.
  void startUp();
  void mainLoop();
  void dispatchKey();
  void restartProgram();
  void quitProgram();

  void appendKey();
  void eraseLastCharacter();
  void showInputField();
  void blankInputField();

  void evaluateInputLine();
  void showTapeLine();

  // A paste is read as text, line by line, never as keys.
  void readPaste();
  void enterPastedLine();
  void typeOpenPastedLine();

  void drawMainScreen();
  void showHelpScreen();
  void showInfoScreen();
  void waitForAnyKey();
  void restoreMainScreen();

  Console& console_;
  TapeObserver* observer_;
  std::vector<double> carriedOn_;  // emptied once they are on the tape
  ProgramState state_;
  Next next_ = Next::Run;
};

}  // namespace footinch
