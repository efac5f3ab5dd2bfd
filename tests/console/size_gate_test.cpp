// The window's size against the screen's: what is asked of the terminal,
// what shows instead of the screen, and what is said once it has stopped.
#include "console/size_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace footinch {

void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

namespace {

constexpr TerminalSize kScreen{80, 43};

struct Request {
  const char* name;
  TerminalSize start;
  std::optional<TerminalSize> asked;
};

void PrintTo(const Request& r, std::ostream* out) { *out << r.name; }

class SizeGateRequest : public ::testing::TestWithParam<Request> {};

// The terminal is asked only when the window is too small, and then for
// more, never for less: a window wider or taller than the screen keeps that.
TEST_P(SizeGateRequest, AsksOnlyForWhatTheWindowLacks) {
  const Request request = GetParam();
  SizeGate gate(request.start);
  EXPECT_EQ(gate.sizeToAskFor(kScreen), request.asked);
  EXPECT_EQ(gate.screenShown(), !request.asked.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SizeGateRequest,
    ::testing::Values(Request{"exactly_80x43", {80, 43}, std::nullopt},
                      Request{"larger_120x50", {120, 50}, std::nullopt},
                      Request{"the_usual_80x24", {80, 24}, TerminalSize{80, 43}},
                      Request{"wider_100x30", {100, 30}, TerminalSize{100, 43}},
                      Request{"taller_79x60", {79, 60}, TerminalSize{80, 60}},
                      Request{"tiny_20x5", {20, 5}, TerminalSize{80, 43}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SizeGate, AStartSizeTheTerminalCouldNotTellIsTakenFromElsewhereAndOnlyThen) {
  SizeGate unknown(TerminalSize{});
  unknown.startSizeIfUnknown({100, 50});
  EXPECT_EQ(unknown.start(), (TerminalSize{100, 50}));
  EXPECT_EQ(unknown.window(), (TerminalSize{100, 50}));

  SizeGate known({80, 24});
  known.startSizeIfUnknown({100, 50});
  EXPECT_EQ(known.start(), (TerminalSize{80, 24}));
  EXPECT_EQ(known.window(), (TerminalSize{80, 24}));
}

// A window still too small after the wait: the stop report, and on standard
// error the reason with a hint on how to get the size.
TEST(SizeGate, AWindowStillTooSmallAfterTheWaitStopsWithTheReportAndTheReason) {
  SizeGate gate({80, 24});
  ASSERT_TRUE(gate.sizeToAskFor(kScreen));
  EXPECT_EQ(gate.stopReason(), "") << "no stop before the wait is over";
  EXPECT_FALSE(gate.holdsScreenAfterWait());

  const std::optional<std::vector<std::string>> lines = gate.linesInstead();
  ASSERT_TRUE(lines);
  ASSERT_GE(lines->size(), 2u);
  EXPECT_EQ((*lines)[0], "Illegal function call");
  EXPECT_EQ((*lines)[1], "Hit any key to return to system");
  EXPECT_EQ(gate.stopReason(),
            "footinch: needs a terminal of at least 80x43; this one is 80x24\n"
            "  try xterm -geometry 80x43, a taller window, or 44 rows in tmux;\n"
            "  footinch --help shows how to add up a list without a screen\n");
}

TEST(SizeGate, AWindowThatGrowsDuringTheStopStartsTheScreenWithNothingToExplain) {
  SizeGate gate({80, 24});
  ASSERT_TRUE(gate.sizeToAskFor(kScreen));
  ASSERT_FALSE(gate.holdsScreenAfterWait());
  gate.follow({80, 43});
  EXPECT_TRUE(gate.holdsScreenAfterWait());
  EXPECT_TRUE(gate.screenShown());
  EXPECT_EQ(gate.linesInstead(), std::nullopt);
  EXPECT_EQ(gate.stopReason(), "");
}

struct Shrunk {
  const char* name;
  TerminalSize window;
  std::vector<std::string> notice;
};

void PrintTo(const Shrunk& s, std::ostream* out) { *out << s.name; }

class SizeGateTooSmall : public ::testing::TestWithParam<Shrunk> {};

// A window that held the screen and shrinks shows a notice with both sizes,
// wrapped to its width; the short form only where the long one has no room.
TEST_P(SizeGateTooSmall, ShowsBothSizesInAsManyRowsAsTheWindowHas) {
  const Shrunk shrunk = GetParam();
  SizeGate gate(kScreen);
  ASSERT_FALSE(gate.sizeToAskFor(kScreen));
  gate.follow(shrunk.window);
  EXPECT_EQ(gate.linesInstead(), shrunk.notice);
  EXPECT_EQ(gate.stopReason(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SizeGateTooSmall,
    ::testing::Values(Shrunk{"80x24",
                             {80, 24},
                             {"footinch needs a window of 80 columns and 43 rows;",
                              "this one has 80 columns and 24 rows."}},
                      // Five rows are just enough for the long form wrapped at 20 columns.
                      Shrunk{"20x5",
                             {20, 5},
                             {"footinch needs a", "window of 80 columns", "and 43 rows;",
                              "this one has 20", "columns and 5 rows."}},
                      Shrunk{"20x4", {20, 4}, {"needs 80x43", "has 20x4"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace footinch
