// Adding up a list: reading a line, the figures against the machine's own
// tape lines for the same lines, the text and CSV forms, and the output read
// back giving the same output.
#include "control/tape_listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "control/command_line.h"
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
        // Blanks and tabs inside a dimension are ignored.
        good("6' 3-1/2", K::Entry, "6' 3-1/2", "", 75.5),
        good("\t6'3 - 1/2 \t# door header ", K::Entry, "6'3 - 1/2", "door header", 75.5),
        good("-2'1", K::Entry, "-2'1", "", -25), good("3-1/4\"", K::Entry, "3-1/4\"", "", 3.25),
        good("'", K::Entry, "'", "", 0), good("0.1'", K::Entry, "0.1'", "", 1.2000000178813934),
        // footinch's own figures are ignored up to the comment after them.
        good("6'3-1/2              #=     6' 3- 1/ 2\"       6' 3- 1/ 2\"  # door header", K::Entry,
             "6'3-1/2", "door header", 75.5),
        good("6'3-1/2 #= anything but a hash", K::Entry, "6'3-1/2", "", 75.5),
        good("3 # a # in a comment", K::Entry, "3", "a # in a comment", 3),
        // C alone starts a new tape.
        good("C", K::Restart, "C", ""), good(" c ", K::Restart, "c", ""),
        good("C # next wall", K::Restart, "C", "next wall"),
        // Bad lines name the character, or the number too large to hold.
        LineCase{"3x", K::Bad, "3x", "", 0, "'x' is no part of a dimension"},
        LineCase{"6ft # x", K::Bad, "6ft", "x", 0, "'f' is no part of a dimension"},
        LineCase{"CC", K::Bad, "CC", "", 0, "'C' is no part of a dimension"},
        LineCase{"3C", K::Bad, "3C", "", 0, "'C' is no part of a dimension"},
        LineCase{"6+2", K::Bad, "6+2", "", 0, "'+' is no part of a dimension"},
        LineCase{"6\xe2\x80\xb2", K::Bad, "6\xe2\x80\xb2", "", 0,
                 "'\xe2\x80\xb2' (U+2032) is no part of a dimension"},
        LineCase{"3\r", K::Bad, "3\r", "", 0, "the control character 13 is no part of a dimension"},
        LineCase{"3\xff", K::Bad, "3\xff", "", 0, "the byte 0xFF is no part of a dimension"},
        LineCase{kNines39, K::Bad, kNines39, "", 0, "a number too large to hold"},
        LineCase{"-" + kNines39 + "'", K::Bad, "-" + kNines39 + "'", "", 0,
                 "a number too large to hold"},
        LineCase{kNines39 + "/" + kNines39, K::Bad, kNines39 + "/" + kNines39, "", 0,
                 "a number too large to hold"},
        // An infinite denominator leaves a finite value, as on the machine.
        good("1/" + kNines39, K::Entry, "1/" + kNines39, "", 0),
        // 38 digits still fit single precision.
        good(std::string(38, '9'), K::Entry, std::string(38, '9'), "",
             static_cast<double>(static_cast<float>(1e38)))));

// ---- the figures are the machine's ------------------------------------------

// Runs each group of lines on the machine and as a list; every text line's
// figures must be the cells the machine shows for the same line.
TEST(ListFigures, AreTheMachinesTapeLines) {
  const std::vector<std::vector<std::string>> groups = {
      {"3", "3-1/4", "4'", "6'3-1/2", "2.125'", "-6'3-1/2"},
      {"1-1/3", "2-5/32", "1/32", "0.7'", "0.99", "11.97", "5'11-31/32", "-0", "-1/32",
       "9999'11-15/16", "-9999'11-15/16", "-9999'11-15/16", "10000'"},
      {"5'6",   "6'3\"", "3-",      "3-1",    "3-/4",   "6'-3",   "3-1'", "1'2'3",
       "1/2/4", "3-1/0", "3-1/0.5", "1.2.3",  "'",      ".",      "--5",  "1-1/3",
       "1-1/3", "1-1/3", "-1-1/3",  "-1-1/3", "-1-1/3", "-1-1/3", "0.1'"},
      {"201326608", "-16777219'1", "1'"},
  };
  for (const std::vector<std::string>& group : groups) {
    std::string keys;
    for (const std::string& line : group) keys += line + "\r";
    const testing::CalculatorRun machine(keys);

    ListAdder adder(ListAdder::Format::Text);
    for (std::size_t i = 0; i < group.size(); ++i) {
      std::string out, complaint;
      ASSERT_TRUE(adder.add(group[i], out, complaint)) << complaint;
      const std::size_t figures = out.find("#= ");
      ASSERT_NE(figures, std::string::npos) << out;
      EXPECT_EQ(figures, std::max<std::size_t>(group[i].size(), 20)) << out;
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
  EXPECT_EQ(complaints, std::vector<std::string>{"'x' is no part of a dimension"});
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

TEST(ListAdder, WritesCsv) {
  ListAdder adder(ListAdder::Format::Csv);
  std::string out, complaint;
  adder.begin(out);
  for (const char* line : {"# header", "6'3-1/2 # door, left", "-2'1", "1/3", "", "C", "0.1'"})
    adder.add(line, out, complaint);
  EXPECT_EQ(
      out,
      "input,entry_inches,total_inches,entry,total,comment\r\n"
      "6'3-1/2,75.5,75.5,\"6' 3- 1/ 2\"\"\",\"6' 3- 1/ 2\"\"\",\"door, left\"\r\n"
      "-2'1,-25,50.5,\"-   2' 1- 0/16\"\"\",\"4' 2- 1/ 2\"\"\",\r\n"
      "1/3,0.3333333333333333,50.833333333333336,\"0' 0- 5/16\"\"\",\"4' 2-13/16\"\"\",\r\n"
      "C,,,,,\r\n"
      "0.1',1.2000000178813934,1.2000000178813934,\"0' 1- 3/16\"\"\",\"0' 1- 3/16\"\"\",\r\n");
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
