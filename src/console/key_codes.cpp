#include "console/key_codes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace footinch {
namespace {

constexpr unsigned char kDel = 0x7F;

// The codes of a key without a character, alone and with each modifier, as
// the PC keyboard gives them. Shift leaves the grey keys as they are.
struct NamedKey {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr NamedKey kUp{72, 72, 141, 152};
constexpr NamedKey kDown{80, 80, 145, 160};
constexpr NamedKey kLeft{75, 75, 115, 155};
constexpr NamedKey kRight{77, 77, 116, 157};
constexpr NamedKey kHome{71, 71, 119, 151};
constexpr NamedKey kEnd{79, 79, 117, 159};
constexpr NamedKey kPageUp{73, 73, 132, 153};
constexpr NamedKey kPageDown{81, 81, 118, 161};
constexpr NamedKey kInsert{82, 82, 146, 162};
constexpr NamedKey kDelete{83, 83, 147, 163};
constexpr NamedKey kBegin{76, 76, 143, 0};  // the keypad's middle key, 5 without NumLock

// F1 to F12; F11 and F12 came later and sit apart.
constexpr std::array<NamedKey, 12> kFunction{{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// A small table from the byte or number that ends a sequence to the key it
// names.
template <typename Id>
struct Named {
  Id id;
  NamedKey key;
};

template <typename Id, std::size_t N>
const NamedKey* lookUp(const std::array<Named<Id>, N>& table, Id id) {
  for (const Named<Id>& entry : table)
    if (entry.id == id) return &entry.key;
  return nullptr;
}

// The keys of a CSI or SS3 sequence ending in a letter: ESC [ A, ESC O A,
// ESC [ 1 ; 5 A ...
constexpr std::array<Named<unsigned char>, 11> kLetterKeys{{
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'E', kBegin},
    {'P', kFunction[0]},
    {'Q', kFunction[1]},
    {'R', kFunction[2]},
    {'S', kFunction[3]},
}};

// The keys of ESC [ n ~ (and ESC [ n ; m ~ with a modifier). Numbers 7 and 8
// are Home and End on the rxvt family; the gaps at 16 and 22 are historical.
constexpr std::array<Named<int>, 20> kTildeKeys{{
    {1, kHome},         {7, kHome},         {2, kInsert},        {3, kDelete},
    {4, kEnd},          {8, kEnd},          {5, kPageUp},        {6, kPageDown},
    {11, kFunction[0]}, {12, kFunction[1]}, {13, kFunction[2]},  {14, kFunction[3]},
    {15, kFunction[4]}, {17, kFunction[5]}, {18, kFunction[6]},  {19, kFunction[7]},
    {20, kFunction[8]}, {21, kFunction[9]}, {23, kFunction[10]}, {24, kFunction[11]},
}};

// The keypad in application mode sends ESC O and a letter for its keys with
// a character; those keys type it, Enter included.
struct KeypadKey {
  unsigned char final;
  char character;
};
constexpr std::array<KeypadKey, 17> kKeypad{{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'n', '.'},
    {'k', '+'},
    {'m', '-'},
    {'o', '/'},
    {'j', '*'},
    {'X', '='},
    {'M', 13},  // Enter
}};

// A key held with several modifiers is named by the strongest of them.
std::uint8_t withModifier(const NamedKey& key, Modifiers modifiers) {
  const int bits = modifiers.parameter > 1 ? modifiers.parameter - 1 : 0;
  if (modifiers.alt || (bits & 2)) return key.alt;
  if (bits & 4) return key.ctrl;
  if (bits & 1) return key.shift;
  return key.plain;
}

}  // namespace

std::uint8_t letterKey(unsigned char final, Modifiers modifiers) {
  const NamedKey* key = lookUp(kLetterKeys, final);
  return key ? withModifier(*key, modifiers) : 0;
}

std::uint8_t tildeKey(int number, Modifiers modifiers) {
  const NamedKey* key = lookUp(kTildeKeys, number);
  return key ? withModifier(*key, modifiers) : 0;
}

std::uint8_t linuxFunctionKey(unsigned char final, bool alt) {
  if (final < 'A' || final > 'E') return 0;
  return withModifier(kFunction[static_cast<std::size_t>(final - 'A')], {0, alt});
}

std::uint8_t altScanCode(unsigned char c) {
  static constexpr std::string_view kTopRow = "qwertyuiop";    // 16 to 25
  static constexpr std::string_view kMiddleRow = "asdfghjkl";  // 30 to 38
  static constexpr std::string_view kBottomRow = "zxcvbnm";    // 44 to 50
  // Keys outside the three letter rows, each with the characters it types
  // alone and with Shift (Backspace: DEL or Ctrl+H; Enter: CR or LF).
  struct Symbol {
    unsigned char plain, shifted;
    std::uint8_t code;
  };
  static constexpr std::array<Symbol, 25> kSymbols{{
      {'1', '!', 120}, {'2', '@', 121}, {'3', '#', 122}, {'4', '$', 123},  {'5', '%', 124},
      {'6', '^', 125}, {'7', '&', 126}, {'8', '*', 127}, {'9', '(', 128},  {'0', ')', 129},
      {'-', '_', 130}, {'=', '+', 131}, {'[', '{', 26},  {']', '}', 27},   {';', ':', 39},
      {'\'', '"', 40}, {'`', '~', 41},  {'\\', '|', 43}, {',', '<', 51},   {'.', '>', 52},
      {'/', '?', 53},  {' ', ' ', 57},  {kDel, 8, 14},   {'\r', '\n', 28}, {'\t', '\t', 165},
  }};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  const auto inRow = [c](std::string_view row, int first) -> std::uint8_t {
    const std::size_t i = row.find(static_cast<char>(c));
    return i == std::string_view::npos ? 0 : static_cast<std::uint8_t>(first + static_cast<int>(i));
  };
  if (std::uint8_t code = inRow(kTopRow, 16)) return code;
  if (std::uint8_t code = inRow(kMiddleRow, 30)) return code;
  if (std::uint8_t code = inRow(kBottomRow, 44)) return code;
  for (const Symbol& s : kSymbols)
    if (c == s.plain || c == s.shifted) return s.code;
  return 0;  // Ctrl+Alt+letter and the like
}

std::optional<char> keypadCharacter(unsigned char final) {
  for (const KeypadKey& k : kKeypad)
    if (k.final == final) return k.character;
  return std::nullopt;
}

}  // namespace footinch
