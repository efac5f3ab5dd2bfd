#include "console/string_sequence.h"

#include <array>

namespace footinch {
namespace {

constexpr unsigned char kBel = 0x07;
constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kEightBitSt = 0x9C;

// The byte after ESC that opens each string, its 8-bit form, and whether BEL
// ends it as well as ST.
struct Opener {
  unsigned char afterEscape, eightBit;
  bool endsAtBel;
};
constexpr std::array<Opener, 5> kOpeners{{
    {']', 0x9D, true},   // OSC, an operating system command (or its reply)
    {'P', 0x90, false},  // DCS, a device control string
    {'X', 0x98, false},  // SOS
    {'^', 0x9E, false},  // PM, a privacy message
    {'_', 0x9F, false},  // APC, an application program command
}};

const Opener* openerOf(unsigned char byte, bool eightBit) {
  for (const Opener& o : kOpeners)
    if (byte == (eightBit ? o.eightBit : o.afterEscape)) return &o;
  return nullptr;
}

}  // namespace

bool StringSequence::opensAfterEscape(unsigned char byte) { return openerOf(byte, false); }
bool StringSequence::opensAsEightBit(unsigned char byte) { return openerOf(byte, true); }

StringSequence::StringSequence(unsigned char opener, bool eightBit, bool eightBitSt)
    : opener_(opener), eightBit_(eightBit), eightBitSt_(eightBitSt) {
  const Opener* o = openerOf(opener, eightBit);
  endsAtBel_ = o != nullptr && o->endsAtBel;
}

StringSequence::Step StringSequence::take(unsigned char byte) {
  if (afterEscape_) return byte == '\\' ? Step::Ended : Step::EndedBeforeEscape;  // ESC \ is ST
  if (byte == kEsc) {
    afterEscape_ = true;
    return Step::More;
  }
  if ((byte == kBel && endsAtBel_) || (eightBitSt_ && byte == kEightBitSt)) return Step::Ended;
  // No terminator came: what follows is typed again.
  return ++length_ >= kLongest ? Step::Ended : Step::More;
}

}  // namespace footinch
