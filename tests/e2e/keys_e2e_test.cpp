// The real footinch in a pseudo-terminal, given keys as a person presses
// them over slow links and busy moments, the numeric keypad and the console's
// own Ctrl+L. (What terminals send that nobody typed is among the inert keys.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"

namespace footinch::e2e {
namespace {

PtyOptions withEscDelay(const char* escDelay) {
  PtyOptions options = footinch();
  if (escDelay != nullptr) options.environment.emplace_back("ESCDELAY", escDelay);
  return options;
}

// The text of a tape slot's line.
std::string tapeLine(const PtyTerminal& t, int slot) {
  return t.text(layout::tapeRow(slot), layout::kTapeColumn, layout::kTapeLineWidth);
}

struct SlowKey {
  const char* name;
  const char* escDelay;  // ESCDELAY, or nullptr for none
  int gapMs;             // between the bytes of an up arrow
};

void PrintTo(const SlowKey& key, std::ostream* out) { *out << key.name; }

class FootinchSlowKey : public ::testing::TestWithParam<SlowKey> {};

// The bytes of an arrow come apart, as over ssh or tmux on a loaded machine:
// an arrow, which does nothing, not an Esc that quits.
TEST_P(FootinchSlowKey, IsTheKeyNotEsc) {
  PtyTerminal t(withEscDelay(GetParam().escDelay));
  ASSERT_TRUE(started(t));
  t.type("6");
  ASSERT_TRUE(fieldShows(t, "6"));
  const Milliseconds gap(GetParam().gapMs);
  t.type("\x1b");
  t.settle(gap);  // nothing is drawn meanwhile: this is the pause
  t.type("[");
  t.settle(gap);
  t.type("A7");
  EXPECT_TRUE(fieldShows(t, "67"));
  EXPECT_TRUE(t.running());
}

INSTANTIATE_TEST_SUITE_P(Keys, FootinchSlowKey,
                         ::testing::Values(SlowKey{"bytes_30ms_apart", nullptr, 30},
                                           SlowKey{"bytes_300ms_apart_with_ESCDELAY_1000", "1000",
                                                   300}),
                         [](const auto& info) { return std::string(info.param.name); });

// An Esc at the end of one read, the program held up, and the rest of the
// key waiting when it goes on: the key, however long the hold-up was.
TEST(FootinchBusy, TakesAnEscWithItsSequenceStillWaitingAsOneKey) {
  PtyTerminal t(withEscDelay("500"));
  ASSERT_TRUE(started(t));
  // One write, one read: once the 5 shows, the Esc has been read too.
  t.type("5\x1b");
  ASSERT_TRUE(fieldShows(t, "5"));
  t.sendSignal(SIGSTOP);
  t.type("[A");
  t.settle(Milliseconds(700));  // the escape delay passes while it is held up
  t.sendSignal(SIGCONT);
  t.type("6");
  EXPECT_TRUE(fieldShows(t, "56"));
  EXPECT_TRUE(t.running());
}

TEST(FootinchEsc, QuitsAloneAfterTheDelayItWasGiven) {
  PtyTerminal t(withEscDelay("300"));
  ASSERT_TRUE(started(t));
  t.type("\x1b");
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
}

// The numeric keypad confirms: tmux sends its Enter as LF, and a terminal in
// application keypad mode sends every key as ESC O and a letter.
TEST(FootinchKeypad, TypesAndConfirms) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("\x1bOq\x1bOr");  // 1 2
  ASSERT_TRUE(fieldShows(t, "12"));
  t.type("\x1bOM");  // Enter
  ASSERT_TRUE(t.waitUntil(
      [&] { return tapeLine(t, 1) == " " + wholeInches(12) + "    " + wholeInches(12); }, kWait))
      << t.dump();
  EXPECT_TRUE(fieldShows(t, ""));
  t.type("3\n");
  ASSERT_TRUE(t.waitUntil(
      [&] { return tapeLine(t, 2) == " " + wholeInches(3) + "    " + wholeInches(15); }, kWait))
      << t.dump();
  t.type("\x1bOm\x1bOp\x1bOn\x1bOu\x1bOX");  // - 0 . 5 =
  EXPECT_TRUE(
      t.waitUntil([&] { return tapeLine(t, 3) == "-   0' 0- 1/ 2\"       1' 2- 1/ 2\""; }, kWait))
      << t.dump();
}

// Writes to the program's terminal from outside, as a background job or a
// message to the user would.
void scribble(PtyTerminal& t, const std::string& bytes) {
  const std::string tty = "/proc/" + std::to_string(t.pid()) + "/fd/1";
  const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Ctrl+L draws the whole screen again from what the program holds, whatever
// else wrote on the terminal; the key loop never sees it, so a page stays.
TEST(FootinchCtrlL, RepaintsTheWholeScreenAndIsNoKeyOfTheProgram) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("7");
  ASSERT_TRUE(fieldShows(t, "7"));
  for (const char* page : {"", "h"}) {
    SCOPED_TRACE(*page == '\0' ? "the main screen" : "the help page");
    t.type(page);
    t.settle(Milliseconds(100));
    const std::vector<Cell> shown = t.snapshot();
    scribble(t, "\x1b[2J\x1b[5;5Hscribbled");
    ASSERT_TRUE(t.waitUntil([&] { return t.find("scribbled").has_value(); }, kWait));
    t.type("\x0c");
    EXPECT_TRUE(t.waitUntil([&] { return t.snapshot() == shown; }, kWait)) << t.dump();
  }
  // Back from the help page, the line is still there.
  t.type("x");
  EXPECT_TRUE(fieldShows(t, "7"));
  t.type("8");
  EXPECT_TRUE(fieldShows(t, "78"));
}

// The lines shown instead of the screen: the too-small notice while the
// window is smaller than the screen, and the stop report when it never held
// it. Ctrl+L draws them again, and what a terminal sends that nobody typed (a
// colour reply, a focus report, an old mouse click), or a paste, is no key
// that ends the stop.
struct LinesInstead {
  const char* name;
  bool atStart;  // the window never held the screen: the stop report
  const char* shows;
};

void PrintTo(const LinesInstead& l, std::ostream* out) { *out << l.name; }

class FootinchLinesInstead : public ::testing::TestWithParam<LinesInstead> {};

TEST_P(FootinchLinesInstead, AreRepaintedByCtrlLAndOutlastWhatNobodyTyped) {
  const LinesInstead& l = GetParam();
  PtyTerminal t(footinch(l.atStart ? Size{80, 24} : kScreenSize));
  if (!l.atStart) {
    ASSERT_TRUE(started(t));
    resize(t, Size{60, 30});
  }
  ASSERT_TRUE(t.waitUntil([&] { return t.find(l.shows).has_value(); }, kWait)) << t.dump();
  t.settle(Milliseconds(100));
  const std::vector<Cell> shown = t.snapshot();
  t.type(
      "\x1b]11;rgb:0000/0000/0000\x1b\\"
      "\x1b[I"
      "\x1b[M Q*"
      "\x1b[200~q\rc\r\x1b[201~");
  scribble(t, "\x1b[2J\x1b[5;5Hscribbled");
  ASSERT_TRUE(t.waitUntil([&] { return t.find("scribbled").has_value(); }, kWait));
  t.type("\x0c");
  EXPECT_TRUE(t.waitUntil([&] { return t.snapshot() == shown; }, kWait)) << t.dump();
  EXPECT_TRUE(t.running());
}

INSTANTIATE_TEST_SUITE_P(
    Views, FootinchLinesInstead,
    ::testing::Values(LinesInstead{"too_small_notice", false, "footinch needs a window of 80"},
                      LinesInstead{"stop_report", true, "Hit any key to return to system"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace footinch::e2e
