// Adding up a list: reading a line, the figures against the machine's own
// tape lines for the same lines, the text and CSV forms, and the output read
// back giving the same output.
#include "control/tape_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_layout.h"
#include "control/command_line.h"
#include "dimension/parser.h"
#include "dimension/tape.h"
#include "dimension/tape_line.h"
#include "dimension/written_length.h"
#include "support/calculator_run.h"
#include "support/text.h"

namespace footinch {
namespace {

// ---- reading one line -------------------------------------------------------

struct LineCase {
  std::string line;
  ListLine::Kind kind;
  std::string written;
  std::string comment;
  double entry;
  std::string complaint;
};

// A line of the table that is no bad line.
LineCase good(std::string line, ListLine::Kind kind, std::string written, std::string comment,
              double entry = 0) {
  return {std::move(line), kind, std::move(written), std::move(comment), entry, ""};
}

void PrintTo(const LineCase& c, std::ostream* os) { *os << testing::quoted(c.line); }

class ReadListLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadListLine, TakesTheLineApart) {
  const LineCase& c = GetParam();
  const ListLine read = readListLine(c.line);
  EXPECT_EQ(read.kind, c.kind);
  EXPECT_EQ(read.written, c.written);
  EXPECT_EQ(read.comment, c.comment);
  EXPECT_EQ(read.complaint, c.complaint);
  if (c.kind == ListLine::Kind::Entry) {
    EXPECT_EQ(read.entry, c.entry);
  }
}

using K = ListLine::Kind;
const std::string kNines39(39, '9');

INSTANTIATE_TEST_SUITE_P(
    Table, ReadListLine,
    ::testing::Values(
        // Lines that make no entry, as on the machine.
        good("", K::NoEntry, "", ""), good(" \t ", K::NoEntry, "", ""),
        good("# cut list", K::NoEntry, "", "cut list"), good("--", K::NoEntry, "--", ""),
        good(" - - # x ", K::NoEntry, "- -", "x"), good("#=  0' 3- 0/16\"", K::NoEntry, "", ""),
        // Hand-written lines, read as their writer meant.
        good("6' 3-1/2", K::Entry, "6' 3-1/2", "", 75.5),
        good("\t5' 3 1/2\" \t# door header ", K::Entry, "5' 3 1/2\"", "door header", 63.5),
        good("-2'1", K::Entry, "-2'1", "", -25), good("3-1/4\"", K::Entry, "3-1/4\"", "", 3.25),
        good("0.1'", K::Entry, "0.1'", "", 1.2000000178813934),
        good("6ft", K::Entry, "6ft", "", 72), good("6\u2032", K::Entry, "6\u2032", "", 72),
        good("4\u00BD # half", K::Entry, "4\u00BD", "half", 4.5),
        good("4 @ 2'", K::Entry, "4 @ 2'", "", 96),
        // footinch's own figures are left out up to the comment after them.
        good("6'3-1/2              #=     6' 3- 1/ 2\"       6' 3- 1/ 2\"  # door header", K::Entry,
             "6'3-1/2", "door header", 75.5),
        good("6'3-1/2 #= anything but a hash", K::Entry, "6'3-1/2", "", 75.5),
        good("3 # a # in a comment", K::Entry, "3", "a # in a comment", 3),
        // C alone starts a new tape.
        good("C", K::Restart, "C", ""), good(" c ", K::Restart, "c", ""),
        good("C # next wall", K::Restart, "C", "next wall"),
        // Refused lines name the column (a character a column, a tab too)
        // and the character, or both readings and how to write each.
        LineCase{"\t6'3 - 1/2 # door header", K::Bad, "6'3 - 1/2", "door header", 0,
                 "column 6: two readings: one length, or 1/2 taken off 6'3; write -1/2 on a line "
                 "of its own to take it off, or 6'3 1/2 for one length"},
        LineCase{"  5'-9", K::Bad, "5'-9", "", 0,
                 "column 5: two readings: 5' 9\", or 5' and 9/16\" as the machine's keys read "
                 "it; write 5' 9\" for the first, 5'-9/16 for the second"},
        LineCase{"1'2'3", K::Bad, "1'2'3", "", 0, "column 4: a second foot mark"},
        LineCase{"'", K::Bad, "'", "", 0, "column 1: a mark with no number before it"},
        LineCase{"3x", K::Bad, "3x", "", 0, "column 2: a count with no length after it"},
        LineCase{"6yd # x", K::Bad, "6yd", "x", 0, "column 2: 'yd' is no part of a dimension"},
        LineCase{"CC", K::Bad, "CC", "", 0, "column 1: 'CC' is no part of a dimension"},
        LineCase{"3C", K::Bad, "3C", "", 0, "column 2: 'C' is no part of a dimension"},
        LineCase{"6+2", K::Bad, "6+2", "", 0, "column 2: '+' is no part of a dimension"},
        LineCase{"\u00BD\u00BD+", K::Bad, "\u00BD\u00BD+", "", 0,
                 "column 2: '\u00BD' (U+00BD) out of place"},
        LineCase{"3\r", K::Bad, "3\r", "", 0,
                 "column 2: the control character 13 is no part of a dimension"},
        LineCase{"3\xff", K::Bad, "3\xff", "", 0,
                 "column 2: the byte 0xFF is no part of a dimension"},
        LineCase{kNines39, K::Bad, kNines39, "", 0, "column 1: a number too large to hold"},
        LineCase{"-" + kNines39 + "'", K::Bad, "-" + kNines39 + "'", "", 0,
                 "column 2: a number too large to hold"},
        LineCase{kNines39 + "/" + kNines39, K::Bad, kNines39 + "/" + kNines39, "", 0,
                 "column 1: a number too large to hold"},
        // Wherever it stands: an infinite denominator too.
        LineCase{"1/" + kNines39, K::Bad, "1/" + kNines39, "", 0,
                 "column 3: a number too large to hold"},
        // 38 digits still fit single precision.
        good(std::string(38, '9'), K::Entry, std::string(38, '9'), "",
             static_cast<double>(static_cast<float>(1e38)))));

// The text line footinch writes for `written` with the entry `entry`, without
// its line end, as the list's output and the tape record have it.
std::string ownLine(std::string_view written, double entry) {
  std::string line;
  appendTapeText(line, written, entry, entry, {});
  line.pop_back();
  return line;
}

double machineEntry(const char* keys) {
  const testing::CalculatorRun run(std::string(keys) + "\r");
  return run.tape().entries[1];
}

// footinch's own lines: the figures pick the reading that made them, and an
// edited line, whose figures neither reading gives, is read as written.
struct OwnLineCase {
  std::string line;
  ListLine::Kind kind;
  double entry;
  bool figuresMatch;
};

void PrintTo(const OwnLineCase& c, std::ostream* os) { *os << testing::quoted(c.line); }

class ReadOwnLine : public ::testing::TestWithParam<OwnLineCase> {};

TEST_P(ReadOwnLine, TakesTheReadingItsFiguresShow) {
  const OwnLineCase& c = GetParam();
  const ListLine read = readListLine(c.line);
  EXPECT_TRUE(read.hasFigures);
  EXPECT_EQ(read.kind, c.kind) << read.complaint;
  EXPECT_EQ(read.figuresMatch, c.figuresMatch);
  if (c.kind == K::Entry) {
    EXPECT_EQ(read.entry, c.entry);
  }
  // The figures' entry half, kept for the line written, is the entry's.
  std::string half;
  if (read.figuresMatch) appendEntryHalf(half, read.entry);
  EXPECT_EQ(read.entryHalf, half);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadOwnLine,
    ::testing::Values(
        // A record of keys typed on the machine.
        OwnLineCase{ownLine("5'-9", machineEntry("5'-9")), K::Entry, 60.5625, true},
        OwnLineCase{ownLine("1'2'3", 27), K::Entry, 27, true},
        OwnLineCase{ownLine("--5", -5), K::Entry, -5, true},
        OwnLineCase{ownLine("3-1/0.5", 5), K::Entry, 5, true},
        // The output of a hand-written list.
        OwnLineCase{ownLine("5'-9\"", 69), K::Entry, 69, true},
        OwnLineCase{ownLine("5' 3 1/2\"", 63.5), K::Entry, 63.5, true},
        OwnLineCase{ownLine("1/2'", 6), K::Entry, 6, true},
        OwnLineCase{ownLine("4 @ 2'", 96), K::Entry, 96, true},
        OwnLineCase{ownLine("6'3-1/2", 75.5), K::Entry, 75.5, true},
        // The machine's reading of 5'-9" (the double quote skipped) is its own.
        OwnLineCase{ownLine("5'-9\"", 60.5625), K::Entry, 60.5625, true},
        // Edited lines: read as written, the figures no longer theirs.
        OwnLineCase{ownLine("6'3-1/2", 87.5), K::Entry, 75.5, false},
        OwnLineCase{ownLine("1/2'", 24.5), K::Entry, 6, false},
        OwnLineCase{ownLine("5'-9", 12), K::Bad, 0, false},
        OwnLineCase{ownLine("1'2'3", 14), K::Bad, 0, false},
        OwnLineCase{"6'3-1/2 #= anything", K::Entry, 75.5, false}));

// ---- the figures are the machine's ------------------------------------------

// Runs each group of hand-written lines as a list, and their notation typed
// on the machine; every text line's figures must be the cells the machine
// shows for the same length, the written form padded by its columns.
TEST(ListFigures, AreTheMachinesTapeLines) {
  const std::vector<std::vector<std::string>> groups = {
      {"3", "3-1/4", "4'", "6'3-1/2", "2.125'", "-6'3-1/2"},
      {"1-1/3", "2-5/32", "1/32", "0.7'", "0.99", "11.97", "5'11-31/32", "-0", "-1/32",
       "9999'11-15/16", "-9999'11-15/16", "-9999'11-15/16", "10000'"},
      {"5'6", "6'3\"", "3-1", "3-8", "1-1/3", "1-1/3", "1-1/3", "-1-1/3", "-1-1/3", "-1-1/3",
       "-1-1/3", "0.1'"},
      {"5' 3 1/2\"", "5'-9\"", "4\u00BD", "1/2'", "3 1/2'", "16 feet, 6 inches", "-12'-0",
       "8'-9 \u00BE\"", "1\u2032 -2\u2033", "1/5'", "- 1/8"},
      {"201326608", "-16777219'1", "1'"},
  };
  for (const std::vector<std::string>& group : groups) {
    std::string keys;
    for (const std::string& line : group) {
      const WrittenLength read = readWrittenLength(line);
      ASSERT_FALSE(read.notation.empty()) << line;
      keys += read.notation + "\r";
    }
    const testing::CalculatorRun machine(keys);

    ListAdder adder(ListAdder::Format::Text);
    for (std::size_t i = 0; i < group.size(); ++i) {
      std::string out, complaint;
      ASSERT_TRUE(adder.add(group[i], out, complaint)) << complaint;
      const std::size_t figures = out.find("#= ");
      ASSERT_NE(figures, std::string::npos) << out;
      // The written form as it stands, then blanks up to the figures.
      EXPECT_EQ(out.substr(0, group[i].size()), group[i]);
      EXPECT_EQ(out.find_first_not_of(' ', group[i].size()), figures) << out;
      const std::string shown = out.substr(figures + 3, out.size() - figures - 4);
      EXPECT_GE(shown.size(), 33u);
      // The screen shows the part up to column 80 on the slot's own row.
      const int slot = static_cast<int>(i) + 1;
      const int count = std::min<int>(static_cast<int>(shown.size()),
                                      layout::kScreenColumns - layout::kTapeColumn + 1);
      EXPECT_EQ(
          shown.substr(0, static_cast<std::size_t>(count)),
          testing::rowText(machine.screen(), layout::tapeRow(slot), layout::kTapeColumn, count))
          << "line " << group[i] << " in slot " << slot;
    }
  }
}

// Keys typed on the machine, however lenient its reading (marks out of
// order, a second point), recorded with their figures, read back to the
// same figures: the record's lines are the list's own.
TEST(ListFigures, ARecordOfTypedKeysReadsBackToItsFigures) {
  const std::vector<std::string> typed = {"3-",    "3-/4",  "6'-3",    "3-1'",  "1'2'3",
                                          "1/2/4", "3-1/0", "3-1/0.5", "1.2.3", "'",
                                          ".",     "--5",   "1/2'",    "5'-9",  "1'0.3-5/7"};
  std::string keys;
  for (const std::string& line : typed) keys += line + "\r";
  const testing::CalculatorRun machine(keys);
  ListAdder adder(ListAdder::Format::Text);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const Tape& tape = machine.tape();
    std::string record;
    appendTapeText(record, typed[i], tape.entries[i + 1], tape.totals[i + 1], {});
    std::string out, complaint;
    ASSERT_TRUE(adder.add(std::string_view(record).substr(0, record.size() - 1), out, complaint))
        << typed[i] << ": " << complaint;
    EXPECT_EQ(out, record);
  }
}

// The written form is padded to 20 columns by its characters, not its bytes.
TEST(ListFigures, TheWrittenFormIsPaddedByItsColumns) {
  std::string out;
  appendTapeText(out, "4\u00BD", 4.5, 4.5, {});
  EXPECT_EQ(out, "4\u00BD                  #=     0' 4- 1/ 2\"       0' 4- 1/ 2\"\n");
  out.clear();
  appendTapeText(out, "8\u2032-9 \u00BE\u2033", 105.75, 105.75, "wall");
  EXPECT_EQ(out,
            "8\u2032-9 \u00BE\u2033             #=     8' 9- 3/ 4\"       8' 9- 3/ 4\"  # wall\n");
}

TEST(ListFigures, TheHelpExamplesAsText) {
  ListAdder adder(ListAdder::Format::Text);
  std::string out, complaint;
  for (const char* line : {"3", "3-1/4 # shelf", "4'", "6'3-1/2", "2.125'", "-6'3-1/2"})
    ASSERT_TRUE(adder.add(line, out, complaint));
  EXPECT_EQ(out,
            "3                   #=     0' 3- 0/16\"       0' 3- 0/16\"\n"
            "3-1/4               #=     0' 3- 1/ 4\"       0' 6- 1/ 4\"  # shelf\n"
            "4'                  #=     4' 0- 0/16\"       4' 6- 1/ 4\"\n"
            "6'3-1/2             #=     6' 3- 1/ 2\"      10' 9- 3/ 4\"\n"
            "2.125'              #=     2' 1- 1/ 2\"      12'11- 1/ 4\"\n"
            "-6'3-1/2            #= -   6' 3- 1/ 2\"       6' 7- 3/ 4\"\n");
}

// Past the 38 lines the screen shows, every entry has its true running total.
TEST(ListFigures, HaveNoLimitOfLines) {
  ListAdder adder(ListAdder::Format::Text);
  std::string out, complaint;
  for (int n = 0; n < 41; ++n) adder.add("1", out, complaint);
  const std::string last = out.substr(out.rfind("1   ", out.size() - 2));
  EXPECT_EQ(last, "1                   #=     0' 1- 0/16\"       3' 5- 0/16\"\n");
}

// ---- a whole list -----------------------------------------------------------

TEST(ListAdder, CopiesWhatMakesNoEntryAndStartsAgainAtC) {
  const std::vector<std::string> lines = {
      "# kitchen", "",    "6' 3-1/2 # door header", "  -2'1", "-", "C # pantry", "3x", "1/2",
      "c",         "1/4",
  };
  ListAdder adder(ListAdder::Format::Text);
  std::string out;
  std::vector<std::string> complaints;
  for (const std::string& line : lines) {
    std::string complaint;
    if (!adder.add(line, out, complaint)) complaints.push_back(complaint);
  }
  EXPECT_EQ(out,
            "# kitchen\n"
            "\n"
            "6' 3-1/2            #=     6' 3- 1/ 2\"       6' 3- 1/ 2\"  # door header\n"
            "-2'1                #= -   2' 1- 0/16\"       4' 2- 1/ 2\"\n"
            "-\n"
            "C # pantry\n"
            "3x\n"
            "1/2                 #=     0' 0- 1/ 2\"       0' 0- 1/ 2\"\n"
            "c\n"
            "1/4                 #=     0' 0- 1/ 4\"       0' 0- 1/ 4\"\n");
  EXPECT_EQ(complaints, std::vector<std::string>{"column 2: a count with no length after it"});
}

// A long list of plain lines in every shape, between comments, C lines,
// own lines, written forms and refused lines: each text line is the one
// made the long way, the entry of a plain line the machine parser's and the
// halves field by field, with the running total of the unrounded entries.
TEST(ListAdder, EveryPlainLineIsTheLineMadeTheLongWay) {
  // Stretches of whole sixteenths, whose totals the quick way writes, and
  // stretches of anything, decimals and thirds among them; mostly small
  // parts, so that the totals come back through zero, now and then a far
  // larger one.
  const std::vector<std::string> feet = {"", "", "0'", "7'", "99'"};
  const std::vector<std::string> largeFeet = {"9999'", "12345'", "1234567'", "16777217'"};
  const std::vector<std::string> inches = {"0", "3", "11", "12", "15"};
  const std::vector<std::string> fractions = {"",     "-1",   "-8",   "-15",    "-16",
                                              "-1/2", "-3/4", "-7/8", "-15/16", "-17/16"};
  const std::vector<std::string> largeParts = {"16777217", "9999999-9999999/16"};
  const std::vector<std::string> anyFeet = {"2.125'", ".5'", "99999999'", "1234567890'"};
  const std::vector<std::string> anyInches = {"0.7", "11.97", "3-1/3", "1-31/32", "2-5/32"};
  // Lines the long way reads as any line is read; the last two make totals
  // of no whole sixteenths.
  const std::vector<std::string> others = {
      "C",
      "# a comment",
      "",
      "3-1/2 # cut",
      "  -2'1  # back",
      "1'2'3",
      "-0",
      "-",
      "4\u00BD",
      "5' 3 1/2\"",
      "c # again",
      "6'3-1/2             #=     6' 3- 1/ 2\"       6' 3- 1/ 2\"",
      std::string(70, '0') + "6'3-1/2",
      "3 @ 1/3",
      "0.1'"};

  std::vector<std::string> lines;
  std::vector<bool> plain;
  std::uint64_t state = 2026;
  for (int n = 0; n < 8000; ++n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const auto pick = [&](const std::vector<std::string>& from, int shift) {
      return from[(state >> shift) % from.size()];
    };
    const bool wholeSixteenths = n / 500 % 2 == 0;
    if (n % 500 == 0 || n % 37 == 36) {
      // A new tape at each stretch.
      std::string other = n % 500 == 0 ? "C" : pick(others, 20);
      if (wholeSixteenths && (other == "3 @ 1/3" || other == "0.1'")) other = "4\u00BD";
      lines.push_back(other);
      plain.push_back(false);
      continue;
    }
    std::string foot = pick(feet, 10);
    std::string inch = pick(inches, 30);
    std::string fraction = pick(fractions, 40);
    if ((state >> 50) % 401 == 0) foot = pick(largeFeet, 14);
    if ((state >> 24) % 997 == 0) inch = pick(largeParts, 14), fraction.clear();
    if (!wholeSixteenths && (state >> 36) % 7 == 0) foot = pick(anyFeet, 44);
    if (!wholeSixteenths && (state >> 46) % 5 == 0) inch = pick(anyInches, 20), fraction.clear();
    const char* sign = (state >> 55) % 2 == 0 ? "-" : "";
    const char* mark = (state >> 57) % 3 == 0 ? "\"" : "";
    const char* blanks = (state >> 60) % 5 == 0 ? " \t" : "";
    lines.push_back(blanks + (sign + foot + inch + fraction + mark) + blanks);
    plain.push_back(true);
  }

  const auto trimmed = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  const auto columns = [](std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  };
  ListAdder adder(ListAdder::Format::Text);
  double total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE(testing::quoted(line));
    std::string out, complaint;
    const bool added = adder.add(line, out, complaint);

    const ListLine read = readListLine(line);
    std::string expected;
    if (read.kind == ListLine::Kind::Entry) {
      double entry = read.entry;
      if (plain[i]) {
        ASSERT_FALSE(read.hasFigures);
        entry = entryValue(parseDimension(trimmed(line)));
        EXPECT_EQ(std::signbit(read.entry), std::signbit(entry));
      }
      total += entry;
      expected.assign(read.written);
      expected.append(std::max<std::size_t>(columns(read.written), 20) - columns(read.written),
                      ' ');
      expected += "#= ";
      appendEntryHalfByFields(expected, entry);
      appendTotalHalfByFields(expected, total);
      if (!read.comment.empty()) expected.append("  # ").append(read.comment);
      expected += "\n";
    } else {
      ASSERT_FALSE(plain[i]);
      if (read.kind == ListLine::Kind::Restart) total = 0;
      expected = line + "\n";
    }
    EXPECT_EQ(added, read.kind != ListLine::Kind::Bad) << complaint;
    ASSERT_EQ(out, expected) << "line " << i + 1;
  }
}

// footinch < out.txt gives out.txt again, and an edited saved tape is totalled afresh.
TEST(ListAdder, ItsOutputReadBackGivesTheSameOutput) {
  const auto addUp = [](const std::string& text) {
    ListAdder adder(ListAdder::Format::Text);
    std::string out, complaint;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != text.npos; start = end + 1)
      adder.add(std::string_view(text).substr(start, end - start), out, complaint);
    return out;
  };
  const std::string list =
      "# footinch 1.0.0, tape of 2026-12-24 10:00\n"
      "6'3-1/2 # door header\n"
      "\t-2'1\n"
      "1-1/3\n"
      "12345678901234567890'\n"
      "--\n"
      "C\n"
      "10000' # long\n"
      "0.99\n";
  const std::string once = addUp(list);
  EXPECT_EQ(addUp(once), once);

  // The first figure edited in the saved tape: the totals follow.
  std::string edited = once;
  edited.replace(edited.find("6'3-1/2"), 7, "7'3-1/2");
  const std::string again = addUp(edited);
  EXPECT_NE(again.find("#=     7' 3- 1/ 2\"       7' 3- 1/ 2\"  # door header"), std::string::npos)
      << again;
  EXPECT_NE(again.find("#= -   2' 1- 0/16\"       5' 2- 1/ 2\""), std::string::npos) << again;
}

// A comment-only line gives a row of its comment alone, and a C line's
// comment goes in its row, so the list's section names survive; a bad line
// gives no row.
TEST(ListAdder, WritesCsv) {
  ListAdder adder(ListAdder::Format::Csv);
  std::string out, complaint;
  adder.begin(out);
  for (const char* line : {"# header, east", "6'3-1/2 # door, left", "-2'1", "1/3", "", "3x # bad",
                           "C # pantry", "0.1'", "c"})
    adder.add(line, out, complaint);
  adder.end(out);
  EXPECT_EQ(out,
            "input,entry_inches,total_inches,entry,total,comment\r\n"
            ",,,,,\"header, east\"\r\n"
            "6'3-1/2,75.5,75.5,\"6' 3- 1/ 2\"\"\",\"6' 3- 1/ 2\"\"\",\"door, left\"\r\n"
            "-2'1,-25,50.5,\"-   2' 1- 0/16\"\"\",\"4' 2- 1/ 2\"\"\",\r\n"
            "1/3,0.3333333333333333,50.833333333333336,\"0' 0- 5/16\"\"\",\"4' 2-13/16\"\"\",\r\n"
            "C,,,,,pantry\r\n"
            "0.1',1.2000000178813934,1.2000000178813934,\"0' 1- 3/16\"\"\",\"0' 1- 3/16\"\"\",\r\n"
            "C,,,,,\r\n");
}

// --total: each tape's total where it ends, at a C and at the end of the
// list; a tape without entries gives nothing, and neither do comments, blank
// lines or bad lines.
TEST(ListAdder, ShowsOnlyEachTapesTotal) {
  const std::vector<std::string> lines = {
      "# kitchen",
      "6'3-1/2 # header",
      "3x",
      "-2'1",
      "",
      "C",
      "# empty tape",
      "c",
      "-1/32",
      "C",
      "1/3",
      "1/3",
      "1/3 # last",
  };
  const auto addUp = [&](ListAdder::Format format, std::size_t count) {
    ListAdder adder(format, ListAdder::Shows::TapeTotals);
    std::string out, complaint;
    adder.begin(out);
    for (std::size_t i = 0; i < count; ++i) adder.add(lines[i], out, complaint);
    adder.end(out);
    return out;
  };
  EXPECT_EQ(addUp(ListAdder::Format::Text, lines.size()),
            "4' 2- 1/ 2\"\n"
            "-   0' 0- 0/16\"\n"
            "0' 1- 0/16\"\n");
  EXPECT_EQ(addUp(ListAdder::Format::Csv, lines.size()),
            "input,entry_inches,total_inches,entry,total,comment\r\n"
            "-2'1,-25,50.5,\"-   2' 1- 0/16\"\"\",\"4' 2- 1/ 2\"\"\",\r\n"
            "-1/32,-0.03125,-0.03125,\"-   0' 0- 1/16\"\"\",\"-   0' 0- 0/16\"\"\",\r\n"
            "1/3,0.3333333333333333,1,\"0' 0- 5/16\"\"\",\"0' 1- 0/16\"\"\",last\r\n");
  // Nothing but comments and a C: nothing, and no more than the header.
  EXPECT_EQ(addUp(ListAdder::Format::Text, 1), "");
  EXPECT_EQ(addUp(ListAdder::Format::Csv, 1),
            "input,entry_inches,total_inches,entry,total,comment\r\n");
  // The list ends right after a C: the tape before it is given once.
  EXPECT_EQ(addUp(ListAdder::Format::Text, 6), "4' 2- 1/ 2\"\n");
}

TEST(ListAdder, SessionHeader) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 3;
  EXPECT_EQ(sessionHeader(when), "# " + versionText() + ", tape of 2026-01-05 07:03\n");
  // Read as a list, it is a comment.
  EXPECT_EQ(readListLine(sessionHeader(when)).kind, ListLine::Kind::NoEntry);
}

}  // namespace
}  // namespace footinch
