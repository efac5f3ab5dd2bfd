#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/string_sequence.h"

namespace footinch {
namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr std::uint8_t kCtrlAt = 3;  // Ctrl+2, which the terminal sends as NUL
constexpr std::uint8_t kAltEscape = 1;
constexpr std::uint8_t kShiftTab = 15;

// The 8-bit form of CSI.
constexpr unsigned char kEightBitCsi = 0x9B;

// The bytes of an old (X10) mouse report after ESC [ M: button, column, row.
constexpr int kX10ReportBytes = 3;

// The markers of a bracketed paste: ESC [ 200 ~ before the text (read as a
// CSI sequence), ESC [ 201 ~ after it.
constexpr std::string_view kPasteStartBody = "200";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// A body longer than this is no key; it is still read to its end, not kept.
constexpr std::size_t kMaxBody = 32;

// A character typed on a UTF-8 terminal reaches the program as the code the
// PC would give.
Key characterKey(char32_t c) {
  const std::optional<std::uint8_t> code = typedCode(c);
  return code ? Key{static_cast<char>(*code), 0} : Key{};  // Key{}: the PC could not type it
}

Key unnamed() { return Key{}; }
Key withoutCharacter(std::uint8_t code) { return Key{0, code}; }

bool isParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bytes that start a UTF-8 character of two to four bytes: 0xC0 and 0xC1
// could only start an overlong form, 0xF5 and above a character past U+10FFFF.
constexpr unsigned char kFirstUtf8Lead = 0xC2;
constexpr unsigned char kLastUtf8Lead = 0xF4;
bool isUtf8Lead(unsigned char b) { return b >= kFirstUtf8Lead && b <= kLastUtf8Lead; }

// The numbers of a CSI body such as "1;5"; an empty one counts as absent (0).
// A sub-parameter after ':' is ignored.
std::array<int, 2> firstTwoParameters(std::string_view body) {
  std::array<int, 2> out{0, 0};
  std::size_t index = 0;
  bool inSub = false;
  for (char c : body) {
    if (c == ';') {
      if (++index >= out.size()) break;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub && out[index] < 100000) {
      out[index] = out[index] * 10 + (c - '0');
    }
  }
  return out;
}

// Only digits, ';' and ':' make a body a key sends; '<' '=' '>' '?' mark
// replies and private sequences, intermediates are not sent for keys.
bool isKeyBody(std::string_view body) {
  for (char c : body)
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return false;
  return true;
}

}  // namespace

int escapeDelayFrom(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return kDefaultEscapeDelayMs;
  long ms = 0;
  for (const char* c = escDelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscapeDelayMs;
    if (ms < kLongestEscapeDelayMs) ms = ms * 10 + (*c - '0');
  }
  return static_cast<int>(std::clamp<long>(ms, kShortestEscapeDelayMs, kLongestEscapeDelayMs));
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  for (char c : bytes) take(static_cast<unsigned char>(c));
  lastByteMs_ = nowMs;
}

std::optional<Decoded> KeyDecoder::next(std::int64_t nowMs, bool byteWaiting) {
  // A waiting byte may be the rest of the sequence however long ago its start
  // was read (the program may have been busy): only a pause with nothing to
  // read ends it.
  if (keys_.empty() && !byteWaiting && msUntilTimeout(nowMs) == 0) timeOut();
  if (keys_.empty()) return std::nullopt;
  Decoded key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<int> KeyDecoder::msUntilTimeout(std::int64_t nowMs) const {
  if (state_ == State::Ground) return std::nullopt;
  const int wait = state_ == State::Paste ? kPasteWaitMs : settings_.escapeDelayMs;
  const std::int64_t left = lastByteMs_ + wait - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

void KeyDecoder::finish() {
  if (state_ != State::Ground) timeOut();
}

void KeyDecoder::emit(Key key) {
  keys_.emplace_back(std::in_place_type<Key>, key);
  reset();
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  alt_ = false;
  eightBit_ = false;
  body_.clear();
  overlong_ = false;
  string_.reset();
  bytesLeft_ = 0;
  paste_.clear();
  pasteEndMatched_ = 0;
  pasteHandedOver_ = false;
}

void KeyDecoder::take(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      takeInGround(byte);
      return;

    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte == kEsc) {
        // Alt+Esc, or Alt with a key that itself sends a sequence (the rxvt
        // family sends Alt+Up as ESC ESC [ A).
        state_ = State::EscapeEscape;
      } else if (StringSequence::opensAfterEscape(byte)) {
        startString(byte, false);
      } else if (isUtf8Lead(byte)) {
        takeInGround(byte);  // Alt with a non-ASCII character: read it whole
        alt_ = true;
      } else {
        emit(withoutCharacter(altScanCode(byte)));
      }
      return;

    case State::EscapeEscape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        alt_ = true;
        return;
      }
      emit(withoutCharacter(kAltEscape));
      takeInGround(byte);
      return;

    case State::Csi:
      if (byte == '[' && body_.empty()) {
        // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E, where
        // the second '[' would otherwise end the sequence.
        state_ = State::LinuxFunction;
      } else if (byte == 'M' && body_.empty()) {
        state_ = State::X10Mouse;
        bytesLeft_ = kX10ReportBytes;
      } else if (isParameterOrIntermediate(byte)) {
        appendToBody(byte);
      } else if (isFinal(byte)) {
        emitCsi(byte);
      } else {
        // Not part of any sequence: the sequence so far is one key, and this
        // byte is a key of its own.
        timeOut();
        takeInGround(byte);
      }
      return;

    case State::LinuxFunction:
      if (isFinal(byte)) {
        emit(withoutCharacter(linuxFunctionKey(byte, alt_)));
      } else {
        timeOut();
        takeInGround(byte);
      }
      return;

    case State::Ss3:
      // SS3 is one byte after ESC O; some terminals put a modifier digit
      // between them (ESC O 5 P).
      if (byte >= 0x30 && byte <= 0x3F) {
        appendToBody(byte);
      } else if (isFinal(byte)) {
        emitSs3(byte);
      } else {
        timeOut();
        takeInGround(byte);
      }
      return;

    case State::Utf8:
      if (!isContinuation(byte)) {
        timeOut();  // a broken character is a key without a name
        takeInGround(byte);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--bytesLeft_ == 0) emitUtf8();
      return;

    case State::X10Mouse:
      // Any three bytes, whatever they look like: they are the report's.
      if (--bytesLeft_ == 0) emit(unnamed());
      return;

    case State::String:
      takeInString(byte);
      return;

    case State::Paste:
      takeInPaste(byte);
      return;
  }
}

void KeyDecoder::takeInGround(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == kDel) {
    emit(Key{kBackspace, 0});  // most terminals send DEL for Backspace
  } else if (byte == kLineFeed) {
    emit(Key{kEnter, 0});  // tmux sends the keypad's Enter as LF
  } else if (byte == 0) {
    emit(withoutCharacter(kCtrlAt));
  } else if (byte < 0x80) {
    emit(Key{static_cast<char>(byte), 0});
  } else if (!settings_.utf8 && byte == kEightBitCsi) {
    state_ = State::Csi;
    eightBit_ = true;
  } else if (!settings_.utf8 && StringSequence::opensAsEightBit(byte)) {
    startString(byte, true);
  } else if (isUtf8Lead(byte)) {
    state_ = State::Utf8;
    utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    bytesLeft_ = utf8Length_ - 1;
    codePoint_ = byte & (0x7F >> utf8Length_);
  } else {
    emit(unnamed());  // a stray continuation byte, or an 8-bit meta key
  }
}

void KeyDecoder::startString(unsigned char opener, bool eightBit) {
  state_ = State::String;
  string_.emplace(opener, eightBit, !settings_.utf8);
}

// A string sequence is read whole up to its terminator and is one key
// without a name.
void KeyDecoder::takeInString(unsigned char byte) {
  switch (string_->take(byte)) {
    case StringSequence::Step::More:
      return;
    case StringSequence::Step::Ended:
      return emit(unnamed());
    case StringSequence::Step::EndedBeforeEscape:
      // Any other sequence ends the string and starts anew.
      emit(unnamed());
      state_ = State::Escape;
      take(byte);
      return;
  }
}

void KeyDecoder::emitCsi(unsigned char final) {
  const bool alt = alt_;
  if (final == '~' && body_ == kPasteStartBody && !eightBit_) return startPaste();
  if (overlong_ || !isKeyBody(body_)) return emit(unnamed());
  const auto [first, modifier] = firstTwoParameters(body_);
  if (final == '~') return emit(withoutCharacter(tildeKey(first, {modifier, alt})));
  if (final == 'Z' && body_.empty()) return emit(withoutCharacter(kShiftTab));
  // ESC [ A and ESC [ 1 ; 5 A name a key; ESC [ 2 A is no key.
  emit(first <= 1 ? withoutCharacter(letterKey(final, {modifier, alt})) : unnamed());
}

// A sequence longer than any key sends keeps its start and is marked overlong.
void KeyDecoder::appendToBody(unsigned char byte) {
  if (body_.size() < kMaxBody)
    body_ += static_cast<char>(byte);
  else
    overlong_ = true;
}

void KeyDecoder::emitSs3(unsigned char final) {
  const bool alt = alt_;
  if (const std::optional<char> typed = keypadCharacter(final)) {
    // Only the plain form types; a modified one is a key without a name.
    return emit(body_.empty() && !alt ? Key{*typed, 0} : unnamed());
  }
  if (overlong_) return emit(unnamed());
  // The modifier is the only number (ESC O 5 P) or the second (ESC O 1 ; 5 P).
  const auto [first, second] = firstTwoParameters(body_);
  const int modifier = second != 0 ? second : first;
  emit(withoutCharacter(letterKey(final, {modifier, alt})));
}

void KeyDecoder::emitUtf8() {
  static constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  const char32_t c = codePoint_;
  const bool valid = c >= kSmallest[static_cast<std::size_t>(utf8Length_)] && c <= 0x10FFFF &&
                     !(c >= 0xD800 && c <= 0xDFFF);
  // Alt with a character beyond ASCII has no scan code of its own.
  emit(valid && !alt_ ? characterKey(c) : unnamed());
}

void KeyDecoder::startPaste() {
  // ESC ESC [ 200 ~ is the Esc key pressed just before the paste: no key is
  // Alt with a paste.
  const bool escFirst = alt_;
  reset();
  if (escFirst) keys_.emplace_back(std::in_place_type<Key>, Key{static_cast<char>(kEsc), 0});
  state_ = State::Paste;
}

// The end marker's bytes are held back from the text as they match, and go
// into it once a byte shows they were text after all.
void KeyDecoder::takeInPaste(unsigned char byte) {
  if (byte == static_cast<unsigned char>(kPasteEnd[pasteEndMatched_])) {
    if (++pasteEndMatched_ == kPasteEnd.size()) endPaste();
    return;
  }
  appendToPaste(kPasteEnd.substr(0, pasteEndMatched_));
  pasteEndMatched_ = byte == kEsc ? 1 : 0;
  const char text = static_cast<char>(byte);
  if (pasteEndMatched_ == 0) appendToPaste({&text, 1});
}

void KeyDecoder::appendToPaste(std::string_view bytes) {
  if (pasteHandedOver_ || bytes.empty()) return;
  paste_.append(bytes.substr(0, kLongestPaste - paste_.size()));
  if (paste_.size() < kLongestPaste) return;
  keys_.emplace_back(std::in_place_type<Paste>, Paste{std::move(paste_)});
  paste_.clear();
  pasteHandedOver_ = true;
}

// The paste as it stands: at its end marker, or when the marker never came.
// An end marker begun but cut off is no text.
void KeyDecoder::endPaste() {
  if (!pasteHandedOver_) keys_.emplace_back(std::in_place_type<Paste>, Paste{std::move(paste_)});
  reset();
}

// An unfinished sequence taken as it stands.
void KeyDecoder::timeOut() {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      return emit(Key{static_cast<char>(kEsc), 0});
    case State::EscapeEscape:
      return emit(withoutCharacter(kAltEscape));
    case State::Csi:
      // ESC [ with nothing after it is Alt+[; a lone 8-bit CSI is no key.
      return emit(body_.empty() && !alt_ && !eightBit_ ? withoutCharacter(altScanCode('['))
                                                       : unnamed());
    case State::Ss3:
      return emit(body_.empty() && !alt_ ? withoutCharacter(altScanCode('O')) : unnamed());
    case State::String:
      // ESC ] alone is Alt+]; a string cut off by the pause is no key.
      return emit(string_->empty() && !string_->eightBit()
                      ? withoutCharacter(altScanCode(string_->opener()))
                      : unnamed());
    case State::Paste:
      return endPaste();
    case State::LinuxFunction:
    case State::Utf8:
    case State::X10Mouse:
      return emit(unnamed());
  }
}

}  // namespace footinch
