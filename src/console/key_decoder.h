// Turns the bytes a terminal sends into keystrokes, the way a PC keyboard
// would deliver them: a key with a character gives that character, a key
// without one (arrows, function keys, Alt+letter ...) gives character 0 and a
// PC scan code naming it.
//
// Terminals send most keys without a character as escape sequences that start
// with the same byte as the Esc key itself, so a lone ESC can only be told
// from the start of a sequence by waiting a little: when nothing follows it
// within kEscapeWaitMs it is the Esc key. The decoder knows no clock of its
// own; the caller tells it the time with every call.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace footinch {

struct Key {
  // The key's character (code page 437); 0 for a key without one.
  char character = 0;
  // For a key without a character: its PC scan code, or 0 when the key has no
  // name here (an escape sequence nobody defined, a broken sequence ...).
  std::uint8_t code = 0;

  bool hasCharacter() const { return character != 0; }
  bool named() const { return character != 0 || code != 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

class KeyDecoder {
 public:
  // How long an ESC waits for the rest of a sequence before it stands alone.
  static constexpr int kEscapeWaitMs = 25;

  // Takes bytes read from the terminal at nowMs (any steady clock, in
  // milliseconds). A sequence may be split across any number of calls.
  void feed(std::string_view bytes, std::int64_t nowMs);

  // The next whole keystroke, oldest first. An unfinished sequence whose last
  // byte came kEscapeWaitMs or more before nowMs is taken as it stands first.
  std::optional<Key> next(std::int64_t nowMs);

  // True when a whole keystroke is queued (no waiting needed to get it).
  bool hasKey() const { return !keys_.empty(); }

  // Milliseconds from nowMs until an unfinished sequence is taken as it
  // stands; std::nullopt when nothing is unfinished.
  std::optional<int> msUntilTimeout(std::int64_t nowMs) const;

  // No more bytes will come (the terminal is gone): an unfinished sequence is
  // taken as it stands now.
  void finish();

 private:
  enum class State { Ground, Escape, EscapeEscape, Csi, LinuxFunction, Ss3, Utf8 };

  void take(unsigned char byte);
  void takeInGround(unsigned char byte);
  void emit(Key key);
  void appendToBody(unsigned char byte);
  void emitCsi(unsigned char final);
  void emitSs3(unsigned char final);
  void emitUtf8();
  void timeOut();
  void reset();

  std::deque<Key> keys_;
  State state_ = State::Ground;
  bool alt_ = false;       // the sequence came after an extra ESC (Alt held)
  std::string body_;       // parameter and intermediate bytes of CSI and SS3
  bool overlong_ = false;  // the body was longer than any key sends
  char32_t codePoint_ = 0;
  int utf8Left_ = 0;    // continuation bytes still to come
  int utf8Length_ = 0;  // bytes of the whole character
  std::int64_t lastByteMs_ = 0;
};

}  // namespace footinch
