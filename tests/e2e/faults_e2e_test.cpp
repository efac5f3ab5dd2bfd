// footinch in a hostile environment: windows of any size the kernel can
// report, a terminal left non-blocking or that stops reading, every signal
// that could end it, a stop from outside, a window too small at the start,
// a locale that was never installed, and names and sizes nobody expects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen_layout.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"

namespace footinch::e2e {
namespace {

// The frame's bottom right corner as a UTF-8 terminal and as a plain one show it.
constexpr char32_t kCorner = U'\u255D';
constexpr char kStopReport[] = "Hit any key to return to system";

// The process's state letter: R running, S sleeping, T stopped ...
char stateOf(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

// Whether the process sleeps in a write: the terminal takes no more output.
bool sleepsInWrite(pid_t pid) {
  std::istringstream syscall(procFile(pid, "syscall"));
  long number = -1;
  return (syscall >> number) && number == SYS_write && stateOf(pid) == 'S';
}

// Whether the process's standard input is non-blocking, from the flags of
// its open file; std::nullopt when they cannot be read.
std::optional<bool> inputNonBlocking(pid_t pid) {
  std::istringstream info(procFile(pid, "fdinfo/0"));
  for (std::string key; info >> key;) {
    if (key != "flags:") continue;
    long flags = 0;
    if (!(info >> std::oct >> flags)) return std::nullopt;
    return (flags & O_NONBLOCK) != 0;
  }
  return std::nullopt;
}

// Bytes the process has written so far.
long long bytesWritten(pid_t pid) {
  std::istringstream io(procFile(pid, "io"));
  for (std::string key; io >> key;) {
    long long value = 0;
    io >> value;
    if (key == "wchar:") return value;
  }
  return -1;
}

// The window's size as the kernel reports it to the program, without the
// terminal read back changing its own: the cells beyond 80x43 are never
// drawn, and libvterm could not hold 65535 x 65535 of them.
void setKernelWindowSize(pid_t program, Size window) {
  const int terminal =
      open(("/proc/" + std::to_string(program) + "/fd/0").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(window.rows);
  size.ws_col = static_cast<unsigned short>(window.columns);
  EXPECT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
  close(terminal);
}

// The corner cell of the main screen, the last one drawn.
char32_t cornerShown(const PtyTerminal& t) {
  return t.cell(layout::kPageRows, layout::kScreenColumns).codePoint;
}

::testing::AssertionResult showsMainScreenCorner(PtyTerminal& t) {
  if (t.waitUntil([&] { return t.altScreen() && cornerShown(t) == kCorner; }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no main screen at the top left (" << (t.running() ? "running" : "ended") << ")\n"
         << t.dump();
}

::testing::AssertionResult showsAgain(PtyTerminal& t, const std::vector<Cell>& screen) {
  if (t.waitUntil([&] { return t.snapshot() == screen; }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the screen shown before\n" << t.dump();
}

PtyOptions underJobShell(std::vector<std::string> shellOptions) {
  PtyOptions options = footinch();
  options.argv = {FOOTINCH_JOB_SHELL};
  for (std::string& option : shellOptions) options.argv.push_back(std::move(option));
  options.argv.push_back(FOOTINCH_PROGRAM);
  return options;
}

// ---------------------------------------------------------------------------
// Windows of any size

class FootinchHugeWindow : public ::testing::TestWithParam<Size> {};

TEST_P(FootinchHugeWindow, KeepsWorkingAndShowsTheSameScreenWhenTheWindowIsSmallAgain) {
  const Size huge = GetParam();
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  t.settle(Milliseconds(50));
  const std::vector<Cell> screen = t.snapshot();

  setKernelWindowSize(t.pid(), huge);
  // Large enough: the screen is drawn again at the top left, and keys work.
  t.type("-");
  EXPECT_TRUE(fieldShows(t, "6'3-"));
  EXPECT_TRUE(showsMainScreenCorner(t));
  t.type("\x7f");
  EXPECT_TRUE(fieldShows(t, "6'3"));
  ASSERT_TRUE(t.running());

  t.resize(kScreenSize.rows, kScreenSize.columns);
  EXPECT_TRUE(showsAgain(t, screen));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FootinchHugeWindow,
                         ::testing::Values(Size{80, 32768}, Size{32768, 80}, Size{65535, 65535},
                                           Size{1001, 1001}, Size{1000, 1000}),
                         [](const auto& info) { return nameOf(info.param); });

TEST(FootinchHugeWindow, StartsInAWindowOf65535By65535) {
  PtyOptions options = footinch();
  options.argv = {"/bin/sh", "-c", "stty rows 65535 cols 65535 && exec \"$0\"", FOOTINCH_PROGRAM};
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(showsMainScreenCorner(t)) << t.capturedErrors();
  t.resize(kScreenSize.rows, kScreenSize.columns);
  ASSERT_TRUE(started(t));
  t.type("7");
  EXPECT_TRUE(fieldShows(t, "7"));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  EXPECT_EQ(t.capturedErrors(), "");
  expectTerminalGivenBack(t);
}

// ---------------------------------------------------------------------------
// A terminal left non-blocking, and one that stops reading

// Redraws the whole screen, resize after resize, while nothing reads the
// terminal, until its buffers are full and the program sleeps in a write.
::testing::AssertionResult stallOutput(pid_t program) {
  for (int resize = 0; resize < 200; ++resize) {
    const long long before = bytesWritten(program);
    setKernelWindowSize(program, resize % 2 == 0 ? Size{100, 50} : Size{80, 43});
    for (int look = 0; look < 100 && bytesWritten(program) == before; ++look) {
      if (sleepsInWrite(program)) return ::testing::AssertionSuccess();
      usleep(2000);
    }
    if (sleepsInWrite(program)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the program never slept in a write; state " << stateOf(program);
}

// Whether the process has taken the signal (its handler ran) within a
// while: the signal is no longer pending.
bool taken(pid_t pid, int signal) {
  for (int look = 0; look < 1000; ++look) {
    std::istringstream status(procFile(pid, "status"));
    unsigned long long pending = 0;
    bool seen = false;
    for (std::string line; std::getline(status, line);) {
      for (const char* key : {"SigPnd:", "ShdPnd:"}) {
        if (line.rfind(key, 0) != 0) continue;
        pending |= std::stoull(line.substr(std::string(key).size()), nullptr, 16);
        seen = true;
      }
    }
    if (seen && (pending & (1ull << (signal - 1))) == 0) return true;
    usleep(1000);
  }
  return false;
}

// A process that is not the harness's child has ended (it is gone, or a
// zombie nobody has reaped yet).
bool ended(pid_t pid, Milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (kill(pid, 0) != 0 || stateOf(pid) == 'Z') return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(5000);
  }
}

// A terminal that another program left O_NONBLOCK, and then takes no more
// output: footinch sleeps in its write instead of retrying it at full speed,
// and a SIGTERM meanwhile is not lost: once the terminal reads again, the
// program gives it back and ends by the signal. The flag is set again at the
// end.
TEST(FootinchStalledTerminal, LeftNonBlockingSleepsWhileStalledAndEndsBySigtermOnceItReads) {
  PtyOptions options = underJobShell({"--nonblocking"});
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  ASSERT_TRUE(stallOutput(*program));

  kill(*program, SIGTERM);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(128 + SIGTERM));
  expectTerminalGivenBack(t);
  EXPECT_EQ(t.capturedErrors(), "O_NONBLOCK set\n");
}

// However footinch ends, a terminal it found non-blocking is left so again.
enum class End { Quit, Sigterm, KeyAtTheStop };

struct NonBlockingEnd {
  const char* name;
  End end;
  int status;
};

void PrintTo(const NonBlockingEnd& e, std::ostream* out) { *out << e.name; }

class FootinchLeftNonBlocking : public ::testing::TestWithParam<NonBlockingEnd> {};

TEST_P(FootinchLeftNonBlocking, IsLeftNonBlockingAgainAtTheEnd) {
  const NonBlockingEnd end = GetParam();
  PtyOptions options = underJobShell({"--nonblocking"});
  options.errors = Stream::Pipe;
  if (end.end == End::KeyAtTheStop) options.rows = 24;
  PtyTerminal t(options);
  if (end.end == End::KeyAtTheStop)
    ASSERT_TRUE(t.waitUntil([&] { return t.find(kStopReport).has_value(); }, kWait)) << t.dump();
  else
    ASSERT_TRUE(started(t));
  if (end.end == End::Sigterm) {
    const std::optional<pid_t> program = childOf(t.pid());
    ASSERT_TRUE(program.has_value());
    kill(*program, SIGTERM);
  } else {
    t.type("q");
  }
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(end.status));
  expectTerminalGivenBack(t);
  const std::string errors = t.capturedErrors();
  const std::string flag = "O_NONBLOCK set\n";
  EXPECT_TRUE(errors.size() >= flag.size() && errors.substr(errors.size() - flag.size()) == flag)
      << errors;
}

INSTANTIATE_TEST_SUITE_P(Ends, FootinchLeftNonBlocking,
                         ::testing::Values(NonBlockingEnd{"quit", End::Quit, 0},
                                           NonBlockingEnd{"sigterm", End::Sigterm, 128 + SIGTERM},
                                           NonBlockingEnd{"key_at_the_stop", End::KeyAtTheStop, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop gives the terminal back with the flag it was found with, as the end
// does, and taking it again makes it blocking again.
TEST(FootinchStoppedLeftNonBlocking, IsNonBlockingAtTheStopAndBlockingOnceContinued) {
  PtyTerminal t(underJobShell({"--nonblocking"}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  EXPECT_EQ(inputNonBlocking(*program), false);

  kill(*program, SIGTSTP);
  ASSERT_TRUE(t.waitUntil([&] { return stateOf(*program) == 'T' && !t.altScreen(); }, kWait))
      << "state " << stateOf(*program) << "\n"
      << t.dump();
  EXPECT_EQ(inputNonBlocking(*program), true);

  kill(t.pid(), SIGUSR1);  // fg
  ASSERT_TRUE(showsMainScreenCorner(t));
  EXPECT_EQ(inputNonBlocking(*program), false);
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

// A stalled terminal that is hung up (its window closed) ends the write at
// once, and with it the program.
TEST(FootinchStalledTerminal, EndsPromptlyWhenTheStalledTerminalIsHungUp) {
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  ASSERT_TRUE(stallOutput(*program));

  t.closeTerminal();
  EXPECT_TRUE(ended(*program, Milliseconds(2000))) << "state " << stateOf(*program);
  if (!ended(*program, Milliseconds(0))) kill(*program, SIGKILL);
}

// Whether the process has taken the signal, looked at as often as can be:
// for a storm of signals, each taken before the next is sent.
bool takenSoon(pid_t pid, int signal) {
  for (int look = 0; look < 100000; ++look) {
    std::istringstream status(procFile(pid, "status"));
    unsigned long long pending = 0;
    for (std::string line; std::getline(status, line);)
      for (const char* key : {"SigPnd:", "ShdPnd:"})
        if (line.rfind(key, 0) == 0)
          pending |= std::stoull(line.substr(std::string(key).size()), nullptr, 16);
    if ((pending & (1ull << (signal - 1))) == 0) return true;
    sched_yield();
  }
  return false;
}

// More resizes than a pipe holds bytes, while the terminal takes no output:
// the SIGTERM sent next still ends footinch once the terminal reads again.
TEST(FootinchStalledTerminal, EndsBySigtermSentAfterAStormOfResizes) {
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  ASSERT_TRUE(stallOutput(*program));
  // Each one taken before the next is sent: a signal still pending takes in
  // the next of its kind.
  for (int sent = 0; sent < 70000; ++sent) {
    kill(*program, SIGWINCH);
    ASSERT_TRUE(takenSoon(*program, SIGWINCH)) << "signal " << sent;
  }
  kill(*program, SIGTERM);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(128 + SIGTERM));
  expectTerminalGivenBack(t);
}

// Keys typed while footinch was held up and never read are dropped when it
// gives the terminal back, its controlling one or not: they are not the
// shell's next command. The shell stays, so that the terminal is not hung
// up, which would drop them anyway.
struct HeldUp {
  const char* name;
  const char* command;  // how the shell runs footinch ("$0")
};

void PrintTo(const HeldUp& h, std::ostream* out) { *out << h.name; }

class FootinchHeldUp : public ::testing::TestWithParam<HeldUp> {};

TEST_P(FootinchHeldUp, DropsTheKeysItNeverReadWhenASignalEndsIt) {
  PtyOptions options = footinch();
  options.argv = {"/bin/sh", "-c",
                  std::string(GetParam().command) + "; echo \"status $?\" >&2; exec sleep 60",
                  FOOTINCH_PROGRAM};
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  const int terminal =
      open(("/proc/" + std::to_string(*program) + "/fd/0").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  kill(*program, SIGSTOP);
  ASSERT_TRUE(t.waitUntil([&] { return stateOf(*program) == 'T'; }, kWait));
  t.type("rm -rf .\r");
  // The pseudo-terminal hands typed bytes on to the reading side in its own time.
  int unread = 0;
  ASSERT_TRUE(
      t.waitUntil([&] { return ioctl(terminal, FIONREAD, &unread) == 0 && unread == 9; }, kWait))
      << unread << " bytes unread";

  kill(*program, SIGTERM);
  kill(*program, SIGCONT);
  const std::string status = "status " + std::to_string(128 + SIGTERM) + "\n";
  EXPECT_TRUE(t.waitUntil([&] { return t.capturedErrors().ends_with(status); }, kWait))
      << t.capturedErrors();
  expectTerminalGivenBack(t);
  EXPECT_EQ(ioctl(terminal, FIONREAD, &unread), 0);
  EXPECT_EQ(unread, 0);
  close(terminal);
  t.sendSignal(SIGKILL);
  t.waitExit(kWait);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FootinchHeldUp,
                         ::testing::Values(HeldUp{"controlling_terminal", "\"$0\""},
                                           // A session of its own, without a controlling terminal.
                                           HeldUp{"no_controlling_terminal", "setsid \"$0\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Signals

struct Ending {
  const char* name;
  int number;
};

void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

class FootinchEndingSignal : public ::testing::TestWithParam<Ending> {
 protected:
  // Some of these dump core by default: none is wanted here.
  static void SetUpTestSuite() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};

TEST_P(FootinchEndingSignal, GivesTheTerminalBackThenEndsByTheSignal) {
  const Ending signal = GetParam();
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.sendSignal(signal.number);
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::signalled(signal.number)) << status.describe();
  expectTerminalGivenBack(t);
}

std::vector<Ending> endingSignals() {
  return {{"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
          {"SIGTERM", SIGTERM},     {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
          {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
          {"SIGXCPU", SIGXCPU},     {"SIGXFSZ", SIGXFSZ},     {"SIGSYS", SIGSYS},
          {"SIGTRAP", SIGTRAP},     {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},
          {"SIGSTKFLT", SIGSTKFLT}, {"SIGRTMIN", SIGRTMIN},   {"SIGRTMAX", SIGRTMAX}};
}

INSTANTIATE_TEST_SUITE_P(Signals, FootinchEndingSignal, ::testing::ValuesIn(endingSignals()),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault in the program (here sent from outside) leaves no raw terminal on
// the alternate screen behind: its handler puts the settings found back,
// leaves the screen and shows the cursor, asks the start size back where
// another was asked for, and the signal ends the process.
struct Fault {
  const char* name;
  int number;
  Size window;  // 80x24: the size request is granted, and asked back
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class FootinchFault : public ::testing::TestWithParam<Fault> {
 protected:
  static void SetUpTestSuite() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};

TEST_P(FootinchFault, PutsTheTerminalBackThenEndsByTheSignal) {
  const Fault fault = GetParam();
  PtyOptions options = footinch(fault.window);
  options.honourSizeRequests = true;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  t.sendSignal(fault.number);
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::signalled(fault.number)) << status.describe();
  expectTerminalGivenBack(t);
  const termios after = t.settingsNow();
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  if (fault.window.rows != kScreenSize.rows) {
    ASSERT_FALSE(t.sizeRequests().empty());
    EXPECT_EQ(t.sizeRequests().back(), (std::pair{fault.window.rows, fault.window.columns}));
  } else {
    EXPECT_TRUE(t.sizeRequests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FootinchFault,
    ::testing::Values(Fault{"SIGSEGV", SIGSEGV, kScreenSize}, Fault{"SIGBUS", SIGBUS, kScreenSize},
                      Fault{"SIGFPE", SIGFPE, kScreenSize}, Fault{"SIGILL", SIGILL, kScreenSize},
                      Fault{"SIGABRT", SIGABRT, kScreenSize},
                      Fault{"SIGSEGV_after_a_size_request", SIGSEGV, {80, 24}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FootinchSignal, IgnoresSigpipeWhileRunning) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.sendSignal(SIGPIPE);
  t.type("5");
  EXPECT_TRUE(fieldShows(t, "5"));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
}

// A signal ignored when footinch starts (nohup, a shell's background job) was
// meant to be ignored: it stays so, and footinch goes on.
TEST(FootinchSignal, KeepsIgnoringWhatWasIgnoredAtStart) {
  PtyOptions options = footinch();
  options.argv = {"/bin/sh", "-c", "trap '' HUP TERM USR1; exec \"$0\"", FOOTINCH_PROGRAM};
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  for (const int signal : {SIGHUP, SIGTERM, SIGUSR1}) t.sendSignal(signal);
  t.type("5");
  EXPECT_TRUE(fieldShows(t, "5"));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

// What shows when footinch is stopped from outside: the keys typed after
// "6'3", the window then, a text that shows, and the keys that quit from there.
struct StoppedOn {
  const char* name;
  const char* keys;
  Size window;
  const char* shown;
  const char* quit;
};

void PrintTo(const StoppedOn& s, std::ostream* out) { *out << s.name; }

class FootinchStoppedFromOutside : public ::testing::TestWithParam<StoppedOn> {};

// kill -TSTP from outside: the terminal back to the shell, the process
// stopped; "fg": the terminal taken again and the same screen shown, a page
// or the too-small notice as much as the main screen.
TEST_P(FootinchStoppedFromOutside, GivesTheTerminalBackAndOnContinueShowsTheSameScreen) {
  const StoppedOn on = GetParam();
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  t.type(on.keys);
  resize(t, on.window);
  ASSERT_TRUE(t.waitUntil([&] { return t.find(on.shown).has_value(); }, kWait)) << t.dump();
  t.settle(Milliseconds(50));
  const std::vector<Cell> screen = t.snapshot();
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());

  kill(*program, SIGTSTP);
  ASSERT_TRUE(t.waitUntil(
      [&] { return stateOf(*program) == 'T' && !t.altScreen() && t.cursorVisible(); }, kWait))
      << "state " << stateOf(*program) << "\n"
      << t.dump();
  expectTerminalGivenBack(t);

  kill(t.pid(), SIGUSR1);  // fg
  ASSERT_TRUE(t.waitUntil([&] { return t.altScreen() && !t.cursorVisible(); }, kWait));
  EXPECT_TRUE(showsAgain(t, screen));
  resize(t, kScreenSize);
  t.type(on.quit);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FootinchStoppedFromOutside,
    ::testing::Values(StoppedOn{"main_screen", "-", kScreenSize, "6'3-", "q"},
                      StoppedOn{"help_page", "h", kScreenSize, "FOOT INCH FRACTION CALCULATOR",
                                "xq"},
                      StoppedOn{"too_small_notice", "", {80, 30}, "this one has 80 columns", "q"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stopped, continued, and stopped again: each stop gives the terminal back,
// each continue takes it again.
TEST(FootinchStoppedFromOutside, TwiceInARowGivesTheTerminalBackEachTime) {
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  for (int stop = 1; stop <= 2; ++stop) {
    kill(*program, SIGTSTP);
    ASSERT_TRUE(t.waitUntil(
        [&] { return stateOf(*program) == 'T' && !t.altScreen() && t.cursorVisible(); }, kWait))
        << "stop " << stop << ", state " << stateOf(*program) << "\n"
        << t.dump();
    expectTerminalGivenBack(t);
    kill(t.pid(), SIGUSR1);  // fg
    ASSERT_TRUE(showsMainScreenCorner(t)) << "stop " << stop;
  }
  t.type("7");
  EXPECT_TRUE(fieldShows(t, "7"));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

// Pastes are bracketed while footinch holds the terminal, and never once it
// has given it back: at a stop as much as at the end.
TEST(FootinchBracketedPaste, IsOnWhileFootinchHoldsTheTerminalAndOffWhenItGivesItBack) {
  constexpr std::string_view kOn = "\x1b[?2004h";
  constexpr std::string_view kOff = "\x1b[?2004l";
  // Off is the last word on it in `output`.
  const auto endsOff = [&](const std::string& output) {
    const std::size_t off = output.rfind(kOff);
    const std::size_t on = output.rfind(kOn);
    return off != std::string::npos && (on == std::string::npos || on < off);
  };
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  EXPECT_NE(t.output().find(kOn), std::string::npos);
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());

  t.resetOutput();
  kill(*program, SIGTSTP);
  ASSERT_TRUE(t.waitUntil([&] { return stateOf(*program) == 'T' && !t.altScreen(); }, kWait));
  EXPECT_TRUE(endsOff(t.output()));

  t.resetOutput();
  kill(t.pid(), SIGUSR1);  // fg
  ASSERT_TRUE(showsMainScreenCorner(t));
  EXPECT_NE(t.output().find(kOn), std::string::npos);

  t.resetOutput();
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  EXPECT_TRUE(endsOff(t.output()));
}

// ---------------------------------------------------------------------------
// A hang-up

// The terminal hung up: footinch's input ends, and the kernel sends SIGHUP
// to the session's leader, which may be footinch or a shell that forwards
// it. Whichever comes first, footinch ends by SIGHUP, every time; under
// nohup, where SIGHUP is ignored, its input has ended: status 1.
struct HangUp {
  const char* name;
  PtyOptions options;
  ExitStatus status;
};

void PrintTo(const HangUp& h, std::ostream* out) { *out << h.name; }

class FootinchHangUp : public ::testing::TestWithParam<HangUp> {};

TEST_P(FootinchHangUp, EndsTheSameWayEveryTime) {
  const HangUp hangUp = GetParam();
  // Often enough to meet either order of the signal and the input's end.
  for (int run = 1; run <= 12; ++run) {
    PtyTerminal t(hangUp.options);
    ASSERT_TRUE(started(t)) << "run " << run;
    t.type("6'3");
    ASSERT_TRUE(fieldShows(t, "6'3")) << "run " << run;
    t.closeTerminal();
    const ExitStatus status = t.waitExit(kWait);
    EXPECT_EQ(status, hangUp.status) << "run " << run << ": " << status.describe();
  }
}

PtyOptions underNohup() {
  PtyOptions options = footinch();
  options.argv = {"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", FOOTINCH_PROGRAM};
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FootinchHangUp,
    ::testing::Values(HangUp{"session_leader", footinch(), ExitStatus::signalled(SIGHUP)},
                      HangUp{"under_a_shell_that_forwards_sighup", underJobShell({}),
                             ExitStatus::exited(128 + SIGHUP)},
                      HangUp{"sighup_ignored_at_start", underNohup(), ExitStatus::exited(1)}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGSTOP cannot be caught: the terminal is not given back, and the shell
// that takes it meanwhile puts its own settings in place and writes on the
// screen. On SIGCONT footinch takes the terminal again: its settings, and
// the same screen.
TEST(FootinchSignal, StoppedBySigstopTakesTheTerminalAgainOnContinue) {
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  t.settle(Milliseconds(50));
  const std::vector<Cell> screen = t.snapshot();
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());

  kill(*program, SIGSTOP);
  ASSERT_TRUE(t.waitUntil([&] { return stateOf(*program) == 'T'; }, kWait));
  // What a shell does with the terminal of a stopped job.
  const int terminal =
      open(("/proc/" + std::to_string(*program) + "/fd/0").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  EXPECT_EQ(tcsetattr(terminal, TCSANOW, &t.settingsAtStart()), 0);
  const std::string prompt = "\r\n[1]+  Stopped  footinch\r\n$ ";
  EXPECT_EQ(write(terminal, prompt.data(), prompt.size()), static_cast<ssize_t>(prompt.size()));
  close(terminal);
  ASSERT_TRUE(t.waitUntil([&] { return t.find("Stopped").has_value(); }, kWait));

  kill(t.pid(), SIGUSR1);  // fg
  EXPECT_TRUE(showsAgain(t, screen));
  t.type("-");
  EXPECT_TRUE(fieldShows(t, "6'3-"));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

// A signal that ends the program, sent while it is stopped, ends it once it
// is continued, without taking the terminal again: it was given back at the
// stop. A shell's "kill %1" continues the job in the background after the
// signal, where taking the terminal would only stop it again; "fg" continues
// it in the foreground.
struct EndedWhileStopped {
  const char* name;
  int stop;  // SIGTSTP gives the terminal back at the stop, SIGSTOP cannot
  bool inForeground;
};

void PrintTo(const EndedWhileStopped& e, std::ostream* out) { *out << e.name; }

class FootinchEndedWhileStopped : public ::testing::TestWithParam<EndedWhileStopped> {};

TEST_P(FootinchEndedWhileStopped, EndsByTheSignalWithoutTakingTheTerminalAgain) {
  const EndedWhileStopped way = GetParam();
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  kill(*program, way.stop);
  ASSERT_TRUE(t.waitUntil(
      [&] { return stateOf(*program) == 'T' && (way.stop == SIGSTOP || !t.altScreen()); }, kWait))
      << "state " << stateOf(*program);
  t.resetOutput();

  kill(*program, SIGTERM);
  if (way.inForeground)
    kill(t.pid(), SIGUSR1);  // fg
  else
    kill(*program, SIGCONT);
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(128 + SIGTERM))
      << status.describe() << ", state " << stateOf(*program);
  EXPECT_EQ(t.output().find("\x1b[?1049h"), std::string::npos) << "the alternate screen again";
  expectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(
    Continued, FootinchEndedWhileStopped,
    ::testing::Values(EndedWhileStopped{"sigtstp_in_the_foreground", SIGTSTP, true},
                      EndedWhileStopped{"sigtstp_in_the_background", SIGTSTP, false},
                      EndedWhileStopped{"sigstop_in_the_foreground", SIGSTOP, true},
                      EndedWhileStopped{"sigstop_in_the_background", SIGSTOP, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two stops that come together (here while the output is stalled, so that
// both reach the program before it looks at its signals) are one stop, as
// for any process: a single "fg" brings it back for good.
TEST(FootinchSignal, TwoStopsThatComeTogetherNeedOnlyOneContinue) {
  PtyTerminal t(underJobShell({}));
  ASSERT_TRUE(started(t));
  const std::optional<pid_t> program = childOf(t.pid());
  ASSERT_TRUE(program.has_value());
  ASSERT_TRUE(stallOutput(*program));
  // The second is sent once the first has been taken, or the kernel would
  // merge them into one.
  kill(*program, SIGTSTP);
  ASSERT_TRUE(taken(*program, SIGTSTP));
  kill(*program, SIGTSTP);
  ASSERT_TRUE(taken(*program, SIGTSTP));
  ASSERT_TRUE(t.waitUntil([&] { return stateOf(*program) == 'T'; }, kWait))
      << "state " << stateOf(*program);

  kill(t.pid(), SIGUSR1);  // fg
  t.resize(kScreenSize.rows, kScreenSize.columns);
  ASSERT_TRUE(showsMainScreenCorner(t));
  t.type("7");
  EXPECT_TRUE(fieldShows(t, "7")) << "state " << stateOf(*program);
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

// ---------------------------------------------------------------------------
// A window too small at the start

enum class WayOut { KeyAtTheStop, SigtermAtTheStop, GrowsThenQuit, GrowsThenSigterm };

struct TooSmall {
  const char* name;
  Size window;
  WayOut way;
};

void PrintTo(const TooSmall& s, std::ostream* out) { *out << s.name; }

class FootinchTooSmallAtStart : public ::testing::TestWithParam<TooSmall> {};

// The stop says why on standard error once the screen is gone; a window that
// grows to 80x43 while the stop report shows starts the program after all;
// and whichever way the program ends, the size the window had is asked for
// back.
TEST_P(FootinchTooSmallAtStart, SaysWhyStartsWhenTheWindowGrowsAndAsksForTheSizeBack) {
  const TooSmall small = GetParam();
  PtyOptions options = footinch(small.window);
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(t.waitUntil([&] { return t.find(kStopReport).has_value(); }, kWait)) << t.dump();

  ExitStatus expected = ExitStatus::exited(1);
  switch (small.way) {
    case WayOut::KeyAtTheStop:
      t.type("x");
      break;
    case WayOut::SigtermAtTheStop:
      t.sendSignal(SIGTERM);
      expected = ExitStatus::signalled(SIGTERM);
      break;
    case WayOut::GrowsThenQuit:
    case WayOut::GrowsThenSigterm:
      t.resize(kScreenSize.rows, kScreenSize.columns);
      ASSERT_TRUE(started(t));
      t.type("9");
      ASSERT_TRUE(fieldShows(t, "9"));
      if (small.way == WayOut::GrowsThenQuit) {
        t.type("q");
        expected = ExitStatus::exited(0);
      } else {
        t.sendSignal(SIGTERM);
        expected = ExitStatus::signalled(SIGTERM);
      }
      break;
  }
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, expected) << status.describe();
  expectTerminalGivenBack(t);
  ASSERT_GE(t.sizeRequests().size(), 2u);
  // The screen's size, and the window's columns or rows where it has more.
  EXPECT_EQ(t.sizeRequests().front(),
            (std::pair{std::max(kScreenSize.rows, small.window.rows),
                       std::max(kScreenSize.columns, small.window.columns)}));
  EXPECT_EQ(t.sizeRequests().back(), (std::pair{small.window.rows, small.window.columns}));
  // The line and the hint after it come whichever way the stop ends; a
  // program that started after all has nothing to explain.
  const bool stopped = small.way == WayOut::KeyAtTheStop || small.way == WayOut::SigtermAtTheStop;
  EXPECT_EQ(t.capturedErrors(),
            stopped ? "footinch: needs a terminal of at least 80x43; this one is " +
                          nameOf(small.window) +
                          "\n"
                          "  try xterm -geometry 80x43, a taller window, or 44 rows in tmux;\n"
                          "  footinch --help shows how to add up a list without a screen\n"
                    : "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FootinchTooSmallAtStart,
    ::testing::Values(TooSmall{"key_at_the_stop_80x24", {80, 24}, WayOut::KeyAtTheStop},
                      TooSmall{"key_at_the_stop_79x60", {79, 60}, WayOut::KeyAtTheStop},
                      TooSmall{"sigterm_at_the_stop", {80, 24}, WayOut::SigtermAtTheStop},
                      TooSmall{"grows_then_quit", {80, 24}, WayOut::GrowsThenQuit},
                      TooSmall{"grows_then_sigterm", {100, 30}, WayOut::GrowsThenSigterm}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Locales and names

struct LocaleSetting {
  const char* name;
  const char* lang;
  std::vector<std::pair<std::string, std::string>> more;
  bool utf8;
};

void PrintTo(const LocaleSetting& s, std::ostream* out) { *out << s.name; }

class FootinchLocale : public ::testing::TestWithParam<LocaleSetting> {};

// A UTF-8 terminal whose locale this machine never installed still gets the
// box drawing glyphs; anything else, the ASCII stand-ins.
TEST_P(FootinchLocale, DrawsUtf8GlyphsWhereTheSettingNamesUtf8) {
  const LocaleSetting& setting = GetParam();
  PtyOptions options = footinch();
  options.lang = setting.lang;
  options.environment = setting.more;
  PtyTerminal t(options);
  const char32_t corner = setting.utf8 ? kCorner : U'+';
  ASSERT_TRUE(t.waitUntil([&] { return t.altScreen() && cornerShown(t) == corner; }, kWait))
      << t.dump();
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FootinchLocale,
    ::testing::Values(LocaleSetting{"lang_not_installed", "en_US.UTF-8", {}, true},
                      LocaleSetting{"lc_ctype_codeset_only", "C", {{"LC_CTYPE", "UTF-8"}}, true},
                      LocaleSetting{"lc_all_utf8_spelling", "C", {{"LC_ALL", "xx_YY.utf8"}}, true},
                      LocaleSetting{
                          "lc_all_decides", "en_US.UTF-8", {{"LC_ALL", "xx_YY.ISO-8859-1"}}, false},
                      LocaleSetting{"lc_all_c_overrides", "en_US.UTF-8", {{"LC_ALL", "C"}}, false},
                      LocaleSetting{"not_utf8", "xx_YY.ISO-8859-1", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A background job whose shell is gone may read the terminal's settings but
// not change them: footinch says so in one line and ends with status 1,
// the terminal as it was.
TEST(FootinchRefusal, ATerminalThatRefusesNewSettingsIsNamedAndLeftAsItWas) {
  PtyOptions options = footinch();
  options.argv = {
      FOOTINCH_JOB_SHELL, "--orphaned", "/bin/sh", "-c", "\"$0\"; echo \"status $?\" >&2",
      FOOTINCH_PROGRAM};
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  EXPECT_EQ(t.capturedErrors(),
            "footinch: cannot set the terminal's settings: Input/output error\nstatus 1\n");
  expectTerminalGivenBack(t);
}

TEST(FootinchRefusal, ATermOfThousandsOfCharactersIsCalledTooLong) {
  PtyOptions options = footinch();
  options.term = std::string(5000, 'x');
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(1));
  EXPECT_EQ(t.capturedErrors(),
            "footinch: TERM is 5000 characters long; no terminal's name is longer than 512\n");
  EXPECT_EQ(t.outputBytes(), 0u);
}

}  // namespace
}  // namespace footinch::e2e
