// The help page: how dimensions are typed, with worked examples.
#include <array>
#include <string_view>

#include "screens/page.h"
#include "screens/page_builder.h"

namespace footinch {
namespace {

constexpr ColourPair kText{1, 11};     // blue on cyan
constexpr ColourPair kKeyName{1, 15};  // blue on light grey

struct TextRow {
  int row;
  int column;
  std::string_view text;
};

// Rows in one colour: each text from its column, spaces around it.
constexpr auto kTextRows = std::to_array<TextRow>({
    {3, 26, "FOOT INCH FRACTION CALCULATOR"},
    {10, 7, "The - is placed between inches and the fraction."},
    {12, 7, "Common CAD programs take feet, inches and fractions typed the same way."},
    {14, 7, "EXAMPLES"},
    {16, 7, "3 and [Enter]        (3 inches)"},
    {17, 7, "3-1/4 and [Enter]    (3¼ inches)"},
    {18, 7, "4' and [Enter]       (4 feet)"},
    {19, 7, "6'3-1/2 and [Enter]  (6 feet, 3½ inches)"},
    {20, 7, "2.125' and [Enter]   (2 feet, 1½ inches)"},
    {22, 7, "Dimensions are subtracted by entering the - key before the dimension."},
    {23, 7, "-6'3-1/2 and [Enter] (-6 feet, 3½ inches)"},
    {29, 7, "Unit accuracy is sixteenths of inches."},
    {31, 7, "Maximum number of entries = 38."},
});

// Row 41: the maker's notice in columns 2 to 42, its words lined up with the
// texts above in column 7; the prompt from column 43.
constexpr std::string_view kMakersNotice = "     footinch is made by VudUzi";

struct HighlightRun {
  std::string_view text;
  ColourPair colours;
};

// Rows with highlighted key names, run by run from column 1 to column 80.
PageRow highlightedRow(std::initializer_list<HighlightRun> runs) {
  RowBuilder b;
  for (const HighlightRun& run : runs) b.add(run.text, run.colours);
  return b.take();
}

PageRow helpRow(int row) {
  if (row == 1) return frameTopRow(kText);
  if (row == layout::kPageRows) return frameBottomRow(kText);
  switch (row) {
    case 7:
      return highlightedRow({{"║     Dimensions are entered by feet, the ", kText},
                             {" ' ", kKeyName},
                             {" key, inches, the ", kText},
                             {" - ", kKeyName},
                             {" key,        ║", kText}});
    case 8:
      return highlightedRow({{"║     the fraction numerator, the ", kText},
                             {" / ", kKeyName},
                             {" key and the fraction denominator.        ║", kText}});
    case 30:
      return highlightedRow({{"║     ", kText},
                             {" + ", kKeyName},
                             {" ", kText},
                             {" = ", kKeyName},
                             {" or ", kText},
                             {"Space Bar", kKeyName},
                             {" can be substituted for [Enter].                     ║", kText}});
    case layout::kPromptRow:
      return framedRow(kText, {{2, kMakersNotice}, {layout::kPromptColumn, kPrompt}});
    default:
      break;
  }
  for (const TextRow& text : kTextRows)
    if (text.row == row) return framedRow(kText, {{text.column, text.text}});
  return framedRow(kText);
}

}  // namespace

const Page& helpPage() {
  static const Page page = pageOfRows(helpRow);
  return page;
}

}  // namespace footinch
