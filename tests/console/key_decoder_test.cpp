// Keystrokes from the bytes a terminal sends: characters, keys without one,
// the lone Esc, what terminals send that nobody typed, sequences split across
// reads and long bursts.
#include "console/key_decoder.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/text.h"

namespace footinch {

// GoogleTest finds PrintTo through the argument's namespace, so this stands in footinch and not in
// the unnamed namespace below. The cast through unsigned char makes code 0x82 print as 130 where
// char is signed, not as -126.
void PrintTo(const Key& key, std::ostream* os) {
  if (key.hasCharacter())
    *os << "char " << static_cast<int>(static_cast<unsigned char>(key.character));
  else
    *os << "code " << static_cast<int>(key.code);
}

// The size is printed for every paste, the text only up to 40 bytes, so that a failure in the
// tests of the longest paste stays readable.
void PrintTo(const Paste& paste, std::ostream* os) {
  *os << "paste of " << paste.text.size() << " bytes";
  if (paste.text.size() <= 40) *os << " \"" << paste.text << '"';
}

namespace {

// The tests count their times from the decoder's own default, mostly asking at kWait - 1, when a
// sequence must still be open, and at kWait, when it must be over.
constexpr std::int64_t kWait = kDefaultEscapeDelayMs;

// A key that types something: the character is set and the code stays 0.
Decoded ch(char c) { return Key{c, 0}; }
// A key that types nothing: the character is 0 and the code tells which key it is.
Decoded code(std::uint8_t c) { return Key{0, c}; }
// Neither character nor code. The decoder is to give this for input it takes in as one key but has
// no name for, so that none of its bytes is typed.
const Decoded kNameless{Key{}};

// Whether a byte is waiting to be read when the decoder is asked for a key.
constexpr bool kNothingWaiting = false;
// Tells next() that more bytes are there to read, so an unfinished sequence must stay open even
// when its wait has passed.
constexpr bool kByteWaiting = true;

// Every key there is at nowMs, with nothing more to read.
std::vector<Decoded> drain(KeyDecoder& decoder, std::int64_t nowMs) {
  // Calls next() until it has nothing to give. Since no byte is said to be waiting, a sequence
  // whose wait is over at nowMs is ended here too, so the choice of nowMs decides whether an
  // unfinished key appears.
  std::vector<Decoded> keys;
  while (std::optional<Decoded> key = decoder.next(nowMs, kNothingWaiting)) keys.push_back(*key);
  return keys;
}

// One case of the table-driven tests: what the terminal sends and the keys that must come of it,
// however the bytes are cut into reads.
struct Decoding {
  // Also gives the test its name through caseName. GoogleTest wants the names within one
  // instantiation to differ, so two descriptions must not become the same identifier.
  const char* what;
  // A std::string and not a character pointer, because some cases hold NUL bytes.
  std::string bytes;
  std::vector<Decoded> keys;  // all of them, once the escape wait has passed
  // When true, `keys` must not be empty: check() holds back its last element from the keys
  // expected early.
  bool lastWaits;             // the last key comes only after the escape wait
  bool utf8 = true;           // the terminal sends UTF-8
};

// Changes the encoding alone, so the escape delay stays at the default that kWait stands for.
KeyDecoder decoderFor(const Decoding& d) {
  KeyDecoder::Settings settings;
  settings.utf8 = d.utf8;
  return KeyDecoder(settings);
}

// Lets a failing case show its description in place of the raw bytes of the struct.
void PrintTo(const Decoding& d, std::ostream* os) { *os << d.what; }

// "a lone Esc, after the wait" runs as a_lone_Esc__after_the_wait.
std::string caseName(const ::testing::TestParamInfo<Decoding>& info) {
  // GoogleTest accepts letters, digits and underscores in a parameterised test's name, so the free
  // text of `what` has to be converted.
  return testing::identifier(info.param.what);
}

// Every case instantiated for this fixture runs through all the TEST_P bodies below: whole, in
// pairs, byte by byte with pauses, and cut at each position. A new case therefore needs a key list
// that holds for all of these, not just for one read.
class Decodes : public ::testing::TestWithParam<Decoding> {
 protected:
  // Feeds the bytes in reads of `piece` bytes each (0: one read), `gapMs`
  // apart, asking for keys before each read as the console does, and checks
  // what comes out before and after the escape wait that follows the last.
  void check(std::size_t piece, std::int64_t gapMs) {
    const Decoding& d = GetParam();
    KeyDecoder decoder = decoderFor(d);
    // With `piece` 0 the step is the whole length, which gives a single read. The eight bytes of
    // 6'3-1/2" in pieces of 2 make four reads, starting at 0, 2, 4 and 6.
    const std::size_t step = piece == 0 ? d.bytes.size() : piece;
    std::vector<Decoded> keys;
    std::int64_t now = 0;
    for (std::size_t i = 0; i < d.bytes.size(); i += step) {
      // The first read is at time 0 and the gap comes before each later one, so `now` ends as the
      // time of the last read. The checks after the loop count from there.
      if (i > 0) now += gapMs;
      // Asked after the gap but before the next bytes are fed: the moment when a decoder that gave
      // up too early would split a sequence into wrong keys.
      for (const Decoded& key : drain(decoder, now)) keys.push_back(key);
      decoder.feed(d.bytes.substr(i, step), now);
    }
    // One millisecond before the wait is over, everything but a key that depends on the wait must
    // already be out.
    for (const Decoded& key : drain(decoder, now + kWait - 1)) keys.push_back(key);
    // For "Esc after keys", the keys 1, 2 and Esc with lastWaits set, this leaves 1 and 2. Without
    // lastWaits it is the whole list.
    const std::vector<Decoded> early(d.keys.begin(), d.keys.end() - (d.lastWaits ? 1 : 0));
    EXPECT_EQ(keys, early) << "before the escape wait";
    // Compares with what `early` left over: the one waiting key, or nothing. For cases that do not
    // wait, this checks that time alone brings no further key.
    EXPECT_EQ(drain(decoder, now + kWait),
              std::vector<Decoded>(d.keys.begin() + static_cast<std::ptrdiff_t>(early.size()),
                                   d.keys.end()))
        << "after the escape wait";
  }
};

// No pause and no cut: the plain reading of each case.
TEST_P(Decodes, InOneRead) { check(0, 0); }
// Cuts after each even number of bytes, all at time 0, so what goes wrong here comes from the
// cutting and not from the clock.
TEST_P(Decodes, TwoBytesARead) { check(2, 0); }
// As over a slow link: each byte comes just inside the escape delay.
TEST_P(Decodes, OneByteAReadSlowly) { check(1, kWait - 1); }

// Cut anywhere, the first part read, then the program busy for long while
// the rest waits to be read: the same keys.
TEST_P(Decodes, SplitAnywhereWhileTheRestWaits) {
  // Builds a new decoder for each cut, so nothing is carried over from one position to the next.
  // Both parts hold at least one byte, which means a case of a single byte has no cut to try.
  const Decoding& d = GetParam();
  for (std::size_t cut = 1; cut < d.bytes.size(); ++cut) {
    KeyDecoder decoder = decoderFor(d);
    decoder.feed(d.bytes.substr(0, cut), 0);
    std::vector<Decoded> keys;
    // Ten waits after the first part was read its sequence is long overdue, but a byte is said to
    // be waiting. Only keys that are already complete may come out here.
    while (std::optional<Decoded> key = decoder.next(10 * kWait, kByteWaiting))
      keys.push_back(*key);
    // Feeding the rest starts the wait afresh. The drain at 10 * kWait takes what is now complete,
    // and the one at 11 * kWait a last key that needs the wait, so the full list can be compared
    // whatever lastWaits says.
    decoder.feed(d.bytes.substr(cut), 10 * kWait);
    for (const Decoded& key : drain(decoder, 10 * kWait)) keys.push_back(key);
    for (const Decoded& key : drain(decoder, 11 * kWait)) keys.push_back(key);
    EXPECT_EQ(keys, d.keys) << "cut after byte " << cut;
  }
}

// Kept as a string of its own and joined with +, because a hex escape in a literal takes in every
// hex digit after it: "\x1b" written directly before an A would not be ESC and A. The split
// literals such as "\x9b" "A" further down are there for the same reason.
const std::string kEsc = "\x1b";

// Single bytes need no wait, so lastWaits is false throughout. Both Backspace bytes become 8 and
// both line ends become 13, which leaves the program one value to test for each key. NUL is the
// exception among the control bytes: character 0 means no character, so Ctrl+Space has to come as
// a code.
INSTANTIATE_TEST_SUITE_P(
    Characters, Decodes,
    ::testing::Values(
        Decoding{"a typed dimension",
                 "6'3-1/2\"",
                 {ch('6'), ch('\''), ch('3'), ch('-'), ch('1'), ch('/'), ch('2'), ch('"')},
                 false},
        Decoding{"letters keep their case", "Hhq", {ch('H'), ch('h'), ch('q')}, false},
        Decoding{"Backspace as DEL becomes 8", "\x7f", {ch(8)}, false},
        Decoding{"Backspace as Ctrl+H stays 8", "\x08", {ch(8)}, false},
        Decoding{"Enter is 13", "\r", {ch(13)}, false},
        Decoding{"LF is Enter, as tmux sends the keypad's", "\n", {ch(13)}, false},
        Decoding{"Tab is 9", "\t", {ch(9)}, false},
        Decoding{"Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q and Ctrl+L are plain keys",
                 "\x03\x1a\x13\x11\x0c",
                 {ch(3), ch(26), ch(19), ch(17), ch(12)},
                 false},
        Decoding{"Ctrl+Space sends NUL: Ctrl+2 without a character",
                 std::string(1, '\0'),
                 {code(3)},
                 false},
        Decoding{"space", " ", {ch(' ')}, false}),
    caseName);

// ESC before a byte means Alt with that key, and the code names the key, not the character: 1 and
// ! both give 120, and ' and " both give 40. ESC alone, ESC ESC, ESC [ and ESC O could each be the
// start of something longer, so they are settled only by the wait or by a byte that cannot
// continue them. In ESC [ CR the Enter settles it, and both keys come at once.
INSTANTIATE_TEST_SUITE_P(
    EscAndAlt, Decodes,
    ::testing::Values(
        Decoding{"a lone Esc, after the wait", kEsc, {ch(27)}, true},
        Decoding{"Alt+q", kEsc + "q", {code(16)}, false},
        Decoding{"Alt+Q is the same key", kEsc + "Q", {code(16)}, false},
        Decoding{"Alt+a, Alt+l, Alt+z, Alt+m: one of each row",
                 kEsc + "a" + kEsc + "l" + kEsc + "z" + kEsc + "m",
                 {code(30), code(38), code(44), code(50)},
                 false},
        Decoding{"Alt+1 and Alt+! are the same key",
                 kEsc + "1" + kEsc + "!",
                 {code(120), code(120)},
                 false},
        Decoding{"Alt with the dimension characters types none of them",
                 kEsc + "0" + kEsc + "." + kEsc + "'" + kEsc + "\"" + kEsc + "-" + kEsc + "/",
                 {code(129), code(52), code(40), code(40), code(130), code(53)},
                 false},
        Decoding{"Alt+Space", kEsc + " ", {code(57)}, false},
        Decoding{"Alt+Backspace, both kinds",
                 kEsc + "\x7f" + kEsc + "\x08",
                 {code(14), code(14)},
                 false},
        Decoding{"Alt+Enter, both kinds", kEsc + "\r" + kEsc + "\n", {code(28), code(28)}, false},
        Decoding{"Ctrl+Alt+letter has no name", kEsc + "\x01", {kNameless}, false},
        Decoding{"Alt+Esc, after the wait", kEsc + kEsc, {code(1)}, true},
        Decoding{"Alt+Esc, then a key", kEsc + kEsc + "x", {code(1), ch('x')}, false},
        Decoding{"ESC [ alone is Alt+[", kEsc + "[", {code(26)}, true},
        Decoding{"ESC O alone is Alt+O", kEsc + "O", {code(24)}, true},
        Decoding{"ESC [ then Enter: Alt+[ and Enter", kEsc + "[\r", {code(26), ch(13)}, false},
        Decoding{"Esc after keys", "12" + kEsc, {ch('1'), ch('2'), ch(27)}, true}),
    caseName);

// Terminals spell the same key in several ways, and all spellings must end in one code: Up is 72
// from ESC [ A and from ESC O A. In xterm's form the modifier is 1 plus 1 for Shift, 2 for Alt and
// 4 for Ctrl. So 1;5A is Ctrl+Up (141), 1;2A has only Shift and stays 72, and 1;7D has Alt and
// Ctrl, of which Alt wins (155).
INSTANTIATE_TEST_SUITE_P(
    NamedSequences, Decodes,
    ::testing::Values(
        Decoding{"arrows as CSI",
                 kEsc + "[A" + kEsc + "[B" + kEsc + "[D" + kEsc + "[C",
                 {code(72), code(80), code(75), code(77)},
                 false},
        Decoding{"arrows as SS3",
                 kEsc + "OA" + kEsc + "OB" + kEsc + "OD" + kEsc + "OC",
                 {code(72), code(80), code(75), code(77)},
                 false},
        Decoding{"Home and End, every way",
                 kEsc + "[H" + kEsc + "[F" + kEsc + "OH" + kEsc + "OF" + kEsc + "[1~" + kEsc +
                     "[4~" + kEsc + "[7~" + kEsc + "[8~",
                 {code(71), code(79), code(71), code(79), code(71), code(79), code(71), code(79)},
                 false},
        Decoding{"Insert, Delete, Page Up, Page Down",
                 kEsc + "[2~" + kEsc + "[3~" + kEsc + "[5~" + kEsc + "[6~",
                 {code(82), code(83), code(73), code(81)},
                 false},
        Decoding{"the keypad's middle key", kEsc + "[E" + kEsc + "OE", {code(76), code(76)}, false},
        Decoding{"F1 to F4 as SS3",
                 kEsc + "OP" + kEsc + "OQ" + kEsc + "OR" + kEsc + "OS",
                 {code(59), code(60), code(61), code(62)},
                 false},
        Decoding{"F1 to F5 as the old tilde codes",
                 kEsc + "[11~" + kEsc + "[12~" + kEsc + "[13~" + kEsc + "[14~" + kEsc + "[15~",
                 {code(59), code(60), code(61), code(62), code(63)},
                 false},
        Decoding{"F6 to F12 around the gaps",
                 kEsc + "[17~" + kEsc + "[21~" + kEsc + "[23~" + kEsc + "[24~",
                 {code(64), code(68), code(133), code(134)},
                 false},
        Decoding{"F1 and F5 on the Linux console",
                 kEsc + "[[A" + kEsc + "[[E",
                 {code(59), code(63)},
                 false},
        Decoding{"Ctrl+Up", kEsc + "[1;5A", {code(141)}, false},
        Decoding{"Shift+Up is Up", kEsc + "[1;2A", {code(72)}, false},
        Decoding{"Alt+Up, xterm and rxvt",
                 kEsc + "[1;3A" + kEsc + kEsc + "[A",
                 {code(152), code(152)},
                 false},
        Decoding{"Ctrl+Alt+Left counts as Alt", kEsc + "[1;7D", {code(155)}, false},
        Decoding{"Ctrl+Delete, Alt+Page Down",
                 kEsc + "[3;5~" + kEsc + "[6;3~",
                 {code(147), code(161)},
                 false},
        Decoding{"Shift+F1, Ctrl+F1, Alt+F1",
                 kEsc + "[1;2P" + kEsc + "[1;5P" + kEsc + "[1;3P",
                 {code(84), code(94), code(104)},
                 false},
        Decoding{"Ctrl+F1 with the modifier in SS3",
                 kEsc + "O5P" + kEsc + "O1;5P",
                 {code(94), code(94)},
                 false},
        Decoding{"Shift+F12, Ctrl+F11",
                 kEsc + "[24;2~" + kEsc + "[23;5~",
                 {code(136), code(137)},
                 false},
        Decoding{"Shift+Tab", kEsc + "[Z", {code(15)}, false}),
    caseName);

// Sequences that are read to their end but stand for no known key. Each must come out as exactly
// one nameless key, since otherwise its digits would be typed into a dimension. The thousand
// digits make a parameter larger than any integer type holds. A control byte that breaks off a
// sequence is not lost with it: Enter after ESC [ 1 ; still arrives as 13, and an ESC there starts
// a sequence of its own.
INSTANTIATE_TEST_SUITE_P(
    NamelessSequences, Decodes,
    ::testing::Values(
        Decoding{"an undefined tilde code", kEsc + "[99~", {kNameless}, false},
        Decoding{"a paste's end marker without its start", kEsc + "[201~", {kNameless}, false},
        Decoding{"a modified paste marker", kEsc + "[200;5~", {kNameless}, false},
        Decoding{"a CSI u key", kEsc + "[113;3u", {kNameless}, false},
        Decoding{"xterm's other-keys form", kEsc + "[27;5;13~", {kNameless}, false},
        Decoding{"a terminal's reply with a private marker", kEsc + "[?1;2c", {kNameless}, false},
        Decoding{"an intermediate byte", kEsc + "[1 q", {kNameless}, false},
        Decoding{"a letter with a count", kEsc + "[2A", {kNameless}, false},
        Decoding{"an undefined SS3", kEsc + "Oz" + kEsc + "Ol", {kNameless, kNameless}, false},
        Decoding{"an undefined Linux function key", kEsc + "[[Z", {kNameless}, false},
        Decoding{"sequences ending in other final bytes",
                 kEsc + "[5;5@" + kEsc + "[1;5`" + kEsc + "[0;0;0;0m",
                 {kNameless, kNameless, kNameless},
                 false},
        Decoding{"a CSI with a thousand digits is one key",
                 kEsc + "[" + std::string(1000, '1') + "A",
                 {kNameless},
                 false},
        Decoding{"a CSI broken by Enter: one key, then Enter",
                 kEsc + "[1;\r",
                 {kNameless, ch(13)},
                 false},
        Decoding{"a CSI broken by Esc: one key, then Alt+q",
                 kEsc + "[1" + kEsc + "q",
                 {kNameless, code(16)},
                 false},
        Decoding{"an unfinished CSI, after the wait", kEsc + "[1;5", {kNameless}, true},
        Decoding{"an unfinished SS3 modifier, after the wait", kEsc + "O5", {kNameless}, true}),
    caseName);

// In application mode the keypad sends ESC O and a letter, which must type the same character as
// the main keys. Apart from X for the equals sign, the letters here lie 0x40 above what they type:
// p (0x70) gives 0 (0x30), and M (0x4D) gives Enter (0x0D). With a modifier or Alt the key has no
// name, so a digit is not typed by accident.
INSTANTIATE_TEST_SUITE_P(
    Keypad, Decodes,
    ::testing::Values(Decoding{"the application keypad's digits",
                               kEsc + "Op" + kEsc + "Oq" + kEsc + "Or" + kEsc + "Os" + kEsc + "Ot" +
                                   kEsc + "Ou" + kEsc + "Ov" + kEsc + "Ow" + kEsc + "Ox" + kEsc +
                                   "Oy",
                               {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'),
                                ch('7'), ch('8'), ch('9')},
                               false},
                      Decoding{"the application keypad's point, operators, equals and Enter",
                               kEsc + "On" + kEsc + "Ok" + kEsc + "Om" + kEsc + "Oo" + kEsc + "Oj" +
                                   kEsc + "OX" + kEsc + "OM",
                               {ch('.'), ch('+'), ch('-'), ch('/'), ch('*'), ch('='), ch(13)},
                               false},
                      Decoding{"a keypad key with a modifier or Alt has no name",
                               kEsc + "O5p" + kEsc + kEsc + "OM",
                               {kNameless, kNameless},
                               false}),
    caseName);

// What a terminal sends that nobody typed: each is one key without a name,
// and nothing in it is typed.
INSTANTIATE_TEST_SUITE_P(
    Replies, Decodes,
    ::testing::Values(
        Decoding{"a clipboard reply ended by BEL", kEsc + "]52;c;MTIzNA==\x07", {kNameless}, false},
        Decoding{"a colour reply ended by ST",
                 kEsc + "]11;rgb:1111/1111/1111" + kEsc + "\\",
                 {kNameless},
                 false},
        Decoding{"a window title, then a key",
                 kEsc + "]2;hHsSqQcC 1+2=" + kEsc + "\\5",
                 {kNameless, ch('5')},
                 false},
        Decoding{"DCS, SOS, PM and APC each end at ST",
                 kEsc + "P1$r0m" + kEsc + "\\" + kEsc + "Xq" + kEsc + "\\" + kEsc + "^c" + kEsc +
                     "\\" + kEsc + "_Gq" + kEsc + "\\",
                 {kNameless, kNameless, kNameless, kNameless},
                 false},
        // U+041C, the Cyrillic capital letter Em, is D0 9C in UTF-8: its 9C
        // is part of the character, no 8-bit ST.
        Decoding{"a window title holding a Cyrillic Em, then a key",
                 kEsc + "]2;\xd0\x9c 12+3=q" + kEsc + "\\5",
                 {kNameless, ch('5')},
                 false},
        Decoding{"BEL ends only an OSC", kEsc + "Pq\x07q" + kEsc + "\\", {kNameless}, false},
        Decoding{"a string cut short by a key's sequence",
                 kEsc + "]0;q" + kEsc + "[A",
                 {kNameless, code(72)},
                 false},
        Decoding{"a string of the longest length, ended",
                 kEsc + "]" + std::string(KeyDecoder::kLongestString - 1, 'q') + "\x07",
                 {kNameless},
                 false},
        Decoding{"a string without an end stops at the longest length",
                 kEsc + "]" + std::string(KeyDecoder::kLongestString, 'c') + "5",
                 {kNameless, ch('5')},
                 false},
        Decoding{"Alt+] alone, after the wait", kEsc + "]", {code(27)}, true},
        Decoding{"an unfinished string, after the wait", kEsc + "]0;title", {kNameless}, true},
        Decoding{"an unfinished string ending in ESC, after the wait",
                 kEsc + "]0;q" + kEsc,
                 {kNameless},
                 true},
        Decoding{"an old mouse report: a click in column 49, row 10",
                 kEsc + "[M Q*",
                 {kNameless},
                 false},
        Decoding{"an old mouse report owns any three bytes",
                 kEsc + "[M#\xff\x80" + kEsc + "[M" + kEsc + kEsc + "\r" + "7",
                 {kNameless, kNameless, ch('7')},
                 false},
        Decoding{"an unfinished mouse report, after the wait", kEsc + "[M c", {kNameless}, true},
        Decoding{"SGR and urxvt mouse reports",
                 kEsc + "[<0;49;10M" + kEsc + "[<0;49;10m" + kEsc + "[32;49;10M",
                 {kNameless, kNameless, kNameless},
                 false}),
    caseName);

// Outside UTF-8 a terminal may send the 8-bit forms of CSI and the string
// sequences; in UTF-8 those bytes are parts of characters.
INSTANTIATE_TEST_SUITE_P(
    EightBit, Decodes,
    ::testing::Values(Decoding{"8-bit CSI arrows",
                               "\x9b"
                               "A\x9b"
                               "1;5A",
                               {code(72), code(141)},
                               false,
                               false},
                      Decoding{"an 8-bit OSC ends at BEL, at the 8-bit ST and at ESC \\",
                               "\x9dq\x07\x9dq\x9c\x9dq" + kEsc + "\\",
                               {kNameless, kNameless, kNameless},
                               false,
                               false},
                      Decoding{"8-bit DCS, SOS, PM and APC",
                               "\x90q\x9c\x98q\x9c\x9eq\x9c\x9fq\x9c",
                               {kNameless, kNameless, kNameless, kNameless},
                               false,
                               false},
                      Decoding{
                          "a lone 8-bit CSI, after the wait", "\x9b", {kNameless}, true, false},
                      Decoding{"UTF-8 characters are still read whole",
                               "\xc3\xa9\xe2\x95\x9d",
                               {ch('\x82'), ch('\xbc')},
                               false,
                               false},
                      Decoding{"in UTF-8 they are stray bytes",
                               "\x9b"
                               "A\x9dq\x07",
                               {kNameless, ch('A'), kNameless, ch('q'), ch(7)},
                               false}),
    caseName);

// A character typed in UTF-8 is one key, given by its code page 437 code, or nameless when the
// code page lacks it, as with the euro sign. Broken input costs one nameless key, and the byte
// that broke it is read anew: C3 followed by a still types the a. The overlong form E0 80 AF
// carries the bits of 0x2F, the slash, and must not type one.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decodes,
    ::testing::Values(
        Decoding{"e acute is its code page 437 code", "\xc3\xa9", {ch('\x82')}, false},
        Decoding{"one half, a pound sign, a box corner",
                 "\xc2\xbd\xc2\xa3\xe2\x95\x94",
                 {ch('\xab'), ch('\x9c'), ch('\xc9')},
                 false},
        Decoding{"a character the PC cannot type", "\xe2\x82\xac", {kNameless}, false},
        Decoding{"a four-byte character", "\xf0\x9f\x98\x80", {kNameless}, false},
        Decoding{"Alt with e acute", kEsc + "\xc3\xa9", {kNameless}, false},
        Decoding{"a stray continuation byte",
                 "\x80"
                 "a",
                 {kNameless, ch('a')},
                 false},
        Decoding{"a lead byte cut short by a key",
                 "\xc3"
                 "a",
                 {kNameless, ch('a')},
                 false},
        Decoding{
            "a lead byte cut short by Esc", "\xe2\x95" + kEsc + "[A", {kNameless, code(72)}, false},
        Decoding{"an overlong form is no character", "\xe0\x80\xaf", {kNameless}, false},
        Decoding{"a surrogate is no character", "\xed\xa0\x80", {kNameless}, false},
        Decoding{"an unfinished character, after the wait", "\xc3", {kNameless}, true}),
    caseName);

// Eleven keys of different kinds with nothing between them. Each sequence has to end at its own
// last byte: the 4 after Ctrl+Up and the + after F1 are keys, not parts of what came before.
INSTANTIATE_TEST_SUITE_P(Bursts, Decodes,
                         ::testing::Values(Decoding{
                             "mixed keys keep their order",
                             "1" + kEsc + "[A2" + kEsc + "q3\x7f" + kEsc + "[1;5A4\r" + kEsc +
                                 "OP+",
                             {ch('1'), code(72), ch('2'), code(16), ch('3'), ch(8), code(141),
                              ch('4'), ch(13), code(59), ch('+')},
                             false}),
                         caseName);

// The expected result of a paste: the bytes between the markers, without the markers themselves.
Decoded pasted(std::string text) { return Paste{std::move(text)}; }
// The markers a terminal puts around pasted text in bracketed paste mode. They have the form of
// tilde key sequences, so the start marker can be told from a key only by its number, 200.
const std::string kPasteStart = kEsc + "[200~";
const std::string kPasteEnd = kEsc + "[201~";

// A bracketed paste is its text, whole and as it came, never keys: cut at
// any byte, its markers too, and with keys before and after it.
INSTANTIATE_TEST_SUITE_P(
    Pastes, Decodes,
    ::testing::Values(Decoding{"a paste is its text",
                               kPasteStart + "6'3-1/2\rCut list: 2x 3' pieces, check quality\r" +
                                   kPasteEnd,
                               {pasted("6'3-1/2\rCut list: 2x 3' pieces, check quality\r")},
                               false},
                      Decoding{"keys before and after a paste",
                               "1\x7f" + kPasteStart + "2q" + kPasteEnd + "3" + kEsc + "[A",
                               {ch('1'), ch(8), pasted("2q"), ch('3'), code(72)},
                               false},
                      Decoding{"two pastes one after the other",
                               kPasteStart + "4'\r" + kPasteEnd + kPasteStart + "5'" + kPasteEnd,
                               {pasted("4'\r"), pasted("5'")},
                               false},
                      Decoding{"an empty paste", kPasteStart + kPasteEnd, {pasted("")}, false},
                      Decoding{"an Esc key right before a paste",
                               kEsc + kPasteStart + "h" + kPasteEnd,
                               {ch(27), pasted("h")},
                               false},
                      Decoding{"an Esc key right after a paste, after the wait",
                               kPasteStart + "s" + kPasteEnd + kEsc,
                               {pasted("s"), ch(27)},
                               true},
                      Decoding{"keys' sequences and the end marker's start inside are text",
                               kPasteStart + "a" + kEsc + "[A" + kEsc + "[20b" + kEsc + "[201;" +
                                   kEsc + kPasteEnd,
                               {pasted("a" + kEsc + "[A" + kEsc + "[20b" + kEsc + "[201;" + kEsc)},
                               false},
                      Decoding{"control characters and NUL inside are text",
                               kPasteStart + std::string("\x0c\x03\0\n\t\x7f", 6) + kPasteEnd,
                               {pasted(std::string("\x0c\x03\0\n\t\x7f", 6))},
                               false},
                      Decoding{"UTF-8 inside stays UTF-8",
                               kPasteStart + "5\xe2\x80\xb2 3\xc2\xbd\xe2\x80\xb3" + kPasteEnd,
                               {pasted("5\xe2\x80\xb2 3\xc2\xbd\xe2\x80\xb3")},
                               false},
                      Decoding{"a paste outside UTF-8",
                               kPasteStart + "\xbd\x9b" + kPasteEnd,
                               {pasted("\xbd\x9b")},
                               false,
                               false},
                      Decoding{"a string sequence's opener inside is text",
                               kPasteStart + kEsc + "]0;x" + kPasteEnd + "7",
                               {pasted(kEsc + "]0;x"), ch('7')},
                               false}),
    caseName);

// Every character of code page 437's upper half, typed on a UTF-8 terminal,
// gives its code; the C library's own code page 437 converter is the oracle.
TEST(CodePage, EveryUpperHalfCharacterGivesItsCode) {
  // iconv_open takes the target encoding first and the source second. Failure is reported as the
  // value -1 cast to iconv_t, not as null.
  const iconv_t toUtf8 = iconv_open("UTF-8", "IBM437");
  // Whether this converter exists depends on the C library, so its absence skips the test and does
  // not fail it.
  if (toUtf8 == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no code page 437 converter";
  // All 128 codes count here, because any of them can be typed. That is more than cp437() accepts
  // for drawing, where a character such as e acute becomes a question mark.
  for (int code = 0x80; code <= 0xFF; ++code) {
    char in = static_cast<char>(code);
    char out[8] = {};
    // iconv moves both pointers and lowers both counts as it converts, so all four are set up
    // again for each code.
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    ASSERT_NE(iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    KeyDecoder decoder;
    // What iconv wrote is the buffer's size less what is left: e acute takes two bytes, leaving 6
    // of 8. Nothing ends the text with a NUL, so the length has to be given.
    decoder.feed(std::string_view(out, sizeof out - outLeft), 0);
    // Drained at the time of feeding: a complete character must come at once, without any wait.
    EXPECT_EQ(drain(decoder, 0), std::vector<Decoded>{ch(static_cast<char>(code))})
        << "code " << code;
  }
  iconv_close(toUtf8);
}

// Follows one Esc, read at time 100, up to its timeout. msUntilTimeout counts down, stops at 0
// when the time is past, and is nullopt when nothing is open. It only answers a question: asking
// it for a time 50 ms too late does not end the sequence, which next() still gives afterwards.
TEST(EscapeWait, AnEscStandsAloneOnlyOnceTheWaitHasPassed) {
  KeyDecoder decoder;
  decoder.feed(kEsc, 100);
  EXPECT_EQ(decoder.msUntilTimeout(100), kWait);
  EXPECT_EQ(decoder.msUntilTimeout(100 + kWait - 1), 1);
  EXPECT_EQ(decoder.next(100 + kWait - 1, kNothingWaiting), std::nullopt);
  EXPECT_EQ(decoder.msUntilTimeout(100 + kWait + 50), 0);
  EXPECT_EQ(decoder.next(100 + kWait, kNothingWaiting), ch(27));
  EXPECT_EQ(decoder.msUntilTimeout(100 + kWait), std::nullopt);
  EXPECT_EQ(decoder.next(100 + kWait, kNothingWaiting), std::nullopt);
}

// Each byte fed starts the wait again, so a key may take longer in all than the escape delay as
// long as no single gap does.
TEST(EscapeWait, TheWaitRunsFromTheLastByteOfTheSequence) {
  // An arrow whose bytes come 30 ms apart, as over a slow link, stays an
  // arrow; so does a longer key whose bytes each come just inside the wait.
  KeyDecoder arrow;
  arrow.feed(kEsc, 0);
  EXPECT_EQ(arrow.next(30, kNothingWaiting), std::nullopt);
  arrow.feed("[", 30);
  EXPECT_EQ(arrow.next(60, kNothingWaiting), std::nullopt);
  arrow.feed("A", 60);
  EXPECT_EQ(drain(arrow, 60), std::vector<Decoded>{code(72)});

  KeyDecoder decoder;
  decoder.feed(kEsc, 0);
  // Moves the deadline from kWait to 2 * kWait - 1. At 2 * kWait - 2 the Esc is nearly two waits
  // old, yet the sequence is open with 1 ms left, and the last bytes fed then still complete
  // Ctrl+Up.
  decoder.feed("[1;", kWait - 1);
  EXPECT_EQ(decoder.next(2 * kWait - 2, kNothingWaiting), std::nullopt);
  EXPECT_EQ(decoder.msUntilTimeout(2 * kWait - 2), 1);
  decoder.feed("5A", 2 * kWait - 2);
  EXPECT_EQ(drain(decoder, 2 * kWait - 2), std::vector<Decoded>{code(141)});
}

// Checks that a delay from the settings replaces the default: read at 1000, the Esc is still open
// at 1299 and comes at 1300.
TEST(EscapeWait, TheDelayIsTheOneSet) {
  KeyDecoder::Settings settings;
  settings.escapeDelayMs = 300;
  KeyDecoder decoder(settings);
  EXPECT_EQ(decoder.escapeDelayMs(), 300);
  decoder.feed(kEsc, 1000);
  EXPECT_EQ(decoder.msUntilTimeout(1000), 300);
  EXPECT_EQ(decoder.next(1299, kNothingWaiting), std::nullopt);
  EXPECT_EQ(decoder.next(1300, kNothingWaiting), ch(27));
  // Pins the default to a number. The other tests take kWait from the constant and would follow a
  // changed value without failing.
  EXPECT_EQ(KeyDecoder().escapeDelayMs(), 100);
}

// The delay is given as text. A null pointer, an empty text or anything other than plain digits
// gives the default of 100, which includes a sign, a leading blank, a unit and a decimal point.
// Whole numbers are kept within 10 to 2000: 9 becomes 10 and 2001 becomes 2000. A number too long
// for an integer must also end at 2000 and not wrap around, and 0050 is decimal 50, not octal.
TEST(EscapeWait, EscDelayIsAWholeNumberOfMillisecondsKeptInRange) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, 100}, {"", 100},   {"25", 25},   {"100", 100},   {"2000", 2000},
      {"10", 10},     {"9", 10},   {"0", 10},    {"2001", 2000}, {"99999999999999999999999", 2000},
      {"0050", 50},   {"-5", 100}, {"abc", 100}, {"50ms", 100},  {" 50", 100},
      {"5.5", 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(escapeDelayFrom(c.value), c.ms) << (c.value ? c.value : "(not set)");
}

// Once the wait has ended a sequence, later bytes must not be joined to it.
TEST(EscapeWait, AKeyAfterThePauseIsAKeyOfItsOwn) {
  // Esc, then q typed after a pause: Esc (which quits), not Alt+q.
  KeyDecoder decoder;
  decoder.feed(kEsc, 0);
  EXPECT_EQ(decoder.next(kWait, kNothingWaiting), ch(27));
  decoder.feed("q", kWait + 5);
  EXPECT_EQ(drain(decoder, kWait + 5), std::vector<Decoded>{ch('q')});

  // The same with two bytes read: ESC [ has already been given as Alt+[, so the A that follows is
  // a typed letter and not the end of an Up arrow.
  KeyDecoder half;
  half.feed(kEsc + "[", 0);
  EXPECT_EQ(half.next(kWait, kNothingWaiting), code(26));
  half.feed("A", kWait);
  EXPECT_EQ(drain(half, kWait), std::vector<Decoded>{ch('A')});
}

// The program busy long after an Esc was read, with the rest of its
// sequence waiting to be read: no Esc, however long it has been.
TEST(EscapeWait, AWaitingByteKeepsTheSequenceOpen) {
  KeyDecoder decoder;
  decoder.feed("1" + kEsc, 0);
  // The finished 1 comes out although more bytes are waiting; only the open sequence behind it is
  // held back.
  EXPECT_EQ(decoder.next(5000, kByteWaiting), ch('1'));
  // The wait is over by the clock, so the answer is 0, and yet next() gives nothing while a byte
  // waits. The caller has to read that byte first and then ask again.
  EXPECT_EQ(decoder.msUntilTimeout(5000), 0);
  EXPECT_EQ(decoder.next(5000, kByteWaiting), std::nullopt);
  decoder.feed("[A", 5000);
  EXPECT_EQ(drain(decoder, 5000), std::vector<Decoded>{code(72)});

  // Once nothing is waiting, the delay is over: the Esc stands alone.
  decoder.feed(kEsc, 6000);
  // The same moment asked twice: with a byte waiting the Esc stays open, and without one it is
  // given. The clock alone does not decide.
  EXPECT_EQ(decoder.next(6000 + kWait, kByteWaiting), std::nullopt);
  EXPECT_EQ(decoder.next(6000 + kWait, kNothingWaiting), ch(27));
}

// A complete sequence leaves no timeout running, before or after its key is taken. hasKey()
// reports the key without removing it, and next() removes it.
TEST(EscapeWait, NothingWaitsAfterAWholeSequence) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.msUntilTimeout(0), std::nullopt);
  decoder.feed(kEsc + "[A", 0);
  EXPECT_EQ(decoder.msUntilTimeout(0), std::nullopt);
  EXPECT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.next(0, kNothingWaiting), code(72));
  EXPECT_FALSE(decoder.hasKey());
}

// An open sequence holds back nothing that came before it. hasKey() speaks of finished keys only:
// it turns false once a and b are taken, although the Esc is still held and its full wait is
// running.
TEST(EscapeWait, KeysBeforeAnUnfinishedSequenceComeAtOnce) {
  KeyDecoder decoder;
  decoder.feed("ab" + kEsc, 0);
  EXPECT_TRUE(decoder.hasKey());
  EXPECT_EQ(drain(decoder, 0), (std::vector<Decoded>{ch('a'), ch('b')}));
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_EQ(decoder.msUntilTimeout(0), kWait);
}

// ESC and a string sequence's introducer, then a pause, is Alt with that key.
TEST(StringSequences, AnIntroducerAloneIsAltWithItsKey) {
  // The second character of each string sequence, with the code of the key that types it. Codes go
  // by key, so _ gives 130, the same as the minus sign in the Alt cases above.
  const struct {
    char introducer;
    std::uint8_t code;
  } cases[] = {{']', 27}, {'P', 25}, {'X', 45}, {'^', 125}, {'_', 130}};
  for (const auto& c : cases) {
    KeyDecoder decoder;
    decoder.feed(kEsc + c.introducer, 0);
    // Before the wait is over nothing may come out, as the introducer could still be followed by
    // its string.
    EXPECT_EQ(decoder.next(kWait - 1, kNothingWaiting), std::nullopt) << c.introducer;
    EXPECT_EQ(drain(decoder, kWait), std::vector<Decoded>{code(c.code)}) << c.introducer;
  }
}

// A string whose terminator never came ends at a pause: what is typed after
// it are keys again.
TEST(StringSequences, APauseEndsAString) {
  // The 5q fed at kWait - 1 moves the end of the wait to 2 * kWait - 1, where the whole string, 5q
  // included, comes out as one nameless key. The 5 fed at 3 * kWait finds no string open and is
  // typed.
  KeyDecoder decoder;
  decoder.feed(kEsc + "]0;q", 0);
  EXPECT_EQ(decoder.next(kWait - 1, kNothingWaiting), std::nullopt);
  decoder.feed("5q", kWait - 1);  // inside the wait: still the string's
  EXPECT_EQ(drain(decoder, 2 * kWait - 1), std::vector<Decoded>{kNameless});
  decoder.feed("5", 3 * kWait);
  EXPECT_EQ(drain(decoder, 3 * kWait), std::vector<Decoded>{ch('5')});
}

// With the terminal closed no byte can follow, so finish() settles the open Esc at once, at time
// 0. Keys already decoded stay in front of it.
TEST(ClosedTerminal, FinishTakesAnUnfinishedSequenceAsItStands) {
  KeyDecoder decoder;
  decoder.feed("7" + kEsc, 0);
  decoder.finish();
  EXPECT_EQ(drain(decoder, 0), (std::vector<Decoded>{ch('7'), ch(27)}));
  // With nothing open, a second finish() must not produce another key.
  decoder.finish();
  EXPECT_EQ(decoder.next(1000, kNothingWaiting), std::nullopt);
}

// A paste of 10 000 keystrokes, characters and sequences mixed, read the way
// a terminal hands it over (4096 bytes a read, cut anywhere), comes out
// whole and in order.
TEST(Paste, TenThousandKeysInOrder) {
  // One keystroke as the terminal sends it, together with the key it must give, so that input and
  // expectation can be built side by side.
  struct Stroke {
    std::string bytes;
    Decoded key;
  };
  // Each entry must be complete in itself, since any other may follow it. A lone Esc would not do:
  // it would join the first byte of the next stroke and become Alt.
  const std::vector<Stroke> strokes{
      {"7", ch('7')},           {"'", ch('\'')},
      {"-", ch('-')},           {"/", ch('/')},
      {"\r", ch(13)},           {"\x7f", ch(8)},
      {kEsc + "[A", code(72)},  {kEsc + "[1;5A", code(141)},
      {kEsc + "q", code(16)},   {kEsc + "OP", code(59)},
      {"\xc2\xbd", ch('\xab')}, {kEsc + "[99~", kNameless},
  };
  // A fixed seed, so that a failing run can be repeated with the same strokes.
  std::mt19937 random(2024);
  std::uniform_int_distribution<std::size_t> pick(0, strokes.size() - 1);
  std::string bytes;
  std::vector<Decoded> expected;
  for (int i = 0; i < 10000; ++i) {
    const Stroke& s = strokes[pick(random)];
    bytes += s.bytes;
    expected.push_back(s.key);
  }

  KeyDecoder decoder;
  std::vector<Decoded> keys;
  // The strokes differ in length, so a cut at 4096 bytes can fall inside a sequence or a UTF-8
  // character. All reads are at time 0, which leaves the decoder to join the parts without any
  // help from a timeout. There are no paste markers here: the bytes must come out as separate
  // keys.
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    decoder.feed(std::string_view(bytes).substr(at, 4096), 0);
    for (const Decoded& key : drain(decoder, 0)) keys.push_back(key);
  }
  EXPECT_EQ(keys, expected);
}

// A paste whose end marker never comes ends at a pause of a second with no
// byte waiting, not at the escape delay; what comes after it are keys again.
TEST(Pastes, WithoutItsEndMarkerEndAtAPauseOfASecond) {
  // Inside a paste this longer wait takes the place of the escape delay, since a pause between two
  // reads of pasted text must not turn the rest of it into keys.
  constexpr std::int64_t kPasteWait = KeyDecoder::kPasteWaitMs;
  KeyDecoder decoder;
  decoder.feed(kPasteStart + "6'3", 0);
  // Fed at 500, so the pause is counted from here and not from the start of the paste.
  decoder.feed("-1/2" + kEsc + "[20", 500);  // the end marker's start, cut off
  EXPECT_EQ(decoder.msUntilTimeout(500), kPasteWait);
  EXPECT_EQ(decoder.next(500 + kWait, kNothingWaiting), std::nullopt);
  EXPECT_EQ(decoder.next(500 + kPasteWait - 1, kNothingWaiting), std::nullopt);
  // As with key sequences, a waiting byte keeps the paste open even when its pause is over.
  EXPECT_EQ(decoder.next(500 + kPasteWait, kByteWaiting), std::nullopt);
  // The beginning of the end marker is left out of the text. Inside a finished paste the same
  // bytes, followed by something other than the marker's rest, are kept as text.
  EXPECT_EQ(decoder.next(500 + kPasteWait, kNothingWaiting), pasted("6'3-1/2"));
  // By now the paste is closed, so q is a key again.
  decoder.feed("q", 2000);
  EXPECT_EQ(drain(decoder, 2000), std::vector<Decoded>{ch('q')});
}

// finish() closes an open paste as it does an open key sequence: the text so far is given at once,
// behind the key that was decoded before it.
TEST(Pastes, AClosedTerminalEndsAPasteAsItStands) {
  KeyDecoder decoder;
  decoder.feed("1" + kPasteStart + "2'", 0);
  decoder.finish();
  EXPECT_EQ(drain(decoder, 0), (std::vector<Decoded>{ch('1'), pasted("2'")}));
}

// A paste ends at its longest; the rest of it, up to its end marker, is
// dropped rather than read as keys.
TEST(Pastes, EndAtTheirLongestAndDropTheRest) {
  // Lengths on both sides of the limit, exactly at it, and far beyond it, where the part to be
  // dropped spans twice the limit.
  constexpr std::size_t kLongest = KeyDecoder::kLongestPaste;
  for (const std::size_t length : {kLongest - 1, kLongest, kLongest + 1, 3 * kLongest}) {
    std::string text(length, '1');
    // Puts an Enter at every eighth position (7, 15, 23 and so on). A text of nothing but 1s would
    // hide bytes that were lost in one place and made up for in another.
    for (std::size_t i = 7; i < length; i += 8) text[i] = '\r';
    // The 3 after the end marker shows that the decoder still finds the marker while dropping, and
    // that it returns to reading keys right behind it.
    const std::string bytes = "2" + kPasteStart + text + kPasteEnd + "3";
    KeyDecoder decoder;
    std::vector<Decoded> got;
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      decoder.feed(std::string_view(bytes).substr(at, 4096), 0);
      for (const Decoded& key : drain(decoder, 0)) got.push_back(key);
    }
    // substr cuts nothing off the first two lengths and cuts the others to kLongest. In each case
    // there must be one paste, never a second one made of the rest.
    const std::vector<Decoded> expected{ch('2'), pasted(text.substr(0, kLongest)), ch('3')};
    EXPECT_EQ(got, expected) << length << " bytes";
  }
}

// Past its longest with no end marker, a paste drops what comes until a
// pause of a second; then keys are keys again.
TEST(Pastes, PastTheirLongestWithoutAnEndDropBytesUntilAPause) {
  KeyDecoder decoder;
  // Ten bytes too many and no end marker. The paste must come out at time 0, as soon as it is
  // full, without waiting for the pause.
  decoder.feed(kPasteStart + std::string(KeyDecoder::kLongestPaste + 10, '5'), 0);
  EXPECT_EQ(drain(decoder, 0),
            std::vector<Decoded>{pasted(std::string(KeyDecoder::kLongestPaste, '5'))});
  // Still dropped, as the pause is not over. It also starts the pause again, which now ends at 500
  // + kPasteWaitMs.
  decoder.feed("q", 500);
  EXPECT_EQ(drain(decoder, 500 + KeyDecoder::kPasteWaitMs - 1), std::vector<Decoded>{});
  // The end of the pause only stops the dropping. It must give neither an empty paste nor a
  // nameless key, as the text was handed over before.
  EXPECT_EQ(drain(decoder, 500 + KeyDecoder::kPasteWaitMs), std::vector<Decoded>{});
  decoder.feed("q", 2000);
  EXPECT_EQ(drain(decoder, 2000), std::vector<Decoded>{ch('q')});
}

}  // namespace
}  // namespace footinch
