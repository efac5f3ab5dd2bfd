// Arbitrary terminal bytes through the key decoder and the whole key loop.
// After every key the program must still be in a sound state: cursor and
// colours in range, only dimension characters in the input line, entryIndex
// within the tape, and every total the sum the tape rule gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/key_decoder.h"
#include "control/calculator.h"
#include "support/scripted_console.h"

namespace {

using footinch::Calculator;
using footinch::ProgramState;
using footinch::Tape;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken after a key: %s\n", what);
  std::abort();
}

bool isDimensionCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '\'' || c == '"' || c == '-' || c == '/';
}

// A scripted console that checks the program between keys.
class CheckingConsole : public footinch::testing::ScriptedConsole {
 public:
  const Calculator* calculator = nullptr;

  std::optional<char> readKey() override {
    check();
    return ScriptedConsole::readKey();
  }
  std::optional<std::string> pollKey() override {
    check();
    return ScriptedConsole::pollKey();
  }

 private:
  void check() const {
    require(screen.cursorRow() >= 1 && screen.cursorRow() <= 43, "cursor row");
    require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= 81, "cursor column");
    require(screen.foreground() >= 0 && screen.foreground() <= 15, "foreground");
    require(screen.background() >= 0 && screen.background() <= 15, "background");
    if (calculator == nullptr) return;
    const ProgramState& state = calculator->state();
    for (char c : state.inputLine) require(isDimensionCharacter(c), "input line character");
    const Tape& tape = state.tape;
    // Before startUp has run entryIndex is still at its load-time 0.
    require(tape.entryIndex == 0 || (tape.entryIndex >= 1 && tape.entryIndex <= 39), "entryIndex");
    require(tape.entries[0] == 0 && tape.totals[0] == 0, "slot 0 stays 0");
    for (int slot = 1; slot < Tape::kSlots; ++slot) {
      const double sum = tape.totals[slot - 1] + tape.entries[slot];
      const bool unused = tape.entries[slot] == 0 && tape.totals[slot] == 0;
      require(
          unused || tape.totals[slot] == sum || (std::isnan(sum) && std::isnan(tape.totals[slot])),
          "running total");
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes arrive as one burst, then the terminal waits: every unfinished
  // sequence times out.
  footinch::KeyDecoder decoder;
  decoder.feed(std::string_view(reinterpret_cast<const char*>(data), size), 0);
  decoder.finish();

  CheckingConsole console;
  while (const std::optional<footinch::Key> key = decoder.next(1'000)) {
    if (key->hasCharacter())
      console.type(std::string_view(&key->character, 1));
    else if (key->named())
      console.typeExtended(static_cast<char>(key->code));
    else
      console.typeExtended(0);
  }
  // Quitting ends one run; the rest of the keys go to a fresh program.
  while (console.keysLeft() > 0) {
    Calculator calculator(console);
    console.calculator = &calculator;
    calculator.run();
    console.calculator = nullptr;
  }
  return 0;
}
