// The real footinch in a pseudo-terminal, given text pasted as a terminal
// with bracketed paste sends it: ESC [ 200 ~, the text with CR line ends,
// ESC [ 201 ~. A paste is read as lines of a list, never as keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/screen_layout.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"

namespace footinch::e2e {
namespace {

const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";

std::string tapeLine(const PtyTerminal& t, int slot) {
  return t.text(layout::tapeRow(slot), layout::kTapeColumn, layout::kTapeLineWidth);
}

::testing::AssertionResult tapeLineEndsWith(PtyTerminal& t, int slot, const std::string& end) {
  if (t.waitUntil([&] { return tapeLine(t, slot).ends_with(end); }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "tape line " << slot << " does not end with [" << end << "]\n"
         << t.dump();
}

// The lines of the README's cut list (the block after "A cut list,
// `cuts.txt`:"), each ended by a CR as a terminal pastes them.
std::string readmesCutList() {
  std::ifstream readme(FOOTINCH_README);
  std::string line, list;
  while (std::getline(readme, line) && line != "A cut list, `cuts.txt`:") {
  }
  while (std::getline(readme, line) && !line.starts_with("```")) {
  }
  while (std::getline(readme, line) && !line.starts_with("```")) list += line + "\r";
  return list;
}

// The README's cut list, as a terminal pastes it: its "c" of "kitchen" and
// its C line would restart the machine if they were keys, and the blanks of
// 2' 11 3/4" would confirm three entries.
TEST(FootinchBracketedPaste, TakesTheReadmesCutListAsEntriesWithoutRestarting) {
  const std::string cutList = readmesCutList();
  ASSERT_NE(cutList.find("\rC "), std::string::npos) << "no cut list found in the README";
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type(kPasteStart + cutList + kPasteEnd);
  // 9' 3 1/8" before the C line, 7' 11 13/16" after it, one tape.
  ASSERT_TRUE(tapeLineEndsWith(t, 6, "17' 2-15/16\""));
  EXPECT_TRUE(tapeLine(t, 1).ends_with("6' 3- 1/ 2\"")) << t.dump();
  EXPECT_TRUE(tapeLine(t, 3).ends_with("9' 3- 1/ 8\"")) << t.dump();
  EXPECT_EQ(tapeLine(t, 7), std::string(layout::kTapeLineWidth, ' '));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
}

// A sentence pasted is no keys: its q does not quit, its C does not
// restart. It does not read, so its dimension characters wait in the field.
TEST(FootinchBracketedPaste, OfASentenceNeitherQuitsNorRestarts) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("1\r");
  ASSERT_TRUE(tapeLineEndsWith(t, 1, "0' 1- 0/16\""));
  t.type(kPasteStart + "Cut list: 2x 3' pieces, check quality" + kPasteEnd);
  EXPECT_TRUE(fieldShows(t, "23'"));
  EXPECT_TRUE(tapeLine(t, 1).ends_with("0' 1- 0/16\"")) << t.dump();
  EXPECT_TRUE(t.running());
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
}

// The paste comes in pieces, its end marker cut in two: the paste ends at
// the marker (its q a line that does not read), and the key after it is a
// key again.
TEST(FootinchBracketedPaste, EndsAtItsMarkerCutAcrossReads) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type(kPasteStart + "3\rq");
  t.settle(kKeyHandled);
  t.type(kPasteEnd.substr(0, 3));
  t.settle(kKeyHandled);
  t.type(kPasteEnd.substr(3) + "4");
  EXPECT_TRUE(fieldShows(t, "4"));
  EXPECT_TRUE(tapeLine(t, 1).ends_with("0' 3- 0/16\"")) << t.dump();
  EXPECT_TRUE(t.running());
}

// A page waits for a key: a paste on it neither closes it nor reaches the
// tape or the input line.
TEST(FootinchBracketedPaste, OnTheHelpPageIsDropped) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'");
  ASSERT_TRUE(fieldShows(t, "6'"));
  const auto pageShown = [&] { return t.find("Press any key to continue...").has_value(); };
  t.type("h");
  ASSERT_TRUE(t.waitUntil(pageShown, kWait)) << t.dump();
  t.type(kPasteStart + "3\rq\r4" + kPasteEnd);
  t.settle(kKeyHandled);
  EXPECT_TRUE(pageShown()) << t.dump();
  t.type("x");
  EXPECT_TRUE(fieldShows(t, "6'"));
  EXPECT_EQ(tapeLine(t, 1), std::string(layout::kTapeLineWidth, ' '));
  EXPECT_TRUE(t.running());
}

}  // namespace
}  // namespace footinch::e2e
