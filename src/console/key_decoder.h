// Turns the bytes a terminal sends into keystrokes, the way a PC keyboard
// would deliver them: a key with a character gives that character, a key
// without one (arrows, function keys, Alt+letter ...) gives character 0 and a
// PC scan code naming it. What a terminal sends that nobody typed (its
// replies, string sequences, mouse reports) becomes one key without a name.
//
// Terminals send most keys without a character as escape sequences that start
// with the same byte as the Esc key itself, so a lone ESC can only be told
// from the start of a sequence by waiting: it is the Esc key once the escape
// delay has passed since it was read and no byte is waiting to be read. The
// decoder knows no clock and no terminal of its own; the caller tells it the
// time, and whether a byte is waiting, with every call.
//
// A bracketed paste, ESC [ 200 ~, the text, ESC [ 201 ~, is no keys: its text
// comes out whole, as one paste, whether or not the terminal was asked to
// mark pastes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/paste.h"
#include "console/string_sequence.h"

namespace footinch {

struct Key {
  // The key's character (code page 437); 0 for a key without one.
  char character = 0;
  // For a key without a character: its PC scan code, or 0 when the key has no
  // name here (an escape sequence nobody defined, a broken sequence ...).
  std::uint8_t code = 0;

  bool hasCharacter() const { return character != 0; }
  // A key a person pressed, with a character or a name: not what a terminal
  // sends by itself (a reply, a report, a sequence nobody defined).
  bool pressed() const { return character != 0 || code != 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

// What the decoder gives: one keystroke, or one paste.
using Decoded = std::variant<Key, Paste>;

// How long an unfinished sequence waits for its next byte, in milliseconds.
constexpr int kDefaultEscapeDelayMs = 100;
constexpr int kShortestEscapeDelayMs = 10;
constexpr int kLongestEscapeDelayMs = 2000;

// The escape delay the ESCDELAY environment variable asks for (nullptr: not
// set): a whole number of milliseconds, kept within the shortest and longest
// delay; anything else leaves the default.
int escapeDelayFrom(const char* escDelay);

class KeyDecoder {
 public:
  // A string sequence (OSC, DCS, APC, PM, SOS) ends after this many bytes
  // even without its terminator.
  static constexpr std::size_t kLongestString = StringSequence::kLongest;
  // A paste whose end marker never comes ends after this many bytes, or once
  // this long has passed since its last byte with no byte waiting. Of a paste
  // that runs past the bytes, the rest up to its end marker is dropped.
  static constexpr std::size_t kLongestPaste = std::size_t{1} << 20;
  static constexpr int kPasteWaitMs = 1000;

  struct Settings {
    int escapeDelayMs = kDefaultEscapeDelayMs;
    // The terminal sends UTF-8: bytes 128 and above are parts of characters.
    // Outside UTF-8 the 8-bit forms of CSI, of the string sequences and of
    // their terminator ST are read as those.
    bool utf8 = true;
  };

  KeyDecoder() = default;
  explicit KeyDecoder(Settings settings) : settings_(settings) {}

  int escapeDelayMs() const { return settings_.escapeDelayMs; }

  // Takes bytes read from the terminal at nowMs (any steady clock, in
  // milliseconds). A sequence may be split across any number of calls, with
  // any time between them.
  void feed(std::string_view bytes, std::int64_t nowMs);

  // The next whole keystroke or paste, oldest first. When none is whole, an
  // unfinished sequence is taken as it stands if its last byte was read the
  // escape delay or more before nowMs and no byte is waiting to be read (an
  // unfinished paste: the paste wait).
  std::optional<Decoded> next(std::int64_t nowMs, bool byteWaiting);

  // True when a whole keystroke or paste is queued (no waiting needed to get it).
  bool hasKey() const { return !keys_.empty(); }

  // Milliseconds from nowMs until an unfinished sequence (or paste) may be
  // taken as it stands; std::nullopt when nothing is unfinished.
  std::optional<int> msUntilTimeout(std::int64_t nowMs) const;

  // No more bytes will come (the terminal is gone): an unfinished sequence is
  // taken as it stands now.
  void finish();

 private:
  enum class State {
    Ground,
    Escape,
    EscapeEscape,
    Csi,
    LinuxFunction,
    Ss3,
    Utf8,
    X10Mouse,
    String,
    Paste,
  };

  void take(unsigned char byte);
  void takeInGround(unsigned char byte);
  void takeInString(unsigned char byte);
  void startString(unsigned char opener, bool eightBit);
  void emit(Key key);
  void appendToBody(unsigned char byte);
  void emitCsi(unsigned char final);
  void emitSs3(unsigned char final);
  void emitUtf8();
  void startPaste();
  void takeInPaste(unsigned char byte);
  void appendToPaste(std::string_view bytes);
  void endPaste();
  void timeOut();
  void reset();

  Settings settings_;
  std::deque<Decoded> keys_;
  State state_ = State::Ground;
  bool alt_ = false;                      // the sequence came after an extra ESC (Alt held)
  bool eightBit_ = false;                 // the sequence began with an 8-bit C1 byte, not ESC
  std::string body_;                      // parameter and intermediate bytes of CSI and SS3
  bool overlong_ = false;                 // the body was longer than any key sends
  std::optional<StringSequence> string_;  // the string sequence being read
  char32_t codePoint_ = 0;
  int bytesLeft_ = 0;   // continuation bytes or mouse report bytes still to come
  int utf8Length_ = 0;  // bytes of the whole character
  std::int64_t lastByteMs_ = 0;
  std::string paste_;                // the paste's text so far
  std::size_t pasteEndMatched_ = 0;  // bytes of the end marker read, held back from the text
  bool pasteHandedOver_ = false;     // the paste reached its longest: the rest is dropped
};

}  // namespace footinch
