// A tape carried on from its record: the machine starts with its entries made
// again by its own arithmetic, the screen as if they had been typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "control/calculator.h"
#include "control/tape_listing.h"
#include "control/tape_observer.h"
#include "support/scripted_console.h"

namespace footinch {
namespace {

using testing::ScriptedConsole;

// What the machine tells its record.
struct Told : TapeObserver {
  void entryConfirmed(std::string_view written, double) override { said.emplace_back(written); }
  void tapeRestarted() override { said.emplace_back("restart"); }
  std::vector<std::string> said;
};

// A machine started with `carriedOn`, then given `keys`.
struct CarriedRun {
  CarriedRun(std::vector<double> carriedOn, std::string_view keys) {
    console.type(keys);
    Calculator calculator(console, &told, std::move(carriedOn));
    status = calculator.run();
    tape = calculator.state().tape;
  }
  ScriptedConsole console;
  Told told;
  Tape tape;
  int status = -1;
};

// The same lines typed and confirmed on a fresh machine.
std::string typed(const std::vector<std::string>& lines) {
  std::string keys;
  for (const std::string& line : lines) keys += line + "\r";
  return keys;
}

std::vector<double> valuesOf(const std::vector<std::string>& lines) {
  std::vector<double> values;
  for (const std::string& line : lines) values.push_back(readListLine(line).entry);
  return values;
}

::testing::AssertionResult sameScreens(const ScreenBuffer& a, const ScreenBuffer& b) {
  for (int r = 1; r <= layout::kScreenRows; ++r)
    for (int c = 1; c <= layout::kScreenColumns; ++c)
      if (!(a.cell(r, c) == b.cell(r, c)))
        return ::testing::AssertionFailure() << "the cell at " << r << "," << c << " differs";
  if (a.foreground() != b.foreground() || a.background() != b.background())
    return ::testing::AssertionFailure() << "the colours last set differ";
  return ::testing::AssertionSuccess();
}

TEST(CarriedTape, LooksAsIfItsEntriesHadBeenTyped) {
  std::vector<std::string> lines = {"6'3-1/2", "-2'1", "1-1/3", "0.1'"};
  const struct {
    const char* name;
    std::size_t count;
  } cases[] = {{"a few entries", lines.size()}, {"past the 38 shown, the limit message", 41}};
  lines.resize(41, "1");
  for (const auto& c : cases) {
    const std::vector<std::string> some(lines.begin(), lines.begin() + c.count);
    const CarriedRun carried(valuesOf(some), "");
    CarriedRun reference({}, typed(some));
    EXPECT_TRUE(sameScreens(carried.console.screen, reference.console.screen)) << c.name;
    EXPECT_EQ(carried.tape.entries, reference.tape.entries) << c.name;
    EXPECT_EQ(carried.tape.totals, reference.tape.totals) << c.name;
    EXPECT_EQ(carried.tape.entryIndex, reference.tape.entryIndex) << c.name;
    EXPECT_TRUE(carried.told.said.empty()) << c.name << ": the record holds them already";
  }
}

TEST(CarriedTape, GoesOnWithTheNextEntryAndIsGoneAfterARestart) {
  const CarriedRun goesOn({12, 3}, "4\r");
  EXPECT_EQ(goesOn.tape.totals[3], 19);
  EXPECT_EQ(goesOn.told.said, std::vector<std::string>{"4"});

  // A restart empties the tape as always; the carried entries do not return.
  const CarriedRun restarted({12, 3}, "c5\r");
  EXPECT_EQ(restarted.tape.entryIndex, 2);
  EXPECT_EQ(restarted.tape.totals[1], 5);
  EXPECT_EQ(restarted.told.said, (std::vector<std::string>{"restart", "5"}));
}

}  // namespace
}  // namespace footinch
