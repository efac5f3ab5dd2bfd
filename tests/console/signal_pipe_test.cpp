// Signals as footinch takes them: each one kept however many come, those
// ignored at start left so, and a fault's handler that puts the terminal
// back before the signal ends the process.
#include "console/signal_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace footinch {
namespace {

bool readable(int fd) {
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN) != 0;
}

TEST(SignalPipe, WakesTheWaitAndTakesEachSignalOnceHoweverOftenItCame) {
  SignalPipe signals;
  EXPECT_FALSE(readable(signals.fd()));
  raise(SIGWINCH);
  raise(SIGUSR1);
  raise(SIGWINCH);
  EXPECT_TRUE(readable(signals.fd()));
  EXPECT_EQ(signals.take(), (std::vector<int>{SIGUSR1, SIGWINCH}));
  EXPECT_FALSE(readable(signals.fd()));
  EXPECT_EQ(signals.take(), std::vector<int>{});
  signals.putBack();
}

// More resizes than a pipe holds bytes, as a terminal that takes no output
// meanwhile lets pile up: the signal that comes next is not lost.
TEST(SignalPipe, KeepsASignalThatComesAfterAStormOfAnother) {
  SignalPipe signals;
  for (int i = 0; i < 100000; ++i) raise(SIGWINCH);
  raise(SIGTERM);
  EXPECT_EQ(signals.take(), (std::vector<int>{SIGTERM, SIGWINCH}));
  signals.putBack();
}

// nohup and a shell's background jobs ignore signals on purpose; a window's
// resize is followed all the same. The actions found are put back at the end.
TEST(SignalPipe, LeavesWhatWasIgnoredIgnoredButFollowsTheWindowAlways) {
  struct sigaction ignore {
  }, usr1Before{}, winchBefore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &ignore, &usr1Before), 0);
  ASSERT_EQ(sigaction(SIGWINCH, &ignore, &winchBefore), 0);

  SignalPipe signals;
  EXPECT_FALSE(signals.answers(SIGUSR1));
  EXPECT_TRUE(signals.answers(SIGWINCH));
  EXPECT_TRUE(signals.answers(SIGTERM));
  raise(SIGUSR1);
  raise(SIGWINCH);
  EXPECT_EQ(signals.take(), std::vector<int>{SIGWINCH});
  signals.putBack();

  struct sigaction now {};
  sigaction(SIGWINCH, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGUSR1, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigaction(SIGUSR1, &usr1Before, nullptr);
  sigaction(SIGWINCH, &winchBefore, nullptr);
}

struct Fault {
  const char* name;
  int number;
  bool givenBackFirst;  // the terminal was given back before the fault
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class SignalPipeFault : public ::testing::TestWithParam<Fault> {};

// In a child process: the bytes prepared for the terminal (here a pipe)
// come out, and the process ends by the signal itself.
TEST_P(SignalPipeFault, WritesWhatWasPreparedThenEndsByTheSignal) {
  const Fault fault = GetParam();
  int terminal[2];
  ASSERT_EQ(pipe(terminal), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    close(terminal[0]);
    SignalPipe signals;
    signals.restoreOnFault(terminal[1], terminal[1], termios{}, "\x1b[?2004l\x1b[?1049l\x1b[?25h");
    if (fault.givenBackFirst) signals.putBack();
    raise(fault.number);
    _exit(0);
  }
  close(terminal[1]);
  std::string written;
  char bytes[256];
  for (ssize_t n; (n = read(terminal[0], bytes, sizeof bytes)) > 0;)
    written.append(bytes, static_cast<std::size_t>(n));
  close(terminal[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), fault.number);
  EXPECT_EQ(written, fault.givenBackFirst ? "" : "\x1b[?2004l\x1b[?1049l\x1b[?25h");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalPipeFault,
                         ::testing::Values(Fault{"SIGSEGV", SIGSEGV, false},
                                           Fault{"SIGBUS", SIGBUS, false},
                                           Fault{"SIGFPE", SIGFPE, false},
                                           Fault{"SIGILL", SIGILL, false},
                                           Fault{"SIGABRT", SIGABRT, false},
                                           Fault{"SIGABRT_after_the_end", SIGABRT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace footinch
