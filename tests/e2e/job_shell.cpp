// A job-control shell in miniature, for the end-to-end tests: it runs one
// program as a foreground job of its own, as an interactive shell does, so
// that the program can be stopped (a process group without a shell is not)
// and continued in the foreground.
//
//   job_shell [--nonblocking | --orphaned] program [argument...]
//
// --nonblocking leaves the terminal O_NONBLOCK for the program, as a
// careless program run before it might, and says at the end whether the
// flag is set again ("O_NONBLOCK set" or "O_NONBLOCK clear" on standard
// error). SIGUSR1 to the shell is "fg": the job gets the terminal and
// SIGCONT. A SIGHUP (the terminal hung up) is forwarded to the job with a
// SIGCONT, as an interactive shell does, and the shell waits on for it. The
// shell ends with the job's exit status, or 128 + the signal that ended it.
//
// --orphaned runs the program as a background job whose parent is gone (an
// orphaned process group), where the terminal refuses every change of its
// settings with EIO; the shell ends, with status 0, once the job and all it
// started have closed their standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "job_shell: %s: %s\n", what, std::strerror(errno));
  return 127;
}

}  // namespace

int runOrphaned(char** argv) {
  int done[2];
  if (pipe(done) != 0) return fail("pipe");
  const pid_t middle = fork();
  if (middle < 0) return fail("fork");
  if (middle == 0) {
    setpgid(0, 0);
    const pid_t parent = getpid();
    if (fork() == 0) {
      close(done[0]);
      // Only once the group's last parent in the session is gone (and
      // reaped) is the group orphaned.
      while (kill(parent, 0) == 0) usleep(1000);
      execv(argv[0], argv);
      _exit(fail("exec"));
    }
    _exit(0);
  }
  close(done[1]);
  waitpid(middle, nullptr, 0);
  // The job holds the pipe's other end, as everything it starts does.
  char byte = 0;
  while (read(done[0], &byte, 1) > 0) {
  }
  return 0;
}

int main(int argc, char** argv) {
  int first = 1;
  const bool nonblocking = argc > 1 && std::strcmp(argv[1], "--nonblocking") == 0;
  const bool orphaned = argc > 1 && std::strcmp(argv[1], "--orphaned") == 0;
  if (nonblocking || orphaned) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: job_shell [--nonblocking | --orphaned] program [argument...]\n");
    return 2;
  }
  if (orphaned) return runOrphaned(argv + first);
  if (nonblocking && fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK) != 0)
    return fail("fcntl");

  // Like a shell: the terminal can be handed on from the background.
  signal(SIGTTOU, SIG_IGN);
  sigset_t waited;
  sigemptyset(&waited);
  sigaddset(&waited, SIGCHLD);
  sigaddset(&waited, SIGUSR1);
  sigaddset(&waited, SIGHUP);
  sigprocmask(SIG_BLOCK, &waited, nullptr);

  const pid_t job = fork();
  if (job < 0) return fail("fork");
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &waited, nullptr);
    execv(argv[first], argv + first);
    _exit(fail("exec"));
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);

  int status = 0;
  for (;;) {
    int number = 0;
    sigwait(&waited, &number);
    if (number == SIGUSR1) {  // fg
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      continue;
    }
    if (number == SIGHUP) {
      kill(-job, SIGHUP);
      kill(-job, SIGCONT);
      continue;
    }
    const pid_t changed = waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (changed != job) continue;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WIFSTOPPED(status)) tcsetpgrp(STDIN_FILENO, getpgrp());  // the terminal back to the shell
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  if (nonblocking)
    std::fprintf(stderr, "O_NONBLOCK %s\n",
                 (fcntl(STDIN_FILENO, F_GETFL) & O_NONBLOCK) != 0 ? "set" : "clear");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
