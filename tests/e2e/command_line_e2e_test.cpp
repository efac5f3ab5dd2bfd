// The real program's command line: --help and --version, the refusals that
// leave the terminal alone, adding up a list from arguments and standard input,
// output that cannot be written, and the tape record of a full-screen session
// kept through a SIGKILL and past the 38 lines the screen shows, on a disk that
// fills, locked against a second machine, and carried on with --resume.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/screen_layout.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace footinch::e2e {
namespace {

using Scratch = testing::ScratchDir;

struct Finished {
  int status = -1;  // the exit status; -1 when it ended otherwise
  std::string out, err;
};

// Runs footinch without a terminal: standard input from `inputPath`, standard
// output to `outputPath` (a scratch file when empty), standard error captured.
Finished runWithoutTerminal(const std::vector<std::string>& args, const std::string& inputPath,
                            std::string outputPath = {}) {
  Scratch scratch;
  const bool outputCaptured = outputPath.empty();
  if (outputCaptured) outputPath = scratch.path("out");
  const std::string errorPath = scratch.path("err");

  std::vector<std::string> argv{FOOTINCH_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  const int started =
      posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) throw std::runtime_error("cannot start footinch");
  int status = 0;
  waitpid(pid, &status, 0);

  Finished finished;
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (outputCaptured) finished.out = Scratch::read(outputPath);
  finished.err = Scratch::read(errorPath);
  return finished;
}

Finished addUp(const std::vector<std::string>& args, const std::string& input = {}) {
  Scratch scratch;
  return runWithoutTerminal(args, scratch.write("in", input));
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------
// Help, version and the refusals

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatus0) {
  for (const char* option : {"-h", "--help"}) {
    const Finished f = addUp({option});
    EXPECT_EQ(f.status, 0) << option;
    EXPECT_TRUE(f.out.starts_with("Usage: footinch")) << f.out;
    EXPECT_NE(f.out.find("--tape FILE"), std::string::npos) << f.out;
    EXPECT_EQ(f.err, "");
  }
  for (const char* option : {"-V", "--version"}) {
    const Finished f = addUp({option});
    EXPECT_EQ(f.status, 0) << option;
    EXPECT_EQ(f.out, "footinch " FOOTINCH_VERSION "\n");
    EXPECT_EQ(f.err, "");
  }
}

struct Refusal {
  std::vector<std::string> args;
  int status;
  std::string named;  // what the one line names
};

void PrintTo(const Refusal& r, std::ostream* os) {
  for (const std::string& a : r.args) *os << "[" << a << "]";
}

class Refused : public ::testing::TestWithParam<Refusal> {};

// In a terminal: one line on standard error, the status, and the terminal
// neither written to nor set.
TEST_P(Refused, InOneLineWithTheTerminalUntouched) {
  const Refusal& r = GetParam();
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), r.args.begin(), r.args.end());
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(r.status)) << status.describe();
  const std::string& said = t.capturedErrors();
  EXPECT_TRUE(said.starts_with("footinch: ")) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find(r.named), std::string::npos) << said;
  if (r.status == 2) {
    EXPECT_NE(said.find("footinch --help"), std::string::npos) << said;
  }
  EXPECT_EQ(t.outputBytes(), 0u) << t.output();
  EXPECT_TRUE(sameSettings(t.settingsAtStart(), t.settingsNow()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        Refusal{{"--bogus"}, 2, "'--bogus'"}, Refusal{{"-x"}, 2, "'-x'"},
        Refusal{{"--tape"}, 2, "'--tape' needs a FILE"}, Refusal{{"-t"}, 2, "'-t' needs a FILE"},
        Refusal{{"--csv"}, 2, "--csv"}, Refusal{{"--tape", "t.txt", "3"}, 2, "--tape"},
        Refusal{{"--tape", "/"},
                1,
                "cannot write the tape to /: it is a directory, not a regular file"},
        Refusal{{"--tape", "/dev/stdout"}, 1, "/dev/stdout: it is a terminal, not a regular file"},
        Refusal{{"-t", "/dev/null", "-r"},
                1,
                "cannot carry on the tape /dev/null: it holds no session"},
        Refusal{{"-t", "/no/such/dir/t.txt"},
                1,
                "cannot write the tape to /no/such/dir/t.txt: No such file or directory"}));

TEST(CommandLine, OutputNotATerminalPointsToTheListForm) {
  PtyOptions options = footinch();
  options.output = Stream::Pipe;
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(1));
  EXPECT_NE(t.capturedErrors().find("footinch < FILE"), std::string::npos) << t.capturedErrors();
  EXPECT_EQ(t.capturedErrors().find('\n'), t.capturedErrors().size() - 1);
  EXPECT_TRUE(t.capturedOutput().empty());
  EXPECT_EQ(t.outputBytes(), 0u);
}

// Standard input not a terminal: the list is read from it, whatever standard
// output is; an empty list gives nothing, and the terminal is left alone.
TEST(CommandLine, InputNotATerminalIsTheList) {
  PtyOptions options = footinch();
  options.input = Stream::Null;
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  EXPECT_EQ(t.capturedErrors(), "");
  EXPECT_EQ(t.outputBytes(), 0u) << t.output();
  EXPECT_TRUE(sameSettings(t.settingsAtStart(), t.settingsNow()));
}

// ---------------------------------------------------------------------------
// Adding up a list

const std::string kCutList =
    "# kitchen cut list\n"
    "6'3-1/2      # door header\n"
    "-2'1\n"
    "\n"
    "2 x 4\n"
    "3-1/4\"\n"
    "C\n"
    "1/3\n"
    "1/3\n"
    "1/3";  // the last line without a line end

const std::string kCutListAdded =
    "# kitchen cut list\n"
    "6'3-1/2             #=     6' 3- 1/ 2\"       6' 3- 1/ 2\"  # door header\n"
    "-2'1                #= -   2' 1- 0/16\"       4' 2- 1/ 2\"\n"
    "\n"
    "2 x 4\n"
    "3-1/4\"              #=     0' 3- 1/ 4\"       4' 5- 3/ 4\"\n"
    "C\n"
    "1/3                 #=     0' 0- 5/16\"       0' 0- 5/16\"\n"
    "1/3                 #=     0' 0- 5/16\"       0' 0-11/16\"\n"
    "1/3                 #=     0' 0- 5/16\"       0' 1- 0/16\"\n";

const std::string kLumberRefused =
    "footinch: line 5: column 1: 2 x 4 names a size of lumber or sheet, not a length: for 2 "
    "pieces of 4 inches write 2 @ 4\n";

TEST(AddingUpAList, FromStandardInputWithABadLine) {
  const Finished f = addUp({}, kCutList);
  EXPECT_EQ(f.out, kCutListAdded);
  EXPECT_EQ(f.err, kLumberRefused);
  EXPECT_EQ(f.status, 1);
}

// A list saved on Windows: each CR before a line end belongs to the line end.
TEST(AddingUpAList, LinesEndingInCrLfAddUpAsLinesEndingInLf) {
  std::string crlf;
  for (const char c : kCutList) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const Finished f = addUp({}, crlf + "\r");
  EXPECT_EQ(f.out, kCutListAdded);
  EXPECT_EQ(f.err, kLumberRefused);
  EXPECT_EQ(f.status, 1);
}

// A byte order mark before the first line, as some programs save UTF-8 text,
// is no part of it; anywhere else it is a character like any other.
TEST(AddingUpAList, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
  const std::string mark = "\xEF\xBB\xBF";
  const Finished f = addUp({}, mark + kCutList);
  EXPECT_EQ(f.out, kCutListAdded);
  EXPECT_EQ(f.err, kLumberRefused);

  const Finished second = addUp({}, "3\n" + mark + "3\n");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "footinch: line 2: column 1: '\xEF\xBB\xBF' (U+FEFF) is no part of a dimension\n");
}

TEST(AddingUpAList, ItsOutputReadBackIsTheSameOutput) {
  Scratch scratch;
  const Finished once = addUp({}, "6' 3-1/2 # header\n-2'1\n\n# note\nC\n10000'\n-0\n");
  ASSERT_EQ(once.status, 0) << once.err;
  const Finished twice = addUp({}, once.out);
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, once.out);
}

TEST(AddingUpAList, FromArgumentsNamingTheBadOnesByPosition) {
  const Finished f = addUp({"--csv", "6'3-1/2", "-2'1", "6yd", "--", "C", "1/3"});
  EXPECT_EQ(f.out,
            "input,entry_inches,total_inches,entry,total,comment\r\n"
            "6'3-1/2,75.5,75.5,\"6' 3- 1/ 2\"\"\",\"6' 3- 1/ 2\"\"\",\r\n"
            "-2'1,-25,50.5,\"-   2' 1- 0/16\"\"\",\"4' 2- 1/ 2\"\"\",\r\n"
            "C,,,,,\r\n"
            "1/3,0.3333333333333333,0.3333333333333333,\"0' 0- 5/16\"\"\",\"0' 0- 5/16\"\"\",\r\n");
  // After the first dimension "--" is one more argument: minus signs only, no entry.
  EXPECT_EQ(f.err, "footinch: argument 4: column 2: 'yd' is no part of a dimension\n");
  EXPECT_EQ(f.status, 1);

  const Finished fine = addUp({"--", "-3-1/4", "-.5"});
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_EQ(linesOf(fine.out).size(), 2u) << fine.out;
}

TEST(AddingUpAList, ANumberTooLargeMakesNoEntry) {
  const std::string huge(39, '9');
  const Finished f = addUp({}, "3\n" + huge + "\n-1\n");
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.err, "footinch: line 2: column 1: a number too large to hold\n");
  EXPECT_EQ(f.out, "3                   #=     0' 3- 0/16\"       0' 3- 0/16\"\n" + huge +
                       "\n"
                       "-1                  #= -   0' 1- 0/16\"       0' 2- 0/16\"\n");
}

// As other tools do, a help or version text that cannot be written is said
// on standard error, with the reason.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenSaySo) {
  Scratch scratch;
  const std::string input = scratch.write("in", "");
  for (const char* option : {"--help", "--version"}) {
    const Finished f = runWithoutTerminal({option}, input, "/dev/full");
    EXPECT_EQ(f.status, 1) << option;
    EXPECT_EQ(f.err, "footinch: write error: No space left on device\n") << option;
  }
}

// Lengths as people write them, padded by their columns; a line with two
// readings is refused with both.
TEST(AddingUpAList, ReadsLinesAsTheirWritersMeantThem) {
  const Finished f = addUp({}, "5' 3 1/2\"\n4\u00BD # shelf\n5'-9\n");
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.out,
            "5' 3 1/2\"           #=     5' 3- 1/ 2\"       5' 3- 1/ 2\"\n"
            "4\u00BD                  #=     0' 4- 1/ 2\"       5' 8- 0/16\"  # shelf\n"
            "5'-9\n");
  EXPECT_EQ(f.err,
            "footinch: line 3: column 3: two readings: 5' 9\", or 5' and 9/16\" as the machine's "
            "keys read it; write 5' 9\" for the first, 5'-9/16 for the second\n");
}

// Nothing is reported as success that was not written.
TEST(AddingUpAList, OutputThatCannotBeWrittenEndsWithStatus1) {
  Scratch scratch;
  std::string many;
  for (int n = 0; n < 20000; ++n) many += "6'3-1/2\n";
  const std::string input = scratch.write("in", many);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--csv"}}) {
    const Finished f = runWithoutTerminal(args, input, "/dev/full");
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, "footinch: cannot write the output: No space left on device\n");
  }
  const Finished small = runWithoutTerminal({"3"}, input, "/dev/full");
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.err.find("No space left on device"), std::string::npos) << small.err;
}

TEST(AddingUpAList, InputThatCannotBeReadEndsWithStatus1) {
  const Finished f = runWithoutTerminal({}, "/");
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.err, "footinch: cannot read standard input: Is a directory\n");
}

// A pipe, both ends closed on exec; `nonBlocking` (0 or 1) names the end
// that is set non-blocking, as a program sharing it may leave it.
struct Pipe {
  int ends[2] = {-1, -1};
  explicit Pipe(int nonBlocking) {
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    fcntl(ends[nonBlocking], F_SETFL, fcntl(ends[nonBlocking], F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() { closeEnd(0), closeEnd(1); }
  void closeEnd(int end) {
    if (ends[end] >= 0) close(ends[end]);
    ends[end] = -1;
  }
  // The bytes the pipe holds, asked through the end still open.
  int holds() const {
    int bytes = -1;
    ioctl(ends[0] >= 0 ? ends[0] : ends[1], FIONREAD, &bytes);
    return bytes;
  }
};

// Waits, a millisecond at a time, until `condition` holds; false after 5 s.
template <class Condition>
bool waitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// SIGPIPE ignored while it lives.
class IgnoredSigpipe {
 public:
  IgnoredSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before_);
  }
  ~IgnoredSigpipe() { sigaction(SIGPIPE, &before_, nullptr); }
  IgnoredSigpipe(const IgnoredSigpipe&) = delete;
  IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

 private:
  struct sigaction before_ {};
};

// footinch adding up standard input `input` into standard output `output`.
pid_t startList(int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  std::string program = FOOTINCH_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) throw std::runtime_error("cannot start footinch");
  return pid;
}

int exitStatusOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A standard stream left non-blocking by whoever shares it (a terminal left
// so, a pipe from a program that set it) is waited for: the list is read and
// written in full, not given up on at the first "try again".
TEST(AddingUpAList, WaitsForStandardStreamsLeftNonBlocking) {
  Scratch scratch;
  std::string many;  // far more output than a pipe holds
  for (int n = 0; n < 20000; ++n) many += "6'3-1/2\n";
  const std::string inputPath = scratch.write("in", many);
  const Finished expected = runWithoutTerminal({}, inputPath);
  ASSERT_EQ(expected.status, 0) << expected.err;

  {  // Standard output: read only once the pipe is full.
    Pipe out(1);
    const int input = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t pid = startList(input, out.ends[1]);
    close(input);
    out.closeEnd(1);
    const int capacity = fcntl(out.ends[0], F_GETPIPE_SZ);
    EXPECT_TRUE(waitFor([&] { return out.holds() >= capacity; }));
    std::string written;
    char block[65536];
    for (ssize_t n; (n = read(out.ends[0], block, sizeof block)) > 0;)
      written.append(block, static_cast<std::size_t>(n));
    EXPECT_EQ(exitStatusOf(pid), 0);
    EXPECT_TRUE(written == expected.out) << written.size() << " bytes of " << expected.out.size();
  }
  {  // Standard input: found empty once its first line is read.
    Pipe in(0);
    const std::string outputPath = scratch.path("out");
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = startList(in.ends[0], output);
    close(output);
    in.closeEnd(0);
    // A footinch that has given up makes the writes below fail, not end the test.
    const IgnoredSigpipe whileWriting;
    const std::size_t half = many.find('\n') + 1;
    EXPECT_EQ(write(in.ends[1], many.data(), half), static_cast<ssize_t>(half));
    EXPECT_TRUE(waitFor([&] { return in.holds() == 0; }));
    EXPECT_EQ(write(in.ends[1], many.data() + half, many.size() - half),
              static_cast<ssize_t>(many.size() - half));
    in.closeEnd(1);
    EXPECT_EQ(exitStatusOf(pid), 0);
    EXPECT_TRUE(Scratch::read(outputPath) == expected.out);
  }
}

// "-" alone stands for standard input among the arguments, as for cat; an
// argument that names a file is refused with the way to add up its lines.
TEST(AddingUpAList, AMinusAloneIsStandardInputAndAFileNameGetsAHint) {
  Scratch scratch;
  const Finished f = runWithoutTerminal({"1", "-", "3"}, scratch.write("in", "2\n"));
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out,
            "1                   #=     0' 1- 0/16\"       0' 1- 0/16\"\n"
            "2                   #=     0' 2- 0/16\"       0' 3- 0/16\"\n"
            "3                   #=     0' 3- 0/16\"       0' 6- 0/16\"\n");

  const std::string list = scratch.write("cuts list.txt", "3\n");
  const Finished named = addUp({list});
  EXPECT_EQ(named.status, 1);
  // The refusal, then the hint, the name quoted for the shell.
  EXPECT_TRUE(named.err.starts_with("footinch: argument 1: ")) << named.err;
  EXPECT_TRUE(named.err.ends_with("\nfootinch: to add up the lines of the file " + list +
                                  ": footinch < '" + list + "'\n"))
      << named.err;
  EXPECT_EQ(linesOf(named.err).size(), 2u) << named.err;
  EXPECT_EQ(named.out, list + "\n");
}

TEST(AddingUpAList, TotalGivesEachTapesTotalAlone) {
  const Finished f = addUp({"--total"}, kCutList);
  EXPECT_EQ(f.out, "4' 5- 3/ 4\"\n0' 1- 0/16\"\n");
  EXPECT_EQ(f.err,
            "footinch: line 5: column 1: 2 x 4 names a size of lumber or sheet, not a length: "
            "for 2 pieces of 4 inches write 2 @ 4\n");
  EXPECT_EQ(f.status, 1);
}

std::string procField(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(field)) return line.substr(field.size());
  return "";
}

// An endless line: refused once, read on in constant memory.
TEST(AddingUpAList, AnEndlessLineIsReadInConstantMemory) {
  Scratch scratch;
  const std::string errors = scratch.path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/zero", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = FOOTINCH_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // 256 MiB read, far more than the memory it may take.
  const bool readOn = waitFor([&] {
    const std::string read = procField(pid, "io", "rchar:");
    return !read.empty() && std::stoull(read) > (256ull << 20);
  });
  const std::string peak = procField(pid, "status", "VmHWM:");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(readOn);
  ASSERT_FALSE(peak.empty());
  EXPECT_LT(std::stoull(peak), 16u * 1024) << peak << " (KiB)";
  EXPECT_EQ(Scratch::read(errors), "footinch: line 1: longer than 65536 bytes, skipped\n");
}

// ---------------------------------------------------------------------------
// The tape record

const std::regex kSessionHeader("# footinch " FOOTINCH_VERSION
                                ", tape of \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}");

constexpr char kLimitMessageText[] = "Max. Number of Entries Exceeded";

// The tape line a slot shows on the screen.
std::string shownTapeLine(const PtyTerminal& t, int slot) {
  return t.text(layout::tapeRow(slot), layout::kTapeColumn, layout::kTapeLineWidth);
}

void typeEntry(PtyTerminal& t, const std::string& line) {
  t.type(line);
  ASSERT_TRUE(fieldShows(t, line));
  t.type("\r");
  ASSERT_TRUE(fieldShows(t, ""));
}

TEST(TapeRecord, KeepsEveryConfirmedEntryThroughASigkill) {
  Scratch scratch;
  const std::string record = scratch.path("tape.txt");
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record});
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));

  // -1'2'1, a mark out of order, is -2'1 on the machine, and so in the record.
  const std::vector<std::string> typed = {"6'3-1/2", "-1'2'1", "1-1/3"};
  std::vector<std::string> shown;
  for (const std::string& line : typed) {
    typeEntry(t, line);
    shown.push_back(shownTapeLine(t, static_cast<int>(shown.size()) + 1));
  }
  t.type("c");
  ASSERT_TRUE(t.waitUntil([&] { return shownTapeLine(t, 1) != shown[0]; }, kWait)) << t.dump();
  t.type("4");  // typed, never confirmed: not recorded
  ASSERT_TRUE(fieldShows(t, "4"));
  t.sendSignal(SIGKILL);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(SIGKILL));

  const std::vector<std::string> lines = linesOf(Scratch::read(record));
  ASSERT_EQ(lines.size(), 6u) << Scratch::read(record);
  EXPECT_TRUE(std::regex_match(lines[0], kSessionHeader)) << lines[0];
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // The line as typed, padded to 20 columns, "#= " and the screen's figures.
    EXPECT_EQ(lines[i + 1], typed[i] + std::string(20 - typed[i].size(), ' ') + "#= " + shown[i]);
  }
  EXPECT_EQ(lines[4], "C");
  EXPECT_TRUE(std::regex_match(lines[5], kSessionHeader)) << lines[5];

  // The record read as a list gives the record again: the same figures.
  const Finished again = runWithoutTerminal({}, record);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, Scratch::read(record));

  // Created with 0666 less the umask.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(record.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(TapeRecord, KeepsEntriesPastTheShownTapeWithTheirTrueTotals) {
  Scratch scratch;
  const std::string record = scratch.write("tape.txt", "# kept from before\n");
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"-t", record});
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  for (int n = 1; n <= 41; ++n) t.type("1\r");
  ASSERT_TRUE(t.waitUntil([&] { return t.find(kLimitMessageText).has_value(); }, kWait))
      << t.dump();
  ASSERT_TRUE(fieldShows(t, ""));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);

  const std::string kept = Scratch::read(record);
  const std::vector<std::string> lines = linesOf(kept);
  ASSERT_EQ(lines.size(), 44u) << kept;
  EXPECT_EQ(lines[0], "# kept from before");
  EXPECT_EQ(lines[1], "C");
  EXPECT_TRUE(std::regex_match(lines[2], kSessionHeader)) << lines[2];
  EXPECT_EQ(lines[3], "1                   #=     0' 1- 0/16\"       0' 1- 0/16\"");
  EXPECT_EQ(lines[40], "1                   #=     0' 1- 0/16\"       3' 2- 0/16\"");
  EXPECT_EQ(lines[43], "1                   #=     0' 1- 0/16\"       3' 5- 0/16\"");
  const Finished again = runWithoutTerminal({}, record);
  EXPECT_EQ(again.out, kept);
}

// A session appended to a file that already holds lines starts a new tape
// with a C line, so the file read as a list totals every session from 0, as
// the screen did; a last line without its line end gets one first.
TEST(TapeRecord, StartsASessionAfterLinesAlreadyInTheFileOnANewTape) {
  Scratch scratch;
  const std::string before =
      "# cut list\n"
      "4'                  #=     4' 0- 0/16\"       4' 0- 0/16\"";  // no line end
  const std::string record = scratch.write("tape.txt", before);
  for (const char* line : {"3'", "1-1/2"}) {
    PtyOptions options = footinch();
    options.argv.insert(options.argv.end(), {"--tape", record});
    PtyTerminal t(options);
    ASSERT_TRUE(started(t));
    typeEntry(t, line);
    t.type("q");
    EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  }

  const std::string kept = Scratch::read(record);
  ASSERT_TRUE(kept.starts_with(before + "\nC\n# footinch ")) << kept;
  const std::vector<std::string> lines = linesOf(kept);
  ASSERT_EQ(lines.size(), 8u) << kept;
  EXPECT_TRUE(std::regex_match(lines[3], kSessionHeader)) << lines[3];
  EXPECT_EQ(lines[4], "3'                  #=     3' 0- 0/16\"       3' 0- 0/16\"");
  EXPECT_EQ(lines[5], "C");
  EXPECT_TRUE(std::regex_match(lines[6], kSessionHeader)) << lines[6];
  EXPECT_EQ(lines[7], "1-1/2               #=     0' 1- 1/ 2\"       0' 1- 1/ 2\"");
  const Finished again = runWithoutTerminal({}, record);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, kept);
}

// No session when the terminal cannot run the machine: the record is opened
// first (and made), but gets no session line.
TEST(TapeRecord, GetsNoSessionWhenTheTerminalCannotRunTheMachine) {
  Scratch scratch;
  const std::string record = scratch.path("tape.txt");
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record});
  options.term = "dumb";
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(1));
  EXPECT_TRUE(t.capturedErrors().starts_with("footinch: ")) << t.capturedErrors();
  struct stat info {};
  ASSERT_EQ(stat(record.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
}

// A file system of 8 KiB, mounted for the test; no test without root.
class SmallDisk {
 public:
  SmallDisk() {
    char pattern[] = "/tmp/footinch-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch directory");
    dir_ = pattern;
    if (geteuid() != 0) {
      whyNot_ = "mounting a tmpfs needs root";
    } else if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=8k") != 0) {
      whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (whyNot_.empty()) umount2(dir_.c_str(), MNT_DETACH);
    rmdir(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Empty when the disk is there.
  const std::string& whyNot() const { return whyNot_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::string whyNot_;
};

// A disk that fills: a write stops short inside an entry's line and the next
// one fails. The part written is cut off again, so no torn line reads back as
// another dimension (123456 of 1234567'); the session goes on, and once the
// terminal is given back footinch says how many entries were not recorded.
TEST(TapeRecord, OnADiskThatFillsKeepsNoTornLineAndSaysWhatIsLost) {
  SmallDisk disk;
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  // Of the disk's two pages, a file of one byte takes one: the record has
  // the other, 4096 bytes, where the session's C line and header leave room
  // for 20 bytes of the first entry's line.
  std::ofstream(disk.path("filler"), std::ios::binary) << "x";
  const std::size_t header =
      std::string("# footinch " FOOTINCH_VERSION ", tape of YYYY-MM-DD HH:MM\n").size();
  const std::string note = "# " + std::string(4096 - 2 - header - 20 - 3, '-') + "\n";
  const std::string record = disk.path("tape.txt");
  std::ofstream(record, std::ios::binary) << note;

  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record});
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  for (const char* line : {"1234567'", "3"}) typeEntry(t, line);
  EXPECT_EQ(t.capturedErrors(), "");
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(1));
  expectTerminalGivenBack(t);
  EXPECT_EQ(t.capturedErrors(),
            "footinch: the tape " + record +
                " is incomplete: 2 entries were not recorded (No space left on device)\n");

  const std::string kept = Scratch::read(record);
  const std::vector<std::string> lines = linesOf(kept);
  ASSERT_EQ(lines.size(), 3u) << kept;
  EXPECT_EQ(lines[1], "C");
  EXPECT_TRUE(std::regex_match(lines[2], kSessionHeader)) << lines[2];
  EXPECT_EQ(kept.size(), 4096u - 20) << "the torn line's 20 bytes cut off again";
  const Finished again = runWithoutTerminal({}, record);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, kept);
}

// One record, one machine: a second footinch on the same file is refused
// before it touches its terminal, and the first one's session goes on alone.
TEST(TapeRecord, IsRefusedToASecondMachineWhileOneRecordsIt) {
  Scratch scratch;
  const std::string record = scratch.path("two.txt");
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record});
  PtyTerminal first(options);
  ASSERT_TRUE(started(first));
  typeEntry(first, "3");

  PtyOptions secondOptions = options;
  secondOptions.errors = Stream::Pipe;
  PtyTerminal second(secondOptions);
  EXPECT_EQ(second.waitExit(kWait), ExitStatus::exited(1));
  EXPECT_EQ(second.capturedErrors(),
            "footinch: " + record + " is being recorded by another footinch\n");
  EXPECT_EQ(second.outputBytes(), 0u) << second.output();
  EXPECT_TRUE(sameSettings(second.settingsAtStart(), second.settingsNow()));

  typeEntry(first, "4");
  first.type("q");
  EXPECT_EQ(first.waitExit(kWait), ExitStatus::exited(0));
  const std::vector<std::string> lines = linesOf(Scratch::read(record));
  ASSERT_EQ(lines.size(), 3u) << Scratch::read(record);
  EXPECT_TRUE(std::regex_match(lines[0], kSessionHeader)) << lines[0];
  EXPECT_EQ(lines[2], "4                   #=     0' 4- 0/16\"       0' 7- 0/16\"");
}

// After a SIGKILL, --resume starts the machine with the tape the record kept,
// shown as it was, and the session goes on in the record with no new header.
TEST(TapeRecord, IsCarriedOnAfterASigkill) {
  Scratch scratch;
  const std::string record = scratch.path("tape.txt");
  std::vector<std::string> shown;
  {
    PtyOptions options = footinch();
    options.argv.insert(options.argv.end(), {"--tape", record});
    PtyTerminal t(options);
    ASSERT_TRUE(started(t));
    for (const char* line : {"6'3-1/2", "-2'1"}) {
      typeEntry(t, line);
      shown.push_back(shownTapeLine(t, static_cast<int>(shown.size()) + 1));
    }
    t.sendSignal(SIGKILL);
    EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(SIGKILL));
  }

  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record, "-r"});
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  EXPECT_EQ(shownTapeLine(t, 1), shown[0]);
  EXPECT_EQ(shownTapeLine(t, 2), shown[1]);
  typeEntry(t, "1-1/2");
  EXPECT_EQ(shownTapeLine(t, 3), std::string("    0' 1- 1/ 2\"       4' 4- 0/16\""));
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);

  const std::string kept = Scratch::read(record);
  const std::vector<std::string> lines = linesOf(kept);
  ASSERT_EQ(lines.size(), 4u) << kept;
  EXPECT_TRUE(std::regex_match(lines[0], kSessionHeader)) << lines[0];
  EXPECT_EQ(lines[3], "1-1/2               #=     0' 1- 1/ 2\"       4' 4- 0/16\"");
  const Finished again = runWithoutTerminal({}, record);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, kept);
}

// A signal that ends footinch never returns to where the record's loss is
// told: it is told on that way out too, once the terminal is given back.
class TapeRecordEndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(TapeRecordEndedBySignal, SaysHowManyEntriesWereNotRecorded) {
  const int signal = GetParam();
  // A record on a disk already full: every write of it fails.
  SmallDisk disk;
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const std::string record = disk.path("tape.txt");
  std::ofstream{record};
  std::ofstream(disk.path("filler"), std::ios::binary) << std::string(16384, 'x');
  PtyOptions options = footinch();
  options.argv.push_back("--tape=" + record);
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  for (const char* line : {"3", "4"}) typeEntry(t, line);
  t.sendSignal(signal);
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(signal));
  expectTerminalGivenBack(t);
  EXPECT_EQ(t.capturedErrors(),
            "footinch: the tape " + record +
                " is incomplete: 2 entries were not recorded (No space left on device)\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, TapeRecordEndedBySignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A record deleted, or its name given to another file, while footinch runs
// holds nothing of the session any more: said at the end, whichever way
// footinch ends, a signal's way out too.
struct LostFile {
  const char* name;
  bool replaced;         // another file now has the record's name
  int signal;            // 0: the user quits
  const char* expected;  // after "footinch: ", the record's name in place of %s
};

void PrintTo(const LostFile& l, std::ostream* out) { *out << l.name; }

class TapeRecordLostMeanwhile : public ::testing::TestWithParam<LostFile> {};

TEST_P(TapeRecordLostMeanwhile, IsSaidAtTheEnd) {
  const LostFile& lost = GetParam();
  Scratch scratch;
  const std::string record = scratch.path("tape.txt");
  PtyOptions options = footinch();
  options.argv.insert(options.argv.end(), {"--tape", record});
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  typeEntry(t, "3");
  ASSERT_EQ(std::rename(record.c_str(), scratch.path("old.txt").c_str()), 0);
  if (lost.replaced)
    std::ofstream(record) << "3\n";
  else
    std::remove(scratch.path("old.txt").c_str());
  typeEntry(t, "4");
  if (lost.signal == 0) {
    t.type("q");
    EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(1));
  } else {
    t.sendSignal(lost.signal);
    EXPECT_EQ(t.waitExit(kWait), ExitStatus::signalled(lost.signal));
  }
  expectTerminalGivenBack(t);
  std::string expected = lost.expected;
  expected.replace(expected.find("%s"), 2, record);
  EXPECT_EQ(t.capturedErrors(), "footinch: " + expected + "\n");
}

constexpr const char* kDeleted =
    "the tape %s was deleted or replaced while footinch ran: the entries recorded in it are gone";
constexpr const char* kRenamed =
    "%s no longer names the tape footinch recorded: it was moved or replaced while footinch ran";

INSTANTIATE_TEST_SUITE_P(
    Table, TapeRecordLostMeanwhile,
    ::testing::Values(LostFile{"deleted_then_quit", false, 0, kDeleted},
                      LostFile{"deleted_then_SIGTERM", false, SIGTERM, kDeleted},
                      LostFile{"replaced_then_quit", true, 0, kRenamed},
                      LostFile{"replaced_then_SIGHUP", true, SIGHUP, kRenamed}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A paste far longer than any line

TEST(LongPaste, OfAMillionCharactersLeavesTheLineAt4000AndQuitsAtOnce) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type(std::string(3999, '1') + "2" + std::string(996000, '3'), Milliseconds(20000));
  // The line is written whole from row 11: its 4 000th character ends row 42.
  ASSERT_TRUE(t.waitUntil([&] { return t.cell(42, 80).glyph == "2"; }, Milliseconds(20000)))
      << t.dump();
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
  expectTerminalGivenBack(t);
}

}  // namespace
}  // namespace footinch::e2e
