// A tape record's last session read back to be carried on: which lines make
// its tape, and which refuse it, named by their line number.
#include "control/tape_resume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/tape_listing.h"

namespace footinch {
namespace {

// Builds tape records as text, reads each back with readLastSession and checks the entries, total
// and refusal it returns. A record is kHeader, which opens a session, followed by lines from the
// helper below or typed by hand where a damaged line is wanted. An empty refusal means the session
// was accepted.
const std::string kHeader = "# footinch 1.0.0, tape of 2026-12-24 09:30\n";

// Entry and total are passed separately and not checked against each other, so a case can write a
// line whose total is wrong. The text comes back with its line end, so calls can be joined with +
// and counted as lines.
std::string line(std::string_view written, double entry, double total) {
  std::string text;
  appendTapeText(text, written, entry, total, {});
  return text;
}

// Entries and total both start over at the last header: in the restart case the 9 is dropped and
// the total is 1.5, not 10.5.
TEST(LastSession, IsTheTapeAfterTheLastHeader) {
  const struct {
    const char* name;
    std::string record;
    std::vector<double> entries;
    double total;
  } cases[] = {
      {"a session without entries", kHeader, {}, 0},
      {"one session",
       kHeader + line("6'3-1/2", 75.5, 75.5) + line("-2'1", -25, 50.5),
       {75.5, -25},
       50.5},
      {"the last of two, after a restart",
       kHeader + line("9", 9, 9) + "C\n" + kHeader + line("1-1/2", 1.5, 1.5),
       {1.5},
       1.5},
      {"a header of another version, lines before it",
       "4'\n# footinch 0.9.0, tape of 2025-01-02 03:04\n" + line("1'", 12, 12),
       {12},
       12},
      {"a blank line and a comment are no entries",
       kHeader + line("1", 1, 1) + "\n# break\n" + line("2", 2, 3),
       {1, 2},
       3},
      {"a last line without its line end",
       kHeader + line("1", 1, 1) + "2                   #=     0' 2- 0/16\"       0' 3- 0/16\"",
       {1, 2},
       3},
  };
  for (const auto& c : cases) {
    const LastSession session = readLastSession(c.record);
    EXPECT_EQ(session.refusal, "") << c.name;
    EXPECT_EQ(session.entries, c.entries) << c.name;
    EXPECT_EQ(session.total, c.total) << c.name;
  }
}

TEST(LastSession, KeepsEveryEntryPastThe38ShownAndTheirTrueTotal) {
  std::string record = kHeader;
  // The total must grow with n, since a line that breaks the running total refuses the whole
  // record.
  for (int n = 1; n <= 41; ++n) record += line("1", 1, n);
  const LastSession session = readLastSession(record);
  EXPECT_EQ(session.entries, std::vector<double>(41, 1));
  EXPECT_EQ(session.total, 41);
}

TEST(LastSession, IsRefusedForALineFootinchDidNotWriteWhole) {
  const struct {
    const char* name;
    std::string record;
    const char* refusal;
  } cases[] = {
      {"no header: a list", "3\n4\n", "holds no session"},
      {"an empty file", "", "holds no session"},
      {"a torn line without figures", kHeader + line("1", 1, 1) + "123456\n",
       "line 3: \"123456\" has no \"#=\" figures"},
      {"figures of another dimension",
       kHeader + "1234567'            #=     0' 6- 0/16\"       0' 6- 0/16\"\n",
       "line 2: the figures are not those of \"1234567'\""},
      {"a character of no dimension", kHeader + line("3", 3, 3) + "6q #= 1\n",
       "line 3: column 2: 'q' is no part of a dimension"},
      {"a total edited", kHeader + line("1", 1, 1) + line("2", 2, 4),
       "line 3: its total is not the running total of the lines before it"},
      {"an entry's line taken out", kHeader + line("1", 1, 1) + line("3", 3, 6),
       "line 3: its total is not the running total"},
      {"figures without a dimension", kHeader + "    #=     0' 6- 0/16\"       0' 6- 0/16\"\n",
       "line 2: figures without a dimension"},
  };
  for (const auto& c : cases) {
    const LastSession session = readLastSession(c.record);
    // Looks for a fragment, so a case may give just the start of the message.
    EXPECT_NE(session.refusal.find(c.refusal), std::string::npos)
        << c.name << ": " << session.refusal;
  }
  // A bad line before the last session is none of its business.
  EXPECT_EQ(readLastSession("6ft\n" + kHeader).refusal, "");
}

}  // namespace
}  // namespace footinch
