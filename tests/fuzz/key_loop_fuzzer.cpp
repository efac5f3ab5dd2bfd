// Arbitrary terminal bytes through the key decoder and the whole key loop.
// The first bytes of an input steer how the rest reaches the decoder: where
// the reads split, how much time passes between them, whether the program
// was busy meanwhile, the escape delay and the locale. Bracketed pastes
// among the bytes reach the key loop as pastes. After every key and paste the
// program must still be in a sound state: cursor and colours in range, only
// dimension characters in the input line and no more than it holds,
// entryIndex within the tape, and every total the sum the tape rule gives.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/key_decoder.h"
#include "control/calculator.h"
#include "support/scripted_console.h"

namespace {

using footinch::Calculator;
using footinch::Decoded;
using footinch::Key;
using footinch::KeyDecoder;
using footinch::ProgramState;
using footinch::Tape;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken after a key: %s\n", what);
  std::abort();
}

// The characters that may enter the input line.
constexpr const char* kDimensionCharacters = "0123456789.'\"-/";

// Checked once a key on lines of thousands of characters: a C library scan,
// which the fuzzer's coverage does not slow down.
bool onlyDimensionCharacters(const std::string& line) {
  return std::strspn(line.c_str(), kDimensionCharacters) == line.size();
}

// A scripted console that checks the program between keys.
class CheckingConsole : public footinch::testing::ScriptedConsole {
 public:
  const Calculator* calculator = nullptr;

  std::optional<footinch::KeyOrPaste> readKey() override {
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
    require(onlyDimensionCharacters(state.inputLine), "input line character");
    require(state.inputLine.size() <= Calculator::kLongestLine, "input line length");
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

// How the terminal's bytes reach the decoder, from the input's first bytes.
// All of them 0: one read of everything at once, as a paste arrives.
class Delivery {
 public:
  static constexpr std::size_t kSteeringBytes = 4;

  explicit Delivery(const std::uint8_t* steering) {
    static constexpr std::array<int, 4> kDelays{footinch::kDefaultEscapeDelayMs,
                                                footinch::kShortestEscapeDelayMs,
                                                footinch::kLongestEscapeDelayMs, 25};
    static constexpr std::array<std::size_t, 8> kLongestReads{4096, 1, 2, 3, 7, 64, 512, 4096};
    settings_.escapeDelayMs = kDelays[steering[0] & 3];
    settings_.utf8 = (steering[0] & 4) == 0;
    longestRead_ = kLongestReads[(steering[0] >> 3) & 7];
    gaps_ = steering[1] & 3;
    busy_ = (steering[1] >> 2) & 3;  // busy before 0, 1, 2 or 3 in 3 reads
    random_ = 0x9E3779B9u ^ (static_cast<std::uint32_t>(steering[2]) << 8) ^ steering[3];
  }

  KeyDecoder::Settings settings() const { return settings_; }

  std::size_t readLength(std::size_t left) {
    const std::size_t n = longestRead_ == 4096 ? 4096 : 1 + draw() % longestRead_;
    return n < left ? n : left;
  }

  // Milliseconds from one read to the next.
  std::int64_t gap() {
    const std::int64_t delay = settings_.escapeDelayMs;
    switch (gaps_) {
      case 0:
        return 0;
      case 1:
        return delay - 1;  // a slow link: each read just inside the delay
      case 2:
        return draw() % (3 * delay);
      default:
        return draw() % 2 == 0 ? 0 : 10 * delay;
    }
  }

  // The program was busy until the next read, so its bytes were waiting
  // when it looked.
  bool busy() { return draw() % 3 < static_cast<std::uint32_t>(busy_); }

 private:
  std::uint32_t draw() {  // xorshift32
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
  }

  KeyDecoder::Settings settings_;
  std::size_t longestRead_ = 4096;
  int gaps_ = 0;
  int busy_ = 0;
  std::uint32_t random_ = 0;
};

std::vector<Decoded> decode(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, Delivery::kSteeringBytes> steering{};
  const std::size_t steered = size < steering.size() ? size : steering.size();
  for (std::size_t i = 0; i < steered; ++i) steering[i] = data[i];
  Delivery delivery(steering.data());
  const std::string_view bytes(reinterpret_cast<const char*>(data) + steered, size - steered);

  KeyDecoder decoder(delivery.settings());
  std::vector<Decoded> keys;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = delivery.readLength(bytes.size() - at);
    if (at > 0) now += delivery.gap();
    // Before this read the program asks for keys, with these bytes already
    // waiting if it was busy, or (idle) just as they come.
    const bool waiting = delivery.busy();
    while (const std::optional<Decoded> key = decoder.next(now, waiting)) keys.push_back(*key);
    decoder.feed(bytes.substr(at, n), now);
    at += n;
  }
  // Then the terminal pauses, and goes away.
  now += decoder.escapeDelayMs();
  while (const std::optional<Decoded> key = decoder.next(now, false)) keys.push_back(*key);
  decoder.finish();
  while (const std::optional<Decoded> key = decoder.next(now, false)) keys.push_back(*key);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingConsole console;
  for (const Decoded& decoded : decode(data, size)) {
    if (const auto* paste = std::get_if<footinch::Paste>(&decoded)) {
      console.paste(paste->text);
      continue;
    }
    const Key& key = std::get<Key>(decoded);
    if (key.hasCharacter())
      console.type(std::string_view(&key.character, 1));
    else if (key.pressed())
      console.typeExtended(static_cast<char>(key.code));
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
