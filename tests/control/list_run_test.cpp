// A list's run on scripted streams: the same output however the reads split
// the input and whatever they say first (EAGAIN, EINTR), a read error and an
// allocation failure after output already made, writes that take part of
// what they are given, nothing, or fail, lines too long to read, a terminal
// written line by line, "-" among the arguments and the hint at a file.
#include "control/list_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace footinch {
namespace {

// What the source gives, read by read: bytes, or an error.
struct Read {
  std::string bytes;
  int error = 0;
};

class ScriptedSource final : public ByteSource {
 public:
  std::deque<Read> reads;
  int waits = 0;
  std::function<void()> beforeEachRead;  // a look at the world as each read begins

  Transfer read(char* buffer, std::size_t size) override {
    if (beforeEachRead) beforeEachRead();
    if (reads.empty()) return {};
    Read& next = reads.front();
    if (next.error != 0) {
      const int error = next.error;
      reads.pop_front();
      return {0, error};
    }
    const std::size_t n = std::min(size, next.bytes.size());
    next.bytes.copy(buffer, n);
    next.bytes.erase(0, n);
    if (next.bytes.empty()) reads.pop_front();
    return {n, 0};
  }
  void waitUntilReadable() override { ++waits; }
};

// What a write does: takes at most `limit` bytes, or fails with `error`.
struct Write {
  std::size_t limit = SIZE_MAX;
  int error = 0;
};

class RecordingSink final : public ByteSink {
 public:
  std::string text;
  std::string* transcript = nullptr;  // shared with another sink, in the order written
  std::deque<Write> writes;           // then every write takes all it is given
  int calls = 0, waits = 0;

  Transfer write(const char* data, std::size_t size) override {
    ++calls;
    Write next;
    if (!writes.empty()) {
      next = writes.front();
      writes.pop_front();
    }
    if (next.error != 0) return {0, next.error};
    const std::size_t n = std::min(size, next.limit);
    text.append(data, n);
    if (transcript) transcript->append(data, n);
    return {n, 0};
  }
  void waitUntilWritable() override { ++waits; }
};

class ScriptedWorld final : public ListWorld {
 public:
  ScriptedSource in;
  RecordingSink out, err;
  bool terminal = false;
  std::set<std::string> files;

  ByteSource& input() override { return in; }
  ByteSink& output() override { return out; }
  ByteSink& errors() override { return err; }
  bool outputIsTerminal() override { return terminal; }
  bool isFile(const std::string& name) override { return files.count(name) != 0; }
};

Arguments options(bool csv = false, bool total = false) {
  Arguments arguments;
  arguments.csv = csv;
  arguments.total = total;
  return arguments;
}

Arguments dimensions(std::vector<std::string> given) {
  Arguments arguments;
  arguments.dimensions = std::move(given);
  arguments.firstDimension = 1;
  return arguments;
}

struct Outcome {
  int status;
  std::string out, err;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "status " << o.status << "\nout:\n" << o.out << "err:\n" << o.err;
}

Outcome runOn(ScriptedWorld& world, const Arguments& arguments = options(),
              RunKind kind = RunKind::AddInput) {
  const int status = addUpList(arguments, kind, world);
  return {status, world.out.text, world.err.text};
}

Outcome addUpInput(std::vector<Read> reads, const Arguments& arguments = options()) {
  ScriptedWorld world;
  world.in.reads.assign(reads.begin(), reads.end());
  return runOn(world, arguments);
}

const std::string k3 = "3                   #=     0' 3- 0/16\"       0' 3- 0/16\"\n";
const std::string k3Then4 = k3 + "4                   #=     0' 4- 0/16\"       0' 7- 0/16\"\n";

// ---- reading ------------------------------------------------------------------

// A list with a byte order mark, CR LF line ends, a comment, a refused line
// and a last line without its line end.
const std::string kList = "\xEF\xBB\xBF# wall\r\n6'3-1/2 # header\r\n3q\n\n-2'1\r\nC\n1/3";

TEST(ListRunReading, GivesTheSameOutputHoweverTheReadsSplitTheInput) {
  const Outcome whole = addUpInput({{kList}});
  EXPECT_EQ(whole.status, 1);
  EXPECT_EQ(whole.err, "footinch: line 3: column 2: 'q' is no part of a dimension\n");
  EXPECT_TRUE(whole.out.starts_with("# wall\n6'3-1/2 ")) << whole.out;
  EXPECT_TRUE(
      whole.out.ends_with("\nC\n1/3                 #=     0' 0- 5/16\"       0' 0- 5/16\"\n"))
      << whole.out;

  for (std::size_t split = 0; split <= kList.size(); ++split) {
    SCOPED_TRACE(split);
    ScriptedWorld world;
    // An empty read is the end of the input: the parts are never empty.
    if (split > 0) world.in.reads.push_back({kList.substr(0, split)});
    world.in.reads.push_back({"", EAGAIN});
    world.in.reads.push_back({"", EINTR});
    if (split < kList.size()) world.in.reads.push_back({kList.substr(split)});
    EXPECT_EQ(runOn(world), whole);
    EXPECT_EQ(world.in.waits, 1);
  }
  std::vector<Read> byteByByte;
  for (const char c : kList) byteByByte.push_back({std::string(1, c)});
  EXPECT_EQ(addUpInput(byteByByte), whole);
}

TEST(ListRunReading, AReadErrorEndsTheRunAfterTheOutputSoFar) {
  // The line begun before the error is not added: it may not be whole.
  const Outcome o = addUpInput({{"3\n4\n5"}, {"", EIO}, {"6\n"}});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, k3Then4);
  EXPECT_EQ(o.err, "footinch: cannot read standard input: Input/output error\n");
}

// An allocation that fails, wherever it fails, loses none of the output made.
TEST(ListRunReading, AnAllocationFailureLosesNoOutput) {
  ScriptedWorld world;
  world.in.reads = {{"3\n4\n"}, {"5\n"}};
  int reads = 0;
  world.in.beforeEachRead = [&] {
    if (++reads == 2) throw std::bad_alloc();
  };
  const Outcome o = runOn(world);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, k3Then4);
  EXPECT_EQ(o.err, "footinch: out of memory\n");
}

// ---- lines too long to read ----------------------------------------------------

// A line of `size` bytes that is the dimension 3, the blanks before it ignored.
std::string lineOf(std::size_t size) { return std::string(size - 1, ' ') + "3"; }

// The input in reads of `size` bytes.
std::vector<Read> inReadsOf(const std::string& input, std::size_t size) {
  std::vector<Read> reads;
  for (std::size_t at = 0; at < input.size(); at += size) reads.push_back({input.substr(at, size)});
  return reads;
}

const std::string k4 = "4                   #=     0' 4- 0/16\"       0' 4- 0/16\"\n";

TEST(ListRunLongLines, TheLongestLineIsRead) {
  const std::string longest = lineOf(kLongestListLine);
  const std::string added = k4 + "3                   #=     0' 3- 0/16\"       0' 7- 0/16\"\n";
  for (const std::string& input : {"4\n" + longest + "\n", "4\r\n" + longest + "\r\n"}) {
    for (const std::size_t size : {std::size_t{4096}, input.size()}) {
      const Outcome o = addUpInput(inReadsOf(input, size));
      EXPECT_EQ(o, (Outcome{0, added, ""})) << size;
    }
  }
}

// A longer line is refused once, as soon as it is known, and nothing of it is
// added or copied; the lines after it are read and numbered as always.
TEST(ListRunLongLines, ALongerLineIsRefusedOnceAndSkipped) {
  const std::string skipped = "footinch: line 2: longer than 65536 bytes, skipped\n";
  const std::string after = "4                   #=     0' 4- 0/16\"       0' 8- 0/16\"\n4q\n";
  const std::string bad = "footinch: line 4: column 2: 'q' is no part of a dimension\n";
  struct Case {
    std::string name, longLine;
  };
  const Case cases[] = {
      {"one byte longer", lineOf(kLongestListLine + 1)},
      {"one byte longer, with CR LF", lineOf(kLongestListLine + 1) + "\r"},
      {"past the room kept for a CR", lineOf(kLongestListLine + 8)},
      {"far longer", std::string(5 * kLongestListLine, '9')},
  };
  for (const Case& c : cases) {
    for (const std::size_t size : {std::size_t{1000}, std::size_t{65536}, std::size_t{1} << 22}) {
      SCOPED_TRACE(c.name + " in reads of " + std::to_string(size));
      EXPECT_EQ(addUpInput(inReadsOf("4\n" + c.longLine + "\n4\n4q\n", size)),
                (Outcome{1, k4 + after, skipped + bad}));
      // The last line, without its line end.
      EXPECT_EQ(addUpInput(inReadsOf("4\n" + c.longLine, size)), (Outcome{1, k4, skipped}));
    }
  }
}

// ---- writing -------------------------------------------------------------------

TEST(ListRunWriting, ShortWritesEintrAndEagainLoseNothing) {
  ScriptedWorld world;
  world.in.reads = {{"3\n4\n"}};
  world.out.writes = {{1}, {0, EINTR}, {5}, {0, EAGAIN}, {2}};
  EXPECT_EQ(runOn(world), (Outcome{0, k3Then4, ""}));
  EXPECT_EQ(world.out.waits, 1);
}

TEST(ListRunWriting, AFailedWriteSaysWhyAndEndsWithStatus1) {
  struct Case {
    std::vector<Write> writes;
    std::string written, said;
  };
  const Case cases[] = {
      {{{0, ENOSPC}}, "", "No space left on device"},
      {{{10}, {0, ENOSPC}}, k3.substr(0, 10), "No space left on device"},
      {{{0, EIO}}, "", "Input/output error"},
      {{{0}}, "", "it took none of the bytes"},
      {{{7}, {0}}, k3.substr(0, 7), "it took none of the bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said + " after " + std::to_string(c.written.size()));
    for (const Arguments& arguments : {options(), options(true), dimensions({"3", "4"})}) {
      ScriptedWorld world;
      world.in.reads = {{"3\n4\n"}};
      world.out.writes.assign(c.writes.begin(), c.writes.end());
      const bool csv = arguments.csv;
      const Outcome o =
          runOn(world, arguments,
                arguments.dimensions.empty() ? RunKind::AddInput : RunKind::AddArguments);
      EXPECT_EQ(o.status, 1);
      if (!csv) {
        EXPECT_EQ(o.out, c.written);
      }
      EXPECT_EQ(o.err, "footinch: cannot write the output: " + c.said + "\n");
    }
  }
}

// A list far longer than one block of output: the failure ends the reading.
TEST(ListRunWriting, AFailedWriteEndsTheReading) {
  std::string many;
  for (int n = 0; n < 20000; ++n) many += "3\n";
  ScriptedWorld world;
  world.in.reads = {{many}, {"", EIO}};
  world.out.writes = {{0, ENOSPC}};
  const Outcome o = runOn(world);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "footinch: cannot write the output: No space left on device\n");
  EXPECT_EQ(world.out.calls, 1);
}

// On a terminal each line's output is written before the next read; elsewhere
// it is written in blocks, at the end for a short list.
TEST(ListRunWriting, ATerminalGetsEachLineAsSoonAsItIsRead) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "file");
    ScriptedWorld world;
    world.terminal = terminal;
    world.in.reads = {{"3\n"}, {"4q\n"}, {"4\n"}};
    std::string both;  // standard output and error as a terminal shows them
    world.out.transcript = world.err.transcript = &both;
    std::vector<std::string> shownAtRead;
    world.in.beforeEachRead = [&] { shownAtRead.push_back(both); };
    const Outcome o = runOn(world);
    EXPECT_EQ(o.status, 1);
    if (terminal) {
      // The refused line's copy comes before what is said of it.
      EXPECT_EQ(shownAtRead,
                (std::vector<std::string>{
                    "", k3, k3 + "4q\nfootinch: line 2: column 2: 'q' is no part of a dimension\n",
                    k3 + "4q\nfootinch: line 2: column 2: 'q' is no part of a dimension\n" +
                        k3Then4.substr(k3.size())}));
    } else {
      EXPECT_EQ(world.out.calls, 1);
    }
  }
}

// ---- arguments ------------------------------------------------------------------

TEST(ListRunArguments, AMinusAloneReadsTheInputThere) {
  ScriptedWorld world;
  world.in.reads = {{"2\n# note\n"}};
  const Outcome o = runOn(world, dimensions({"1", "-", "-", "3"}), RunKind::AddArguments);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "1                   #=     0' 1- 0/16\"       0' 1- 0/16\"\n"
            "2                   #=     0' 2- 0/16\"       0' 3- 0/16\"\n"
            "# note\n"
            "3                   #=     0' 3- 0/16\"       0' 6- 0/16\"\n");
}

TEST(ListRunArguments, ARefusedArgumentThatNamesAFileGetsTheWayToAddItUp) {
  ScriptedWorld world;
  world.files = {"cuts.txt", "my cuts.txt"};
  const Outcome o =
      runOn(world, dimensions({"cuts.txt", "my cuts.txt", "3", "nuts.txt"}), RunKind::AddArguments);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "footinch: argument 1: column 1: 'cuts' is no part of a dimension\n"
            "footinch: to add up the lines of the file cuts.txt: footinch < cuts.txt\n"
            "footinch: argument 2: column 1: 'my' is no part of a dimension\n"
            "footinch: to add up the lines of the file my cuts.txt: footinch < 'my cuts.txt'\n"
            "footinch: argument 4: column 1: 'nuts' is no part of a dimension\n");
}

TEST(ListRunArguments, AShellWordReadsBackAsItStands) {
  struct Case {
    std::string text, word;
  };
  const Case cases[] = {
      {"cuts.txt", "cuts.txt"},
      {"../lists/kitchen-2026_v2.txt", "../lists/kitchen-2026_v2.txt"},
      {"my cuts.txt", "'my cuts.txt'"},
      {"it's.txt", "'it'\\''s.txt'"},
      {"$HOME", "'$HOME'"},
      {"~/a", "'~/a'"},
      {"a*", "'a*'"},
      {"", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(shellWord(c.text), c.word) << c.text;
}

// ---- what is shown -------------------------------------------------------------

TEST(ListRunTotals, TheOptionsReachTheAdder) {
  const std::string input = "3\n4\nC\n# none here\nC\n-1/2\n";
  EXPECT_EQ(addUpInput({{input}}, options(false, true)),
            (Outcome{0, "0' 7- 0/16\"\n-   0' 0- 1/ 2\"\n", ""}));
  EXPECT_EQ(addUpInput({{input}}, options(true, true)),
            (Outcome{0,
                     "input,entry_inches,total_inches,entry,total,comment\r\n"
                     "4,4,7,\"0' 4- 0/16\"\"\",\"0' 7- 0/16\"\"\",\r\n"
                     "-1/2,-0.5,-0.5,\"-   0' 0- 1/ 2\"\"\",\"-   0' 0- 1/ 2\"\"\",\r\n",
                     ""}));
}

}  // namespace
}  // namespace footinch
