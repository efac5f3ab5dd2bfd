// The harness judged against tiny shell programs whose output is known, so that
// it can be trusted when it judges footinch.
#include "e2e/pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace footinch::e2e {
namespace {

// An upper limit, not a delay: waitUntil() returns as soon as its condition holds, so a passing
// test does not spend these five seconds.
constexpr Milliseconds kWait(5000);

// Runs the script in a screen of 24 by 80 unless told otherwise, not the 43 rows that PtyOptions
// starts with. Most scripts end in "exec sleep 30": that keeps a program alive while the cells are
// examined, and exec gives sleep the shell's own process id, so a signal or an exit status
// concerns that one process.
PtyOptions shell(std::string script, int rows = 24, int columns = 80) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  options.rows = rows;
  options.columns = columns;
  return options;
}

// False means the time ran out, or the program ended without the text on the screen. It is
// satisfied as soon as the text stands there, whatever is still to be drawn, so scripts whose end
// matters print a final "." to wait for.
bool shows(PtyTerminal& t, std::string_view text) {
  return t.waitUntil([&] { return t.find(text).has_value(); }, kWait);
}

TEST(PtyTerminal, PutsTextWhereTheProgramMovesTheCursorCountingFromOne) {
  PtyTerminal t(shell(R"(printf '\033[5;10HX\033[1;1HA\033[24;80HZ\033[7;3H'; exec sleep 30)"));
  // Z is the last glyph the script prints, so once it stands in the corner A and X are on the
  // screen too.
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(24, 80).glyph == "Z"; }, kWait)) << t.dump();
  EXPECT_EQ(t.cell(1, 1).glyph, "A");
  EXPECT_EQ(t.cell(5, 10).glyph, "X");
  EXPECT_EQ(t.cell(5, 9).glyph, " ");
  EXPECT_EQ(t.text(5, 9, 3), " X ");
  // 9 blanks, the X and 70 blanks make the 80 columns: rowText() does not trim.
  EXPECT_EQ(t.rowText(5), std::string(9, ' ') + "X" + std::string(70, ' '));
  EXPECT_EQ(t.find("X"), (std::pair{5, 10}));
  EXPECT_EQ(t.cursor(), (std::pair{7, 3}));
  EXPECT_FALSE(t.find("Y").has_value());
}

TEST(PtyTerminal, CellsOutsideTheScreenAreRefused) {
  PtyTerminal t(shell("exec sleep 30", 43, 80));
  // The last valid cell, in the bottom right corner. Each of the four calls below goes exactly one
  // step past a single limit and keeps the other coordinate valid.
  EXPECT_NO_THROW(t.cell(43, 80));
  EXPECT_THROW(t.cell(0, 1), std::out_of_range);
  EXPECT_THROW(t.cell(1, 0), std::out_of_range);
  EXPECT_THROW(t.cell(44, 1), std::out_of_range);
  EXPECT_THROW(t.cell(1, 81), std::out_of_range);
}

TEST(PtyTerminal, DecodesUtf8GlyphsOneCellEach) {
  // ╔═╗║╚╝ █▀▄ ∙ ½¼, as the program's box, block, bullet and fraction glyphs.
  PtyTerminal t(shell(
      R"(printf '\342\225\224\342\225\220\342\225\227\342\225\221\342\225\232\342\225\235)"
      R"(\342\226\210\342\226\200\342\226\204\342\210\231\302\275\302\274.'; exec sleep 30)"));
  // Twelve glyphs come before the dot, so finding it in column 13 shows that each of them took one
  // cell. The script sends them as octal bytes: \342\225\224 is E2 95 94, which decodes to U+2554.
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(1, 13).glyph == "."; }, kWait)) << t.dump();
  EXPECT_EQ(t.text(1, 1, 13), "╔═╗║╚╝█▀▄∙½¼.");
  EXPECT_EQ(t.cell(1, 1).codePoint, U'\u2554');
  EXPECT_EQ(t.cell(1, 10).codePoint, U'\u2219');
  EXPECT_EQ(t.cell(1, 11).codePoint, U'\u00BD');
}

TEST(PtyTerminal, ShowsAWideGlyphOnceAcrossItsTwoCells) {
  PtyTerminal t(shell(R"(printf '\344\270\255.'; exec sleep 30)"));
  // The dot in column 3 shows that the glyph moved the cursor on by two columns.
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(1, 3).glyph == "."; }, kWait)) << t.dump();
  EXPECT_EQ(t.cell(1, 1).glyph, "\u4E2D");
  EXPECT_EQ(t.cell(1, 2).glyph, "");
  // Three cells give only two characters, because the right half adds an empty string. A blank
  // there would put a space between the glyph and the dot.
  EXPECT_EQ(t.text(1, 1, 3), "\u4E2D.");
}

// ncurses repeats one ASCII character with ESC [ n b; a run that ends just
// before the last column leaves that column for the next character.
TEST(PtyTerminal, RepeatsTheCharacterBeforeARepeatSequence) {
  // Traced through: "a" and three repeats fill columns 1 to 4, so X lands in 5. The x in column 78
  // is repeated once into 79 and leaves 80 for Y. In row 2, ESC [ b has no number and counts as
  // one repeat, giving "bb" and the dot in column 3.
  PtyTerminal t(shell(R"(printf 'a\033[3bX\033[1;78Hx\033[1bY\033[2;1Hb\033[b.'; exec sleep 30)"));
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(2, 3).glyph == "."; }, kWait)) << t.dump();
  EXPECT_EQ(t.text(1, 1, 6), "aaaaX ");
  EXPECT_EQ(t.text(1, 78, 3), "xxY") << t.dump();
  EXPECT_EQ(t.text(2, 1, 4), "bb. ");
}

// One SGR setting, the colours and attributes it leaves on a cell, and what
// each kind of terminal shows for it.
struct ColourCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, and no duplicates.
  const char* name;
  // The parameters alone; the test adds the ESC [ before them and the m after them.
  const char* sgr;
  TermColour foreground, background;
  bool bold, reverse;
  // Expected palette numbers, text first, for the same cell judged at three colour depths.
  ShownColours on256, on16, on8;
};

const TermColour kDefault{};
TermColour kIdx(int n) { return TermColour::indexed(n); }
constexpr std::nullopt_t kNone = std::nullopt;

// ANSI numbers and palette numbers have the bits for red and blue exchanged: ANSI 1 (red) is
// palette 4, ANSI 3 is 6, and bright 12 is 9. Indices above 15 map only at 256 colours, and 8 to
// 15 only at 16 colours. With 8 colours the bright text comes from bold, so bold 7 becomes 15. In
// the reverse case 124 is palette 4 and 248 is 7, shown exchanged as 7 on 4.
const ColourCase kColourCases[] = {
    {"white_on_blue_256",
     "38;5;231;48;5;19",
     kIdx(231),
     kIdx(19),
     false,
     false,
     {15, 1},
     {kNone, kNone},
     {kNone, kNone}},
    {"yellow_on_brown_256",
     "38;5;227;48;5;130",
     kIdx(227),
     kIdx(130),
     false,
     false,
     {14, 6},
     {kNone, kNone},
     {kNone, kNone}},
    // On a 256-colour terminal indices 0-15 follow the user's theme.
    {"ansi_red_on_blue", "31;44", kIdx(1), kIdx(4), false, false, {kNone, kNone}, {4, 1}, {4, 1}},
    {"ansi_brown_on_cyan", "33;46", kIdx(3), kIdx(6), false, false, {kNone, kNone}, {6, 3}, {6, 3}},
    {"bold_grey_is_white_on_8",
     "1;37;40",
     kIdx(7),
     kIdx(0),
     true,
     false,
     {kNone, kNone},
     {7, 0},
     {15, 0}},
    {"bright_sgr",
     "97;104",
     kIdx(15),
     kIdx(12),
     false,
     false,
     {kNone, kNone},
     {15, 9},
     {kNone, kNone}},
    {"reverse_swaps",
     "7;38;5;124;48;5;248",
     kIdx(124),
     kIdx(248),
     false,
     true,
     {7, 4},
     {kNone, kNone},
     {kNone, kNone}},
    {"rgb_is_no_palette_colour",
     "38;2;10;20;30",
     TermColour::rgb(10, 20, 30),
     kDefault,
     false,
     false,
     {kNone, kNone},
     {kNone, kNone},
     {kNone, kNone}},
    {"defaults",
     "0",
     kDefault,
     kDefault,
     false,
     false,
     {kNone, kNone},
     {kNone, kNone},
     {kNone, kNone}},
};

// GoogleTest finds this by argument type and prints the name in failure messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class PtyColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PtyColours, KeepsColoursAsSentAndMapsThemToThePalette) {
  const ColourCase& c = GetParam();
  PtyTerminal t(shell(std::string("printf '\\033[") + c.sgr + "mX\\033[0m.'; exec sleep 30"));
  // The dot follows the reset, so by now both the coloured X and the return to the defaults have
  // been processed.
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(1, 2).glyph == "."; }, kWait)) << t.dump();
  Cell cell = t.cell(1, 1);
  EXPECT_EQ(cell.glyph, "X");
  EXPECT_EQ(cell.foreground, c.foreground) << cell.foreground.describe();
  EXPECT_EQ(cell.background, c.background) << cell.background.describe();
  EXPECT_EQ(cell.bold, c.bold);
  EXPECT_EQ(cell.reverse, c.reverse);
  // The depth is only an argument of the mapping. The cell keeps what was sent, so one run of the
  // program serves all three checks.
  EXPECT_EQ(shownColours(cell, ColourDepth::Colours256), c.on256)
      << shownColours(cell, ColourDepth::Colours256).describe();
  EXPECT_EQ(shownColours(cell, ColourDepth::Colours16), c.on16)
      << shownColours(cell, ColourDepth::Colours16).describe();
  EXPECT_EQ(shownColours(cell, ColourDepth::Colours8), c.on8)
      << shownColours(cell, ColourDepth::Colours8).describe();
  // The reset after X: the next cell is in the terminal's own colours.
  EXPECT_EQ(t.cell(1, 2).foreground, kDefault);
  EXPECT_FALSE(t.cell(1, 2).bold);
}

INSTANTIATE_TEST_SUITE_P(Sgr, PtyColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Direct colours as xterm-direct's description sends them (38:2::r:g:b, the
// values 0 to 7 as ANSI colours) and in the common form, also when a
// sequence comes in two reads.
TEST(PtyColours, ReadsDirectColoursInEitherFormAndMapsTheClassicValues) {
  // The first printf stops in the middle of a colour sequence, and read holds the rest back until
  // Enter is typed. Echo is off because the echoed line end would otherwise land inside the
  // unfinished sequence.
  PtyTerminal t(
      shell(R"(stty -echo; printf '\033[38:2::255:255:85;48:2::0:0:170mX\033[38;2;85;85;85;40m)"
            R"(Y\033[48:2:'; read x; printf ':0:170:0mZ\033[0m.'; exec sleep 30)"));
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(1, 2).glyph == "Y"; }, kWait)) << t.dump();
  t.type("\r");
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(1, 4).glyph == "."; }, kWait)) << t.dump();
  // The empty field after 38:2 must be skipped, not taken for red; otherwise every component would
  // move along by one.
  EXPECT_EQ(t.cell(1, 1).foreground, TermColour::rgb(255, 255, 85));
  EXPECT_EQ(t.cell(1, 1).background, TermColour::rgb(0, 0, 170));
  EXPECT_EQ(shownColours(t.cell(1, 1), ColourDepth::Direct), (ShownColours{14, 1}));
  // Y mixes both kinds in one sequence: the RGB value 85,85,85 is palette 8, and the plain ANSI 40
  // is accepted as 0 at this depth.
  EXPECT_EQ(shownColours(t.cell(1, 2), ColourDepth::Direct), (ShownColours{8, 0}));
  EXPECT_EQ(t.cell(1, 3).background, TermColour::rgb(0, 170, 0));
  EXPECT_EQ(shownColours(t.cell(1, 3), ColourDepth::Direct).background, 2);
  EXPECT_EQ(shownColours(t.cell(1, 1), ColourDepth::Monochrome), (ShownColours{}));
}

TEST(Palette, EveryPaletteNumberComesBackFromItsXterm256Index) {
  for (int p = 0; p < 16; ++p) {
    Cell cell;
    cell.foreground = TermColour::indexed(xterm256IndexOf(p));
    // Masked to 0 to 7, so text colour 14 is paired with background 6, and each background number
    // is tried twice.
    cell.background = TermColour::indexed(xterm256IndexOf(p & 7));
    EXPECT_EQ(shownColours(cell, ColourDepth::Colours256), (ShownColours{p, p & 7})) << p;
  }
}

TEST(PtyTerminal, FollowsCursorVisibilityAndTheAlternateScreen) {
  // Each read holds the script until the test types Enter, so the state before and after every
  // switch can be examined at leisure.
  PtyTerminal t(shell(R"(printf 'MAIN'; read x; printf '\033[?1049h\033[?25lALT'; read x; )"
                      R"(printf '\033[?25h\033[?1049l'; exec sleep 30)"));
  ASSERT_TRUE(shows(t, "MAIN")) << t.dump();
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_FALSE(t.altScreen());
  t.type("\r");
  ASSERT_TRUE(t.waitUntil([&] { return t.altScreen() && !t.cursorVisible(); }, kWait));
  ASSERT_TRUE(shows(t, "ALT")) << t.dump();
  // The alternate screen has cells of its own, so nothing of the main screen may show through.
  EXPECT_FALSE(t.find("MAIN").has_value());
  t.type("\r");
  ASSERT_TRUE(t.waitUntil([&] { return !t.altScreen() && t.cursorVisible(); }, kWait));
  // The script does not print MAIN again: it must come back from the main screen kept meanwhile.
  EXPECT_TRUE(shows(t, "MAIN")) << t.dump();
  EXPECT_FALSE(t.find("ALT").has_value());
}

// The answer, ESC [ 5 ; 7 R, is exactly the six bytes dd reads. It has no line end, so without
// -icanon the driver would hold it back, and with echo on it would appear on the screen by itself.
// The test types nothing, so the harness must send the answer while it waits for output. tr turns
// the ESC into a visible E.
TEST(PtyTerminal, AnswersTheProgramsQuestions) {
  // A cursor-position report: the program waits for the terminal's answer.
  PtyTerminal t(
      shell(R"(stty -icanon -echo min 1; printf '\033[5;7H\033[6n'; )"
            R"(r=$(dd bs=1 count=6 2>/dev/null | tr '\033' E); printf '\033[1;1Hgot:%s.' "$r"; )"
            R"(exec sleep 30)"));
  EXPECT_TRUE(shows(t, "got:E[5;7R.")) << t.dump();
}

TEST(PtyTerminal, GivesTheProgramOnlyTheEnvironmentAskedFor) {
  // Set in the test's own process before the constructor starts the program, and removed again
  // afterwards so that later tests do not see them. The script prints "none" for a variable that
  // is unset.
  setenv("LC_ALL", "C", 1);
  setenv("COLUMNS", "132", 1);
  setenv("FOOTINCH_NOT_PASSED_ON", "1", 1);
  PtyOptions options = shell(
      R"(printf '%s|%s|%s|%s|%s|%s|' "$TERM" "$LANG" "${LC_ALL-none}" "${COLUMNS-none}" )"
      R"("${FOOTINCH_NOT_PASSED_ON-none}" "$EXTRA"; command -v stty >/dev/null && printf path; )"
      R"(exec sleep 30)");
  options.term = "xterm";
  options.lang = "C";
  options.environment = {{"EXTRA", "yes"}};
  PtyTerminal t(options);
  unsetenv("LC_ALL");
  unsetenv("COLUMNS");
  unsetenv("FOOTINCH_NOT_PASSED_ON");
  EXPECT_TRUE(shows(t, "xterm|C|none|none|none|yes|path")) << t.dump();
}

TEST(PtyTerminal, ConnectsTheStreamsAsAsked) {
  PtyOptions options =
      shell(R"(if [ -t 0 ]; then echo in:tty; else echo in:none; fi; echo out; echo err >&2; )"
            R"(printf screen >/dev/tty)");
  options.input = Stream::Null;
  options.output = Stream::Pipe;
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  // Both pipes and the terminal are read during this wait, so the checks below need no waiting of
  // their own.
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  // The line ends stay a bare \n: a pipe has no terminal driver to turn them into \r\n.
  EXPECT_EQ(t.capturedOutput(), "in:none\nout\n");
  EXPECT_EQ(t.capturedErrors(), "err\n");
  // /dev/tty works: the pseudo-terminal is the program's controlling terminal.
  EXPECT_EQ(t.rowText(1).substr(0, 7), "screen ");
}

TEST(PtyTerminal, TypedControlCharactersReachTheTerminalDriver) {
  // Ctrl+C in the terminal's default settings interrupts the foreground program.
  PtyTerminal t(shell("printf ready; exec sleep 30"));
  ASSERT_TRUE(shows(t, "ready"));
  // The harness sends only this byte. The driver turns it into SIGINT, and the status is
  // "signalled" because neither the shell nor sleep catches it.
  t.type("\x03");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(SIGINT));
}

TEST(PtyTerminal, TakesAFullBufferOfTypingWhileReadingTheEcho) {
  // 200 000 bytes, more than the terminal buffers either way, copied back as
  // they are taken: typing must read the output meanwhile or both sides block.
  PtyTerminal t(shell(R"(stty raw -echo; printf ready; )"
                      R"(r=$(head -c 200000 | tee /dev/tty | fold -w 10 | sort | uniq -c); )"
                      R"(printf '\033[2J\033[H%s' "$r"; )"
                      R"(exec sleep 30)"));
  // Typing must not start before raw mode is set: in line mode the driver would keep this text,
  // which has no line end, from head.
  ASSERT_TRUE(shows(t, "ready"));
  std::string typed;
  for (int i = 0; i < 20000; ++i) typed += "0123456789";
  t.type(typed);
  // fold cuts the input into lines of ten, and uniq counts equal neighbours. One lost or misplaced
  // byte would change the lines after it, so a count of 20000 shows that everything arrived in
  // order.
  EXPECT_TRUE(shows(t, "20000 0123456789")) << t.dump();
}

TEST(PtyTerminal, TypingGivesUpWhenTheProgramTakesNothing) {
  PtyTerminal t(shell("stty raw -echo; printf ready; exec sleep 30"));
  ASSERT_TRUE(shows(t, "ready"));
  // About a million bytes, far more than the driver buffers, and sleep reads none. Raw mode
  // matters here: in line mode Linux discards what exceeds the longest line instead of making the
  // writer wait.
  EXPECT_THROW(t.type(std::string(1 << 20, 'x'), Milliseconds(300)), PtyError);
}

TEST(PtyTerminal, CountsTheBytesWrittenUntilReset) {
  PtyTerminal t(shell("printf hello; read x; printf ab; exec sleep 30"));
  ASSERT_TRUE(shows(t, "hello"));
  EXPECT_EQ(t.output(), "hello");
  EXPECT_EQ(t.outputBytes(), 5u);
  // Clears only the record of bytes; "hello" stays on the screen.
  t.resetOutput();
  EXPECT_EQ(t.outputBytes(), 0u);
  t.type("\r");
  ASSERT_TRUE(shows(t, "ab"));
  // The echo of Enter as the terminal driver writes it, then the program's two bytes.
  EXPECT_EQ(t.output(), "\r\nab");
}

TEST(PtyTerminal, ResizesTheTerminalAndTheScreen) {
  PtyTerminal t(shell("stty size; read x; stty size; exec sleep 30"));
  ASSERT_TRUE(shows(t, "24 80")) << t.dump();
  // The script is waiting in read, and the second stty asks the driver afresh, so it reports the
  // new size without handling SIGWINCH.
  t.resize(30, 100);
  EXPECT_EQ(t.rows(), 30);
  EXPECT_EQ(t.columns(), 100);
  // Outside the old 24 by 80, so this would throw if only the pseudo-terminal had changed and not
  // the screen.
  EXPECT_NO_THROW(t.cell(30, 100));
  t.type("\r");
  EXPECT_TRUE(shows(t, "30 100")) << t.dump();
}

class PtySizeRequest : public ::testing::TestWithParam<bool> {};

TEST_P(PtySizeRequest, RecordsTheRequestAndHonoursItOnlyWhenAsked) {
  const bool honour = GetParam();
  PtyOptions options = shell(R"(printf '\033[8;43;80t'; read x; stty size; exec sleep 30)");
  options.honourSizeRequests = honour;
  PtyTerminal t(options);
  // Enter is typed only once the request has been seen, so the size stty then prints already
  // reflects what the harness did with it.
  ASSERT_TRUE(t.waitUntil([&] { return !t.sizeRequests().empty(); }, kWait)) << t.dump();
  EXPECT_EQ(t.sizeRequests(), (std::vector<std::pair<int, int>>{{43, 80}}));
  t.type("\r");
  // The request differs from the starting size only in its rows, 43 against 24, so the row count
  // tells the two cases apart.
  EXPECT_TRUE(shows(t, honour ? "43 80" : "24 80")) << t.dump();
  EXPECT_EQ(t.rows(), honour ? 43 : 24);
}

INSTANTIATE_TEST_SUITE_P(Honoured, PtySizeRequest, ::testing::Bool());

TEST(PtyTerminal, FormatsTheSettingsAsSttyPrintsThem) {
  PtyTerminal t(shell("stty -g"));
  ASSERT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  // Longer than a row: it runs on into row 2.
  std::string shown = t.rowText(1) + t.rowText(2);
  // Cuts the blanks that fill row 2. If both rows were blank, find_last_not_of() would give npos,
  // and npos + 1 wraps to 0, which leaves an empty string.
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(shown, formatLikeSttyG(t.settingsAtStart()));
}

struct SettingsCase {
  const char* name;
  const char* script;
  bool same;
};

// The last case changes no flag, only an entry of the control characters, so a comparison of the
// flags alone would miss it.
const SettingsCase kSettingsCases[] = {
    {"untouched", "stty -g >/dev/null", true},
    {"changed_and_restored", R"(saved=$(stty -g); stty raw -echo; stty "$saved")", true},
    {"left_raw", "stty raw -echo", false},
    {"only_a_control_character", "stty erase '^H'", false},
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class PtySettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PtySettings, TellsWhetherTheProgramLeftTheSettingsAsFound) {
  const SettingsCase& c = GetParam();
  PtyTerminal t(shell(c.script));
  ASSERT_EQ(t.waitExit(kWait), ExitStatus::exited(0)) << t.dump();
  // Can be read although the program has ended, because the harness holds the program's side of
  // the pseudo-terminal open.
  termios after = t.settingsNow();
  EXPECT_EQ(sameSettings(t.settingsAtStart(), after), c.same)
      << formatLikeSttyG(t.settingsAtStart()) << "\n"
      << formatLikeSttyG(after);
  // The text form must agree with sameSettings(), so a difference that one of them sees and the
  // other does not fails here.
  EXPECT_EQ(formatLikeSttyG(t.settingsAtStart()) == formatLikeSttyG(after), c.same);
}

INSTANTIATE_TEST_SUITE_P(Programs, PtySettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  const char* script;
  ExitStatus expected;
};

// In the last two cases the shell signals itself through $$, so the status is a real death by
// signal and not an exit code that stands for one.
const EndCase kEndCases[] = {
    {"exit_0", "exit 0", ExitStatus::exited(0)},
    {"exit_3", "exit 3", ExitStatus::exited(3)},
    {"terminated", "kill -TERM $$", ExitStatus::signalled(SIGTERM)},
    {"hung_up", "kill -HUP $$", ExitStatus::signalled(SIGHUP)},
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class PtyEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(PtyEnd, ReportsHowTheProgramEnded) {
  PtyTerminal t(shell(GetParam().script));
  ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, GetParam().expected) << status.describe();
  EXPECT_FALSE(t.running());
}

INSTANTIATE_TEST_SUITE_P(Programs, PtyEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PtyTerminal, SendsASignalToTheProgram) {
  // The trap is set before "ready" is printed, so the signal cannot come too early. The shell runs
  // a trap only between commands, hence the short sleeps. There is no exec here, since the shell
  // itself must survive to run the trap.
  PtyTerminal t(
      shell("trap 'printf caught; exit 7' USR1; printf ready; "
            "while :; do sleep 0.05; done"));
  ASSERT_TRUE(shows(t, "ready"));
  t.sendSignal(SIGUSR1);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(7));
  EXPECT_TRUE(t.find("caught").has_value()) << t.dump();
}

TEST(PtyTerminal, ClosingTheTerminalHangsUpTheProgram) {
  PtyTerminal t(shell("printf ready; exec sleep 30"));
  ASSERT_TRUE(shows(t, "ready"));
  // Nothing can be read from here on, so "ready" has to be checked first; waitExit() still works.
  t.closeTerminal();
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(SIGHUP));
}

TEST(PtyTerminal, ReadsTheLastOutputOfAProgramThatHasEnded) {
  PtyTerminal t(shell("printf 'last words'"));
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  // Looks without waiting: waitExit() must already have read what the program left behind when it
  // ended.
  EXPECT_TRUE(t.find("last words").has_value()) << t.dump();
  // Waiting on a program that has ended gives up at once instead of at the timeout.
  EXPECT_FALSE(t.waitUntil([] { return false; }, Milliseconds(60000)));
}

TEST(PtyTerminal, SettlesOnceOutputStops) {
  PtyTerminal quiet(shell("printf A; exec sleep 30"));
  // However slow the start, settling begins with the first output.
  ASSERT_TRUE(quiet.waitUntil([&] { return quiet.cell(1, 1).glyph == "A"; }, kWait));
  EXPECT_TRUE(quiet.settle(Milliseconds(100)));
  // A shell loop of builtins alone writes without pause, however loaded the machine.
  PtyTerminal chatty(shell("while :; do printf xxxxxxxx; done"));
  ASSERT_TRUE(chatty.waitUntil([&] { return chatty.cell(1, 1).glyph == "x"; }, kWait));
  // Output never pauses for 200 ms, so settling fails at the 500 ms limit. The quiet time has to
  // be the shorter of the two for this to mean anything.
  EXPECT_FALSE(chatty.settle(Milliseconds(200), Milliseconds(500)));
}

// Signal 0 only tests whether the process exists, and ESRCH says it does not. A zombie still
// counts as existing, so its state is read from /proc, the third field of a line such as "1234
// (sleep) S". Splitting at blanks works because the names used here, sh and sleep, contain none. A
// read that fails counts as gone, which covers a process that vanishes between the two steps.
bool goneOrZombie(pid_t pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, name, state;
  stat >> pidField >> name >> state;
  return !stat || state == "Z";
}

TEST(PtyTerminal, KillsAProgramStillRunningAtTheTimeout) {
  PtyTerminal t(shell("exec sleep 30"));
  ExitStatus status = t.waitExit(Milliseconds(100));
  // Only the kind is compared, since a timed-out status also carries the signal that ended the
  // program.
  EXPECT_EQ(status.how, ExitStatus::How::TimedOut) << status.describe();
  EXPECT_FALSE(t.running());
  EXPECT_TRUE(goneOrZombie(t.pid()));
}

TEST(PtyTerminal, KillsTheProgramAndWhatItStartedWhenDestroyed) {
  pid_t child = 0;
  pid_t grandchild = 0;
  {
    // The shell stays in wait, so two processes are alive when the terminal is destroyed. The dot
    // after the number shows that the whole of it has been printed.
    PtyTerminal t(shell("sleep 30 & printf 'bg=%s.' $!; wait"));
    ASSERT_TRUE(shows(t, "."));
    auto at = t.find("bg=");
    ASSERT_TRUE(at.has_value()) << t.dump();
    std::string row = t.rowText(at->first);
    // Columns count from 1 and string positions from 0, so skipping the three characters of "bg="
    // means adding 2: found at column 1, the number starts at position 3. stoi() stops at the dot.
    grandchild = std::stoi(row.substr(static_cast<std::size_t>(at->second) + 2));
    child = t.pid();
  }
  // Needs no waiting, unlike the grandchild: the destructor must have dealt with its own child
  // before it returned.
  EXPECT_TRUE(goneOrZombie(child));
  // The background sleep is reparented when killed, and the kill takes a moment to land.
  auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!goneOrZombie(grandchild) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(Milliseconds(10));
  EXPECT_TRUE(goneOrZombie(grandchild));
}

TEST(PtyTerminal, RefusesAProgramThatCannotBeStarted) {
  PtyOptions options;
  // Named directly and not through shell(): /bin/sh itself would start and then report the missing
  // program by its exit code, so the constructor would have nothing to throw.
  options.argv = {"/nonexistent/program"};
  EXPECT_THROW(PtyTerminal t(options), PtyError);
}

}  // namespace
}  // namespace footinch::e2e
