// The reader of hand-written lengths: the machine's notation read as the
// machine reads it, the written forms read as their writer meant, and every
// line with no reading or two refused with the place and the reason.
#include "dimension/written_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dimension/parser.h"
#include "dimension/tape.h"
#include "support/text.h"

namespace footinch {
namespace {

using Kind = WrittenLength::Kind;

// Both ways through the reader, the short one for plain lines and the full
// one, give the same reading of `text`.
WrittenLength readBothWays(const std::string& text) {
  const WrittenLength quick = readWrittenLength(text);
  const WrittenLength full = readWrittenLengthInFull(text);
  EXPECT_EQ(quick.kind, full.kind) << text;
  EXPECT_EQ(quick.entry, full.entry) << text;
  EXPECT_EQ(std::signbit(quick.entry), std::signbit(full.entry)) << text;
  EXPECT_EQ(quick.notation, full.notation) << text;
  EXPECT_EQ(quick.column, full.column) << text;
  EXPECT_EQ(quick.complaint, full.complaint) << text;
  return quick;
}

// The notation, typed on the machine, makes the same entry: what a paste
// leaves in the input line is the length that was read.
void expectNotationTypesTheEntry(const WrittenLength& read, const std::string& text) {
  if (read.notation.empty()) return;
  const DimensionParts parts = parseDimension(read.notation);
  ASSERT_TRUE(parts.hasEntry) << text;
  EXPECT_EQ(entryValue(parts), read.entry) << text << " as " << read.notation;
}

// The entry the machine's keys make of `keys`.
double machine(const char* keys) { return entryValue(parseDimension(keys)); }

// ---- the machine's own notation ---------------------------------------------

// Every line of the parser's table: read as the machine's parser reads it,
// or, where the machine's leniency gives a figure a writer would not mean,
// refused (or, for 1/2', read as the half foot it is).
struct MachineLine {
  const char* line;
  bool readAsTheMachine;
};

void PrintTo(const MachineLine& c, std::ostream* os) { *os << testing::quoted(c.line); }

class MachineNotation : public ::testing::TestWithParam<MachineLine> {};

TEST_P(MachineNotation, GivesTheMachinesEntryOrIsRefused) {
  const MachineLine& c = GetParam();
  const WrittenLength read = readBothWays(c.line);
  const DimensionParts parts = parseDimension(c.line);
  if (!parts.hasEntry) {
    EXPECT_EQ(read.kind, Kind::Nothing);
    return;
  }
  if (!c.readAsTheMachine) {
    EXPECT_FALSE(read.kind == Kind::Length && read.entry == entryValue(parts)) << read.entry;
    return;
  }
  ASSERT_EQ(read.kind, Kind::Length) << read.complaint;
  const double machine = entryValue(parts);
  EXPECT_EQ(read.entry, machine);
  EXPECT_EQ(std::signbit(read.entry), std::signbit(machine));
  EXPECT_TRUE(readWrittenLength(c.line).machineNotation);
  expectNotationTypesTheEntry(read, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    ParserTable, MachineNotation,
    ::testing::Values(
        MachineLine{"3", true}, MachineLine{"3-1/4", true}, MachineLine{"4'", true},
        MachineLine{"6'3-1/2", true}, MachineLine{"2.125'", true}, MachineLine{"-6'3-1/2", true},
        MachineLine{"3/4", true}, MachineLine{"5'6", true}, MachineLine{"5'", true},
        MachineLine{"6'3\"", true}, MachineLine{"3-", false}, MachineLine{"3-1", true},
        MachineLine{"3-/4", false}, MachineLine{"6'-3", false}, MachineLine{"3-1'", false},
        MachineLine{"1'2'3", false}, MachineLine{"1/2/4", false}, MachineLine{"3-1/0", false},
        MachineLine{"3-1/0.5", false}, MachineLine{"1.2.3", false}, MachineLine{"1-1/3", true},
        MachineLine{"'", false}, MachineLine{".", false}, MachineLine{"--5", false},
        MachineLine{"-0", true}, MachineLine{"-", false}, MachineLine{"", false},
        MachineLine{"3-8", true}, MachineLine{"1/2'", false}, MachineLine{"/", false},
        MachineLine{"0.1'", true}, MachineLine{"0.7'", true}, MachineLine{"2-5/32", true},
        MachineLine{"1'0.3-5/7", false}, MachineLine{"000000000000000000000000000006'3-1/2", true},
        MachineLine{"1'1'1'1'1'1'1'1'1'1'1'1'1'1'1'1'2'3", false},
        MachineLine{"-------------------------------3", false},
        // More of the machine's notation: the forms of the README's table.
        MachineLine{"12", true}, MachineLine{".5", true}, MachineLine{"5.", true},
        MachineLine{"-.5", true}, MachineLine{"9999'11-15/16", true},
        MachineLine{"1234567890123456'", true}, MachineLine{"3-17", true},
        MachineLine{"0'0-0/4\"", true},
        MachineLine{"99999999999999999999999999999999999999", true}));

// Lines in the machine's notation of every shape the short way takes, built
// from parts: feet, inches and a fraction, whole or decimal, small and far
// past single precision, with a sign, an inch mark and blanks at the ends.
// The short way reads each of them, and to the machine parser's entry, bit
// for bit; the full reader agrees with it.
TEST(PlainLength, IsTheMachinesEntryForEveryPlainLine) {
  const std::vector<std::string> feetParts = {"",
                                              "0'",
                                              "1'",
                                              "5'",
                                              "99'",
                                              "9999'",
                                              "10000'",
                                              "007'",
                                              "2.125'",
                                              ".5'",
                                              "5.'",
                                              "1234567'",
                                              "9999999'",
                                              "16777217'",
                                              "99999999'",
                                              "123456789012345'",
                                              "1234567890123456'"};
  const std::vector<std::string> inchParts = {
      "0",        "3",        "11",  "12",  "15",    "0003", "9999999",
      "10000000", "16777217", "1.5", "0.7", "11.97", ".25",  "123456789012345678"};
  // After the inches: none, sixteenths without a slash, fractions that are
  // whole sixteenths and fractions that are not.
  const std::vector<std::string> fractions = {
      "",           "-0",           "-1",          "-8",         "-15",   "-16",    "-17",
      "-1/1",       "-3/1",         "-1/2",        "-3/4",       "-7/8",  "-15/16", "-16/16",
      "-31/32",     "-1/32",        "-1/3",        "-5/7",       "-2/64", "-1/016", "-0/4",
      "-9999999/2", "-16777217/16", "-12345678/8", "-1/10000000"};
  std::vector<std::string> lines;
  for (const std::string& feet : feetParts) {
    lines.push_back(feet);
    for (const std::string& inches : inchParts) {
      for (const std::string& fraction : fractions) {
        if (inches.find('.') != std::string::npos && !fraction.empty()) continue;  // refused
        lines.push_back(feet + inches + fraction);
      }
    }
  }
  // A fraction alone.
  for (const char* fraction : {"3/4", "1/2", "15/16", "17/16", "1/3", "9999999/16", "16777217/2"})
    lines.push_back(fraction);

  const auto trimmed = [](std::string text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
  };
  std::size_t n = 0;
  for (const std::string& body : lines) {
    if (body.empty()) continue;
    for (const char* sign : {"", "-"}) {
      for (const char* mark : {"", "\""}) {
        if (*mark != '\0' && body.back() == '\'') continue;  // 5'": left to the full reader
        const std::string notation = sign + body;
        const std::string written = notation + mark;
        // Blanks at the ends on some of the lines: they are nothing.
        const char* const blanks[] = {"", " ", "\t  "};
        const std::string text = blanks[n % 3] + written + blanks[(n / 3) % 3];
        ++n;
        SCOPED_TRACE(testing::quoted(text));
        PlainLength plain;
        ASSERT_TRUE(readPlainLength(text, plain));
        const double machineEntry = entryValue(parseDimension(trimmed(text)));
        EXPECT_EQ(plain.entry, machineEntry);
        EXPECT_EQ(std::signbit(plain.entry), std::signbit(machineEntry));
        EXPECT_EQ(plain.written, written);
        EXPECT_EQ(plain.notation, notation);
        const WrittenLength read = readBothWays(text);
        EXPECT_TRUE(read.machineNotation);
        EXPECT_EQ(read.notation, notation);
      }
    }
  }
}

// Lines the short way leaves to the full reader, which reads or refuses
// them with its reasons; none is read the short way.
TEST(PlainLength, LeavesEveryOtherLineToTheFullReader) {
  const std::string nines(39, '9');
  const std::vector<std::string> lines = {
      "",      "-",      "--5",    "3-",      "3-/4",       "6'-3",
      "1'2'3", "1/2/4",  "3-1/0",  "3-1/0.5", "1.2.3",      "'",
      ".",     "5'\"",   "3 1/2",  "5' 3\"",  "1.5-1/2",    "2.5/4",
      "1/2'",  "3\"\"",  "3#",     "3 # c",   "C",          "4 @ 3",
      "3mm",   "\u00BD", "1/0000", nines,     "1'" + nines, "6'3-1/2  #=     6' 3- 1/ 2\""};
  for (const std::string& text : lines) {
    SCOPED_TRACE(testing::quoted(text));
    PlainLength plain;
    EXPECT_FALSE(readPlainLength(text, plain));
    EXPECT_FALSE(readWrittenLength(text).machineNotation);
  }
}

// ---- the written forms --------------------------------------------------------

struct Written {
  std::string text;
  double entry;
  std::string notation;  // empty for a count or a metric length
};

void PrintTo(const Written& c, std::ostream* os) { *os << testing::quoted(c.text); }

class WrittenForm : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenForm, ReadsAsItsWriterMeant) {
  const Written& c = GetParam();
  const WrittenLength read = readBothWays(c.text);
  ASSERT_EQ(read.kind, Kind::Length) << "column " << read.column << ": " << read.complaint;
  EXPECT_EQ(read.entry, c.entry);
  EXPECT_EQ(read.notation, c.notation);
  expectNotationTypesTheEntry(read, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenForm,
    ::testing::Values(
        // A blank between a whole number and its fraction; blanks by a mark.
        Written{"3 1/2", 3.5, "3-1/2"}, Written{"5' 3 1/2\"", 63.5, "5'3-1/2"},
        Written{"61 3/4", 61.75, "61-3/4"}, Written{"13 13/16", 13.8125, "13-13/16"},
        Written{"5' 3\"", 63, "5'3"}, Written{"5 ' 3 \"", 63, "5'3"}, Written{"2' 6", 30, "2'6"},
        Written{"\t 6'3-1/2 \t", 75.5, "6'3-1/2"}, Written{"- 1/8", -0.125, "-1/8"},
        // The architects' hyphen after the foot mark.
        Written{"5'-9\"", 69, "5'9"}, Written{"17'-11\"", 215, "17'11"},
        Written{"5'-9 1/2\"", 69.5, "5'9-1/2"}, Written{"5'-9-1/2\"", 69.5, "5'9-1/2"},
        Written{"5'-1/2\"", 60.5, "5'-1/2"}, Written{"5'-1/2", 60.5, "5'-1/2"},
        Written{"5'-9 1/2", 69.5, "5'9-1/2"}, Written{"12'-0", 144, "12'0"},
        Written{"-12'-0", -144, "-12'0"},
        // A fraction of a foot, in whole inches and a fraction of an inch.
        Written{"1/2'", 6, "6"}, Written{"3 1/2'", 42, "3'6"}, Written{"1/3'", 4, "4"},
        Written{"1/5'", machine("2-2/5"), "2-2/5"}, Written{"3 3/4 ft", 45, "3'9"},
        // Typographic characters.
        Written{"1\u2032 -2\u2033", 14, "1'2"}, Written{"8\u2019 9\u201D", 105, "8'9"},
        Written{"4\u00BD", 4.5, "4-1/2"}, Written{"\u00BD", 0.5, "1/2"},
        Written{"8'-9 \u00BE\"", 105.75, "8'9-3/4"}, Written{"\u00BD'", 6, "6"},
        Written{"3\u00BD'", 42, "3'6"}, Written{"2 \u2153", machine("2-1/3"), "2-1/3"},
        Written{"\u215E", 0.875, "7/8"}, Written{"3\u20444", 0.75, "3/4"},
        Written{"5'\u00A03\u202F1/2\"", 63.5, "5'3-1/2"}, Written{"3-\u00BD", 3.5, "3-1/2"},
        // Unit words, any case, with a full stop, a comma after the feet.
        Written{"5ft 3in", 63, "5'3"}, Written{"5 ft. 3 in.", 63, "5'3"},
        Written{"16 feet, 6 inches", 198, "16'6"}, Written{"1 Foot", 12, "1'"},
        Written{"6 INCH", 6, "6"}, Written{"2.5 ft", 30, "2.5'"},
        Written{"3 1/2 inches", 3.5, "3-1/2"}, Written{"5ft.3in", 63, "5'3"},
        Written{"5', 6\"", 66, "5'6"},
        // Metric, at 25.4 mm to the inch.
        Written{"333mm", 333 / 25.4, ""}, Written{"1.2 m", 1000 * 1.2 / 25.4, ""},
        Written{"12.5 CM", 125 / 25.4, ""}, Written{"-3 mm", -3 / 25.4, ""},
        // A count makes one entry of the pieces.
        Written{"4 @ 2'11-3/4", 143, ""}, Written{"4@3", 12, ""},
        Written{"4 x 2'11-3/4\"", 143, ""}, Written{"4 \u00D7 2'11-3/4\"", 143, ""},
        Written{"2x4'", 96, ""}, Written{"3 X 1 ft", 36, ""}, Written{"-4 @ 1/8", -0.5, ""},
        Written{"2 x 600 mm", 2 * (600 / 25.4), ""},
        // Cases a tradesperson reads one way only.
        Written{"5 feet 6", 66, "5'6"}, Written{"12'-0 1/2", 144.5, "12'0-1/2"},
        Written{"\u00BD in", 0.5, "1/2"}, Written{"-5' 6\"", -66, "-5'6"},
        Written{"1 \u00BD ft", 18, "1'6"}, Written{"3/2", 1.5, "3/2"}, Written{"5'-0", 60, "5'0"}));

// ---- refused ------------------------------------------------------------------

struct Refusal {
  std::string text;
  std::size_t column;
  std::string complaint;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << testing::quoted(c.text); }

const std::string kNines39 = "999999999999999999999999999999999999999";

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, NamesThePlaceAndTheReason) {
  const Refusal& c = GetParam();
  const WrittenLength read = readBothWays(c.text);
  ASSERT_EQ(read.kind, Kind::Refused) << read.entry;
  EXPECT_EQ(read.column, c.column);
  EXPECT_EQ(read.complaint, c.complaint);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        // The machine's leniency belongs to typed keys.
        Refusal{"1'2'3", 4, "a second foot mark"}, Refusal{"2.5.5", 4, "a second decimal point"},
        Refusal{"--3", 2, "a second minus sign"}, Refusal{"3/4/8", 4, "a second fraction slash"},
        Refusal{"3-1/2'", 6,
                "a foot mark after inches and their fraction: write 3 1/2' for 3 1/2 feet, or "
                "3'-1/2\" for 3 feet 1/2 inch"},
        Refusal{"1-3/4'", 6,
                "a foot mark after inches and their fraction: write 1 3/4' for 1 3/4 feet, or "
                "1'-3/4\" for 1 foot 3/4 inch"},
        Refusal{"3-", 2, "nothing after the '-'"},
        Refusal{"3-/4", 2, "no numerator between '-' and '/'"},
        Refusal{"3-1/0", 5, "a denominator of 0"},
        Refusal{"3-1/0.5", 5, "a decimal in a fraction: a fraction is of whole numbers"},
        Refusal{"'", 1, "a mark with no number before it"},
        Refusal{".", 1, "'.' where a number belongs"},
        Refusal{"3.5-1/2", 4, "a fraction after a decimal number"},
        Refusal{"4'\"", 3, "an inch mark with no inches"},
        Refusal{"3\"5", 3, "a number after the unit: one length a line"},
        // Two readings, both named, and how to write each.
        Refusal{"5'-9", 3,
                "two readings: 5' 9\", or 5' and 9/16\" as the machine's keys read it; write "
                "5' 9\" for the first, 5'-9/16 for the second"},
        Refusal{"6'-3", 3,
                "two readings: 6' 3\", or 6' and 3/16\" as the machine's keys read it; write "
                "6' 3\" for the first, 6'-3/16 for the second"},
        Refusal{"3 - 1/2", 3,
                "two readings: one length, or 1/2 taken off 3; write -1/2 on a line of its own to "
                "take it off, or 3 1/2 for one length"},
        Refusal{"5' - 9\"", 4,
                "two readings: one length, or 9\" taken off 5'; write -9\" on a line of its own "
                "to take it off, or 5' 9\" for one length"},
        Refusal{"5'- 9\"", 3,
                "two readings: one length, or 9\" taken off 5'; write -9\" on a line of its own "
                "to take it off, or 5' 9\" for one length"},
        Refusal{"3 -1/2", 3,
                "two readings: one length, or 1/2 taken off 3; write -1/2 on a line of its own to "
                "take it off, or 3 1/2 for one length"},
        Refusal{"5' -6", 4,
                "two readings: 5' 6\", or 5' and 6/16\" as the machine's keys read it; write "
                "5' 6\" for the first, 5'-6/16 for the second"},
        Refusal{"2' 3\" 1/2", 7, "a number after the unit: one length a line"},
        Refusal{"3'-", 3, "nothing after the '-' that follows the feet"},
        Refusal{"- -3", 3, "a second minus sign"},
        Refusal{"3'\u20136\"", 3, "'\u2013' (U+2013) is no part of a dimension"},
        Refusal{"1 m 20 cm", 5, "a number after a metric length: one length and one system a line"},
        // Read again once only to find the one length.
        Refusal{"3 - 1/2 - 1/4", 3,
                "two readings: one length, or 1/2 - 1/4 taken off 3; write -1/2 - 1/4 on a line "
                "of its own to take it off"},
        Refusal{"1 2", 3,
                "a blank between 1 and 2: a blank only goes before a fraction (6 3/4), and feet "
                "take a foot mark (6'3)"},
        Refusal{"6' 3 4", 6,
                "a blank between 3 and 4: a blank only goes before a fraction (6 3/4), and feet "
                "take a foot mark (6'3)"},
        Refusal{"2,5", 2, "a comma between digits: write 2.5 for a decimal, or 25 without it"},
        Refusal{"1,200 mm", 2,
                "a comma between digits: write 1.200 for a decimal, or 1200 without it"},
        // Lumber and sheets.
        Refusal{"2 x 4", 1,
                "2 x 4 names a size of lumber or sheet, not a length: for 2 pieces of 4 inches "
                "write 2 @ 4"},
        Refusal{"4 x 8", 1,
                "4 x 8 names a size of lumber or sheet, not a length: for 4 pieces of 8 inches "
                "write 4 @ 8"},
        Refusal{"2x4", 1,
                "2 x 4 names a size of lumber or sheet, not a length: for 2 pieces of 4 inches "
                "write 2 @ 4"},
        // Counts.
        Refusal{"3x", 2, "a count with no length after it"}, Refusal{"0 @ 3", 1, "a count of 0"},
        Refusal{"2.5 @ 3", 1, "a count of pieces is a whole number"},
        Refusal{"4 @ -1/8", 5, "a minus sign after the count: put it first, as in -4 @ 2'"},
        Refusal{"3' @ 4", 4, "a count goes first, as in 4 @ 2'11-3/4"},
        // One system a line.
        Refusal{"10mm 5", 6, "a number after a metric length: one length and one system a line"},
        Refusal{"1 m 3 in", 5, "a number after a metric length: one length and one system a line"},
        Refusal{"5' 10mm", 6, "feet and a metric unit: one system a line"},
        Refusal{"3 in mm", 6, "inches and a metric unit: one system a line"},
        Refusal{"1/2 m", 1, "a fraction in a metric length: write it as a decimal"},
        Refusal{"1/2' 3\"", 6,
                "inches after a fraction of a foot: write whole feet and inches, as 3'6"},
        // Characters and words that belong to no length, named by column
        // (a character a column, whatever its bytes).
        Refusal{"6yd", 2, "'yd' is no part of a dimension"},
        Refusal{"\u00BD+", 2, "'+' is no part of a dimension"},
        Refusal{"5\u2032 3x", 5, "a count goes first, as in 4 @ 2'11-3/4"},
        Refusal{"3\r", 2, "the control character 13 is no part of a dimension"},
        Refusal{"3\xff", 2, "the byte 0xFF is no part of a dimension"},
        Refusal{"\u00BD\u215F", 2, "'\u215F' (U+215F) is no part of a dimension"},
        Refusal{"\u2153\u2154", 2, "'\u2154' (U+2154) out of place"},
        Refusal{"CC", 1, "'CC' is no part of a dimension"},
        Refusal{"3abcdefghijklmnopqrstuvwxyz", 2,
                "'abcdefghijklmnop...' is no part of a dimension"},
        // Numbers too large to hold, wherever they are.
        Refusal{kNines39, 1, "a number too large to hold"},
        Refusal{"1/" + kNines39, 3, "a number too large to hold"},
        Refusal{"-" + kNines39 + "'", 2, "a number too large to hold"}));

TEST(WrittenLength, BlanksAndMinusSignsAloneMakeNoEntry) {
  for (const char* text : {"", " \t", "-", "--", " - - ", "\u00A0"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(readBothWays(text).kind, Kind::Nothing);
  }
}

// A count multiplies the unrounded length, as the machine's keys make it.
TEST(WrittenLength, ACountMultipliesTheUnroundedLength) {
  EXPECT_EQ(readBothWays("3 @ 1/3").entry, 3 * machine("1/3"));
  EXPECT_EQ(readBothWays("3 @ 0.1'").entry, 3 * machine("0.1'"));
}

}  // namespace
}  // namespace footinch
