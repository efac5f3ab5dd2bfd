// The information page: who made footinch, what it is for, where to turn.
#include <array>
#include <string_view>

#include "screens/page.h"
#include "screens/page_builder.h"

namespace footinch {
namespace {

constexpr ColourPair kPageColours{1, 15};  // blue on light grey, the whole page

// Texts pass through framedRow, which throws when one runs past column 79. So a plain text may
// take 73 columns (7 to 79) and a list item 69 (11 to 79).
constexpr int kTextColumn = 7;
constexpr int kBulletColumn = 10;  // the item text follows from column 11

constexpr std::string_view kMakersName = "VudUzi";

// One text of the page. `listItem` moves the text to the bullet's indent and makes infoRow draw
// the bullet, so `text` holds the words alone.
struct InfoRow {
  int row;
  bool listItem;
  std::string_view text;
};

// Row numbers must differ: infoRow takes the first entry that matches, and a second one for the
// same row would not be drawn.
constexpr auto kInfoRows = std::to_array<InfoRow>({
    {3, false, kMakersName},
    {5, false, "Maker of footinch, an adding machine for feet, inches and fractions"},
    {7, false, "footinch is made for people who add up lengths in feet and inches:"},
    {8, true, "Carpenters and joiners cutting stock to length"},
    {9, true, "Cabinet makers and shopfitters totalling parts and gaps"},
    {10, true, "Draughtsmen checking the dimension strings on a drawing"},
    {11, true, "Estimators adding up runs of framing, trim, pipe or cable"},
    {12, true, "Anyone else who would rather not add fractions of an inch by hand"},
    {15, false, "What footinch gives you:"},
    {16, true, "A running total after every entry, on a tape of up to 38 lines"},
    {17, true, "Every entry and total in feet, inches and sixteenths, reduced"},
    {18, true, "Subtraction by a leading minus, with negative figures in red"},
    {19, true, "Lists added up as written, the tape kept in a file; no settings"},
    {22, false, "No qualifications are claimed: the figures follow fixed rounding rules,"},
    {23, false, "and footinch is checked against those rules by its automated tests."},
    {28, false, "Documentation and problem reports"},
    {30, false, kMakersName},
    {31, false, "Documentation: the README file of the footinch project"},
    {32, false, "Problems and wishes: the issue tracker of the footinch project"},
    {33, false, "On screen: the help page, key H on the main screen"},
    {35, false, "With a problem, say what you typed, what you saw and what you expected."},
    {37, false, "Thank you for using footinch."},
});

// Makes one row for pageOfRows. The frame rows and the prompt row are settled before the table is
// searched, so a table entry for one of them would have no effect.
PageRow infoRow(int row) {
  if (row == 1) return frameTopRow(kPageColours);
  if (row == layout::kPageRows) return frameBottomRow(kPageColours);
  if (row == layout::kPromptRow) return framedRow(kPageColours, {{layout::kPromptColumn, kPrompt}});
  for (const InfoRow& info : kInfoRows) {
    if (info.row != row) continue;
    // The bullet fills one cell, column 10, so the item text placed at column 11 follows it with
    // no blank between.
    if (info.listItem)
      return framedRow(kPageColours, {{kBulletColumn, "∙"}, {kBulletColumn + 1, info.text}});
    return framedRow(kPageColours, {{kTextColumn, info.text}});
  }
  return framedRow(kPageColours);
}

}  // namespace

const Page& infoPage() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const Page page = pageOfRows(infoRow);
  return page;
}

}  // namespace footinch
