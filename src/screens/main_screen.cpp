// The main screen: a double-line frame split into the left panel with the
// calculator picture and the tape panel headed ENTRY and TOTAL.
#include <array>
#include <string_view>

#include "screens/page.h"
#include "screens/page_builder.h"

namespace footinch {
namespace {

constexpr ColourPair kFrame{1, 11};        // the frame and both panels: blue on cyan
constexpr ColourPair kBody{14, 1};         // the calculator body: yellow blocks
constexpr ColourPair kBodyOnCyan{14, 11};  // body cells beside the frame, the name plate
constexpr ColourPair kBodyOnBrown{14, 14};
constexpr ColourPair kWindow{1, 1};        // the display window's blue inside
constexpr ColourPair kSideShadow{0, 0};    // the black block right of a key cap
constexpr ColourPair kLowerShadow{14, 8};  // "▄" under a cap: black top, yellow bottom
constexpr ColourPair kGreenKey{15, 2};
constexpr ColourPair kRedKey{15, 4};
constexpr ColourPair kSmallKey{1, 15};

constexpr int kPictureColumn = 9;  // the picture spans columns 9 to 34 (36 on rows 9 to 12)

struct WideKeyRow {
  int row;  // the caps' row; their lower shadow is the row below
  std::string_view leftCap;
  ColourPair leftColours;
  std::string_view rightCap;
  ColourPair rightColours;
};

constexpr std::array<WideKeyRow, 3> kWideKeys{{
    {22, "  Enter  ", kGreenKey, "  H Help ", kRedKey},
    {24, " C Clear ", kGreenKey, " Esc Quit", kGreenKey},
    {26, "Backspace", kGreenKey, " S VudUzi", kGreenKey},
}};

struct SmallKeyRow {
  int row;  // the caps' row; their lower shadow is the row below
  std::array<std::string_view, 4> caps;
};

constexpr std::array<SmallKeyRow, 4> kSmallKeys{{
    {28, {" 7 ", " 8 ", " 9 ", " + "}},
    {30, {" 4 ", " 5 ", " 6 ", " - "}},
    {32, {" 1 ", " 2 ", " 3 ", " ' "}},
    {34, {" 0 ", " . ", " \" ", " / "}},
}};

// Columns 9 to 34: two caps of 9 columns, each with its black block on the right.
void addWideKeys(RowBuilder& b, const WideKeyRow& keys) {
  b.add("██", kBody).add(keys.leftCap, keys.leftColours).add("█", kSideShadow);
  b.add("██", kBody).add(keys.rightCap, keys.rightColours).add("█", kSideShadow);
  b.add("██", kBody);
}

// Columns 9 to 34 below the wide caps: "▄" under each cap and its side shadow.
void addWideShadows(RowBuilder& b) {
  b.add("██", kBody).repeat("▄", 10, kLowerShadow);
  b.add("██", kBodyOnBrown).repeat("▄", 10, kLowerShadow);
  b.add("██", kBody);
}

// Columns 9 to 34: four caps of 3 columns, each with its black block on the right.
void addSmallKeys(RowBuilder& b, const SmallKeyRow& keys) {
  for (std::string_view cap : keys.caps)
    b.add("██", kBody).add(cap, kSmallKey).add("█", kSideShadow);
  b.add("██", kBody);
}

// Columns 9 to 34 below the small caps.
void addSmallShadows(RowBuilder& b) {
  b.add("██", kBody).repeat("▄", 4, kLowerShadow);
  b.add("██", kBodyOnBrown).repeat("▄", 4, kLowerShadow);
  b.add("██", kBody).repeat("▄", 4, kLowerShadow);
  b.add("██", kBody).repeat("▄", 4, kLowerShadow);
  b.add("██", kBody);
}

// The calculator picture's cells of `row` from column 9; nothing outside rows 8 to 36.
void addPicture(RowBuilder& b, int row) {
  if (row < 8 || row > 36) return;
  if (row == 8) {  // the body's top edge and the window's upper half-block edge
    b.add("█", kBody).repeat("▀", 24, kBody).add("█", kBody);
  } else if (row >= 9 && row <= 11) {  // the display window
    b.add("█", kBody).repeat("█", 24, kWindow).add("█", kBodyOnCyan).add("  ", kBodyOnCyan);
  } else if (row == 12) {  // the window's lower half-block edge
    b.add("█", kBody).repeat("▄", 24, kBody).add("█", kBodyOnCyan).add("  ", kBodyOnCyan);
  } else if (row == 15) {  // the name plate
    b.add("████FOOT-INCH-FRACTION████", kBodyOnCyan);
  } else if (row == 16) {
    b.add("████    CALCULATOR    ████", kBodyOnCyan);
  } else if (row >= 22 && row <= 27) {
    const WideKeyRow& keys = kWideKeys[static_cast<std::size_t>((row - 22) / 2)];
    if (row == keys.row)
      addWideKeys(b, keys);
    else
      addWideShadows(b);
  } else if (row >= 28 && row <= 35) {
    const SmallKeyRow& keys = kSmallKeys[static_cast<std::size_t>((row - 28) / 2)];
    if (row == keys.row)
      addSmallKeys(b, keys);
    else
      addSmallShadows(b);
  } else {  // rows 13, 14, 17 to 21 and 36: plain body
    b.repeat("█", 26, kBody);
  }
}

PageRow mainScreenRow(int row) {
  RowBuilder b;
  if (row == 1) {
    b.add("╔", kFrame).repeat("═", 39, kFrame).add("╦", kFrame);
    b.repeat("═", 38, kFrame).add("╗", kFrame);
    return b.take();
  }
  if (row == layout::kPageRows) {
    b.add("╚", kFrame).repeat("═", 39, kFrame).add("╩", kFrame);
    b.repeat("═", 38, kFrame).add("╝", kFrame);
    return b.take();
  }
  // The left panel, columns 2 to 40.
  b.add("║", kFrame).spacesThrough(kPictureColumn - 1, kFrame);
  addPicture(b, row);
  b.spacesThrough(40, kFrame).add("║", kFrame);
  // The tape panel, columns 42 to 79; tape lines go on rows 4 to 41 from column 44.
  if (row == 2) {
    b.spacesThrough(48, kFrame).add("ENTRY", kFrame);
    b.spacesThrough(66, kFrame).add("TOTAL", kFrame);
  }
  b.spacesThrough(79, kFrame).add("║", kFrame);
  return b.take();
}

}  // namespace

const Page& mainScreen() {
  static const Page page = pageOfRows(mainScreenRow);
  return page;
}

}  // namespace footinch
