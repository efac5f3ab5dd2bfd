// The real footinch in a pseudo-terminal: what a user at a terminal types and
// sees, from the start to the end and the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"

namespace footinch::e2e {
namespace {

class FootinchTyping : public ::testing::TestWithParam<Size> {};

TEST_P(FootinchTyping, ShowsEachKeyOfADimensionInTheInputFieldInWhiteOnBlue) {
  PtyTerminal t(footinch(GetParam()));
  ASSERT_TRUE(started(t));
  const std::string dimension = "6'3-1/2";
  for (std::size_t n = 1; n <= dimension.size(); ++n) {
    t.type(dimension.substr(n - 1, 1));
    ASSERT_TRUE(fieldShows(t, dimension.substr(0, n)));
    EXPECT_TRUE(fieldInWhiteOnBlue(t));
  }
  // As the program sends them: white and blue of the 256-colour palette.
  EXPECT_EQ(t.cell(kFieldRow, kFieldColumn).foreground, TermColour::indexed(xterm256IndexOf(15)));
  EXPECT_EQ(t.cell(kFieldRow, kFieldColumn).background, TermColour::indexed(xterm256IndexOf(1)));
}

// The 80x43 screen stands at the top left of a larger terminal.
INSTANTIATE_TEST_SUITE_P(Terminals, FootinchTyping, ::testing::Values(kScreenSize, Size{100, 50}),
                         [](const auto& info) { return nameOf(info.param); });

TEST(Footinch, TakesKeysTypedFasterThanItHandlesThemInOrder) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  // One write: plain keys with arrows, an SS3 arrow, Alt+q and Ctrl+Right between them.
  t.type("6\x1b[A'\x1bOB3\x1bq-\x1b[1;5C1/2\"");
  EXPECT_TRUE(fieldShows(t, "6'3-1/2\""));
}

struct Erase {
  const char* name;
  const char* key;
};

void PrintTo(const Erase& key, std::ostream* out) { *out << key.name; }

class FootinchBackspace : public ::testing::TestWithParam<Erase> {};

TEST_P(FootinchBackspace, ErasesTheLastCharacter) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3-1/2");
  ASSERT_TRUE(fieldShows(t, "6'3-1/2"));
  t.type(GetParam().key);
  ASSERT_TRUE(fieldShows(t, "6'3-1/"));
  EXPECT_TRUE(fieldInWhiteOnBlue(t));
  t.type("4");
  EXPECT_TRUE(fieldShows(t, "6'3-1/4"));
}

TEST_P(FootinchBackspace, OnAnEmptyLineLeavesTheFieldBlank) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("7");
  ASSERT_TRUE(fieldShows(t, "7"));
  t.type(GetParam().key);
  ASSERT_TRUE(fieldShows(t, ""));
  EXPECT_TRUE(fieldInWhiteOnBlue(t));
  // Once the digit after it shows, the second Backspace has been handled.
  t.type(GetParam().key);
  t.type("8");
  EXPECT_TRUE(fieldShows(t, "8"));
}

// Terminals send Backspace as DEL (127) or as Ctrl+H (8).
INSTANTIATE_TEST_SUITE_P(Keys, FootinchBackspace,
                         ::testing::Values(Erase{"delete", "\x7f"}, Erase{"ctrl_h", "\x08"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys that must neither type a character, nor quit, restart or draw, nor stop
// the program or its output.
struct InertKey {
  const char* name;
  const char* bytes;
};

constexpr InertKey kInertKeys[] = {
    {"up_arrow", "\x1b[A"},
    {"up_arrow_ss3", "\x1bOA"},
    {"ctrl_up", "\x1b[1;5A"},
    {"delete_key", "\x1b[3~"},
    {"home", "\x1b[H"},
    {"f1", "\x1bOP"},
    {"f5", "\x1b[15~"},
    {"csi_u_ctrl_q", "\x1b[113;5u"},
    {"alt_q", "\x1bq"},
    {"alt_shift_q", "\x1bQ"},
    {"alt_c",
     "\x1b"
     "c"},
    {"alt_digit",
     "\x1b"
     "5"},
    {"ctrl_c", "\x03"},
    {"ctrl_z", "\x1a"},
    {"ctrl_backslash", "\x1c"},
    {"ctrl_s", "\x13"},
    {"ctrl_q", "\x11"},
    {"ctrl_v", "\x16"},
    {"ctrl_d", "\x04"},
    {"tab", "\t"},
    {"letter_x", "x"},
    // What terminals send that nobody typed: replies, strings, mouse reports.
    {"late_clipboard_reply", "\x1b]52;c;MTIzNA==\x07"},
    {"colour_reply", "\x1b]11;rgb:1111/1111/1111\x1b\\"},
    {"window_title_with_the_keys", "\x1b]2;h q c s 12+3=\x1b\\"},
    // The Cyrillic Em is D0 9C in UTF-8, and its 9C no 8-bit ST.
    {"window_title_with_a_cyrillic_em", "\x1b]2;\xd0\x9c 12+3=q\x1b\\"},
    {"device_control_reply", "\x1bP1$r0;1m\x1b\\"},
    {"application_command", "\x1b_Gq;c\x1b\\"},
    {"old_mouse_click_in_column_49_is_Q", "\x1b[M Q*"},
    {"old_mouse_click_in_column_67_is_c", "\x1b[M c*"},
    // Past column 95 the report's bytes are no UTF-8, and not to be read as such.
    {"old_mouse_click_in_column_163_row_81", "\x1b[M \xc3q"},
    {"sgr_mouse_click", "\x1b[<0;49;10M\x1b[<0;49;10m"},
};

// The screen shows `expected` cell for cell; else the first cell that differs.
::testing::AssertionResult showsAsBefore(const PtyTerminal& t, const std::vector<Cell>& expected) {
  const std::vector<Cell> now = t.snapshot();
  const std::size_t columns = static_cast<std::size_t>(t.columns());
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == expected[i]) continue;
    return ::testing::AssertionFailure()
           << "row " << i / columns + 1 << ", column " << i % columns + 1 << " changed from "
           << describe(expected[i]) << " to " << describe(now[i]) << "\n"
           << t.dump();
  }
  return ::testing::AssertionSuccess();
}

// One session for all of them, as none changes the terminal: each key is
// followed by a digit, and once the digit shows the key before it has been
// handled too. The screen then shows what it showed with nothing but the
// digit added, and Backspace takes the digit away again for the next key.
TEST(FootinchInertKeys, ChangeNothing) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'");
  ASSERT_TRUE(fieldShows(t, "6'"));
  const std::vector<Cell> before = t.snapshot();
  t.type("3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  const std::vector<Cell> withTheDigit = t.snapshot();
  t.type("\x7f");
  ASSERT_TRUE(fieldShows(t, "6'"));
  ASSERT_TRUE(showsAsBefore(t, before)) << "Backspace leaves the screen as it was";

  for (const InertKey& key : kInertKeys) {
    SCOPED_TRACE(key.name);
    // The key on its own, as a terminal sends it, then the digit.
    t.type(key.bytes);
    t.type("3");
    ASSERT_TRUE(fieldShows(t, "6'3"))
        << (t.running() ? "running" : t.waitExit(Milliseconds(0)).describe());
    ASSERT_TRUE(showsAsBefore(t, withTheDigit));
    t.type("\x7f");
    ASSERT_TRUE(fieldShows(t, "6'"));
  }
  EXPECT_TRUE(t.running());
}

class FootinchRestart : public ::testing::TestWithParam<const char*> {};

TEST_P(FootinchRestart, EmptiesTheInputLine) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3-");
  ASSERT_TRUE(fieldShows(t, "6'3-"));
  t.type(GetParam());
  t.type("1");
  EXPECT_TRUE(fieldShows(t, "1"));
}

INSTANTIATE_TEST_SUITE_P(Keys, FootinchRestart, ::testing::Values("C", "c"),
                         [](const auto& info) { return std::string(info.param); });

struct QuitKey {
  const char* name;
  const char* bytes;
};

void PrintTo(const QuitKey& key, std::ostream* out) { *out << key.name; }

class FootinchQuit : public ::testing::TestWithParam<QuitKey> {};

TEST_P(FootinchQuit, EndsWithStatus0AndGivesTheTerminalBack) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  // A lone Esc has to reach the program without another key after it.
  t.type(GetParam().bytes);
  ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
  expectTerminalGivenBack(t);
  // A window that holds the screen is never asked to change, nor to change back.
  EXPECT_TRUE(t.sizeRequests().empty()) << t.sizeRequests().size() << " size requests";
}

INSTANTIATE_TEST_SUITE_P(Keys, FootinchQuit,
                         ::testing::Values(QuitKey{"esc", "\x1b"}, QuitKey{"q", "q"},
                                           QuitKey{"Q", "Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

class FootinchSignal : public ::testing::TestWithParam<int> {};

TEST_P(FootinchSignal, EndsAndGivesTheTerminalBack) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.sendSignal(GetParam());
  ExitStatus status = t.waitExit(kWait);
  EXPECT_NE(status.how, ExitStatus::How::TimedOut);
  expectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(Signals, FootinchSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

class FootinchTooSmall : public ::testing::TestWithParam<Size> {};

TEST_P(FootinchTooSmall, StopsWithTheMessagesAndEndsWithStatus1OnAKey) {
  const Size size = GetParam();
  PtyTerminal t(footinch(size));
  // The screen's words, one blank between them, whatever the line breaks.
  auto screenWords = [&] {
    std::string words;
    for (int r = 1; r <= t.rows(); ++r) {
      for (const char c : t.rowText(r) + " ") {
        if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
      }
    }
    return words;
  };
  // The two messages, and a line that tells the size the terminal has now.
  const std::string hasNow = "it has " + std::to_string(size.columns) + " columns and " +
                             std::to_string(size.rows) + " rows now";
  auto stopShown = [&] {
    const std::string words = screenWords();
    return words.find("Illegal function call") != std::string::npos &&
           words.find("Hit any key to return to system") != std::string::npos &&
           words.find(hasNow) != std::string::npos;
  };
  ASSERT_TRUE(t.waitUntil(stopShown, kWait)) << t.dump();
  // It asked the terminal for 80x43 first.
  EXPECT_NE(std::find(t.sizeRequests().begin(), t.sizeRequests().end(), std::pair{43, 80}),
            t.sizeRequests().end());
  t.settle(Milliseconds(50));
  ASSERT_TRUE(t.running());
  t.type("x");
  ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(1)) << status.describe();
  expectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FootinchTooSmall, ::testing::Values(Size{80, 24}, Size{79, 43}),
                         [](const auto& info) { return nameOf(info.param); });

TEST(Footinch, RunsWhenTheTerminalTakesTheSizeAskedForAndGivesItBack) {
  PtyOptions options = footinch({80, 24});
  options.honourSizeRequests = true;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  EXPECT_EQ(t.rows(), 43);
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  t.type("q");
  ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
  EXPECT_EQ(t.rows(), 24);
  ASSERT_FALSE(t.sizeRequests().empty());
  EXPECT_EQ(t.sizeRequests().back(), (std::pair{24, 80}));
  expectTerminalGivenBack(t);
}

struct NoTerminal {
  const char* name;
  Stream input, output;
};

void PrintTo(const NoTerminal& c, std::ostream* out) { *out << "no terminal on " << c.name; }

class FootinchWithoutTerminal : public ::testing::TestWithParam<NoTerminal> {};

TEST_P(FootinchWithoutTerminal, SaysSoInOneLineAndEndsWithStatus1) {
  PtyOptions options = footinch();
  options.input = GetParam().input;
  options.output = GetParam().output;
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(1)) << status.describe();
  const std::string& said = t.capturedErrors();
  EXPECT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  // The terminal is not touched: nothing written, nothing set.
  EXPECT_EQ(t.outputBytes(), 0u) << t.output();
  EXPECT_TRUE(t.capturedOutput().empty()) << t.capturedOutput();
  EXPECT_TRUE(sameSettings(t.settingsAtStart(), t.settingsNow()));
}

INSTANTIATE_TEST_SUITE_P(Streams, FootinchWithoutTerminal,
                         // Standard input not a terminal is a list to add up.
                         ::testing::Values(NoTerminal{"output", Stream::Terminal, Stream::Pipe}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace footinch::e2e
