// The text console that everything in footinch draws through and reads keys from.
//
// Positions count from 1: rows 1 to 43, columns 1 to 80 (81 only right after a
// character was written in column 80). Colours are numbers of the PC text
// palette, 0 to 15, always set as a foreground and background pair. Texts are
// strings of code page 437 codes (see cp437.h); only codes 32 and above are
// ever written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/paste.h"

namespace footinch {

// What readKey gives: the character of one keystroke (0 for a key without
// one), or text pasted into the terminal, which is no keys.
using KeyOrPaste = std::variant<char, Paste>;

class Console {
 public:
  virtual ~Console() = default;

  // Gives the console its size. Returns false when it cannot show that many
  // columns and rows: the console has then reported the stop, waited for a key
  // and the program is to end (after endProgram, with a failure status).
  virtual bool setConsoleSize(int columns, int rows) = 0;

  // Every cell of all 43 rows blank in the current colours; cursor to 1,1.
  virtual void clearConsole() = 0;
  virtual void setColour(int foreground, int background) = 0;
  virtual void setCursor(int row, int column) = 0;

  // Writes by all four writing rules; the cursor stays right after the text.
  virtual void writeText(std::string_view text) = 0;
  // writeText, then one line end.
  virtual void writeLine(std::string_view text) = 0;
  // A numeric field ("####", "##"): written like writeText but without the fit
  // rule, so an overflowing field runs on along the row.
  virtual void writeField(std::string_view text) = 0;

  // Waits for one keystroke or one paste. A key with a character gives that
  // character; a key without one (arrows, function keys, Alt+letter ...)
  // gives character 0; a paste gives its text whole, in the order it came
  // among the keys. std::nullopt only when the keyboard is gone (the terminal
  // was closed).
  virtual std::optional<KeyOrPaste> readKey() = 0;

  // Does not wait. "" when no key is waiting, one character for a key with a
  // character, two for a key without one: 0, then a code naming the key. A
  // paste is dropped and counts as no key. std::nullopt only when the
  // keyboard is gone.
  virtual std::optional<std::string> pollKey() = 0;

  // Sleeps until a key may be waiting, or at most timeoutMs milliseconds, so
  // that a loop over pollKey does not spin a processor core.
  virtual void waitForInput(int timeoutMs) = 0;

  // Gives the console back as it was found at start (size, modes, screen);
  // nothing else is called on it afterwards. The caller then ends the program
  // with its exit status.
  virtual void endProgram() = 0;
};

}  // namespace footinch
