// The tape record: what its file holds after each write that fails as a
// nearly full or broken disk makes it fail, what it says of the losses, and
// the opening of a real file: what is refused, the lock, a file deleted or
// replaced while it is written, a session carried on.
#include "control/tape_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/tape_listing.h"
#include "support/scratch_dir.h"

namespace footinch {
namespace {

// A file in memory whose writes do what each step of `script` says, then
// take every byte.
struct Write {
  long takes;     // bytes written, at most what is asked; -1: none, with `error`
  int error = 0;  // for -1
};

using Script = std::deque<Write>;

class ScriptedFile : public RecordFile {
 public:
  ScriptedFile(std::string& bytes, std::deque<Write> script) : bytes_(bytes), script_(script) {}
  long append(std::string_view bytes, int& error) override {
    if (script_.empty()) {
      bytes_ += bytes;
      return static_cast<long>(bytes.size());
    }
    const Write step = script_.front();
    script_.pop_front();
    if (step.takes < 0) {
      error = step.error;
      return -1;
    }
    const auto n = std::min(bytes.size(), static_cast<std::size_t>(step.takes));
    bytes_ += bytes.substr(0, n);
    return static_cast<long>(n);
  }
  long long size(int&) override { return static_cast<long long>(bytes_.size()); }
  int cutTo(long long size) override {
    if (cutFails) return EIO;
    bytes_.resize(static_cast<std::size_t>(size));
    return 0;
  }
  RecordFate fate() override { return RecordFate::Kept; }
  bool cutFails = false;

 private:
  std::string& bytes_;
  std::deque<Write> script_;
};

class FixedClock : public Clock {
 public:
  std::tm localTime() const override {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 9;
    t.tm_min = 30;
    return t;
  }
};

const FixedClock kClock;
const std::string kHeader = sessionHeader(kClock.localTime());

std::string line(std::string_view written, double entry, double total) {
  std::string text;
  appendTapeText(text, written, entry, total, {});
  return text;
}

// A record on a scripted file that held `before`.
struct Recorded {
  explicit Recorded(std::deque<Write> script, std::string before = {},
                    TapeRecord::Start start = {}) {
    bytes = std::move(before);
    auto file = std::make_unique<ScriptedFile>(bytes, std::move(script));
    scripted = file.get();
    record = std::make_unique<TapeRecord>(std::move(file), kClock, "tape.txt", start);
  }
  std::string bytes;
  ScriptedFile* scripted = nullptr;
  std::unique_ptr<TapeRecord> record;
};

// ---------------------------------------------------------------------------
// Writes that fail

struct Fault {
  const char* name;
  std::deque<Write> second;  // what the second entry's writes do
  bool recorded;             // the second entry is in the file, whole
  const char* reason;        // in the report, when it is not
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class RecordUnderFaults : public ::testing::TestWithParam<Fault> {};

// Three entries, the second meeting the fault: the file holds whole lines
// only, the third right after the first when the second is lost, and the
// report counts the entry lost, with the reason.
TEST_P(RecordUnderFaults, LeavesOnlyWholeLinesAndCountsWhatIsLost) {
  const Fault& fault = GetParam();
  std::deque<Write> script = {{1000}, {1000}};  // the header and the first entry
  script.insert(script.end(), fault.second.begin(), fault.second.end());
  Recorded r(script);
  r.record->startSession();
  r.record->entryConfirmed("3", 3);
  r.record->entryConfirmed("1234567'", 14814804);
  r.record->entryConfirmed("-1/2", -0.5);

  const std::string expected =
      kHeader + line("3", 3, 3) + (fault.recorded ? line("1234567'", 14814804, 14814807) : "") +
      line("-1/2", -0.5, 14814806.5);  // the machine's own total, the lost entry in it
  EXPECT_EQ(r.bytes, expected);
  if (fault.recorded) {
    EXPECT_EQ(r.record->shortfallReport(), "");
  } else {
    const std::string report = std::string(
                                   "footinch: the tape tape.txt is incomplete: 1 entry was "
                                   "not recorded (") +
                               fault.reason + ")\n";
    EXPECT_EQ(r.record->shortfallReport(), report);
    EXPECT_EQ(r.record->reportAtTheEnd(), report);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordUnderFaults,
    ::testing::Values(
        Fault{"interrupted, then written", {{-1, EINTR}}, true, ""},
        Fault{"short, then the rest", {{6}}, true, ""},
        Fault{"short, then the disk full", {{6}, {-1, ENOSPC}}, false, "No space left on device"},
        Fault{"short, then no byte taken", {{6}, {0}}, false, "a write took no bytes"},
        Fault{"no byte taken", {{0}}, false, "a write took no bytes"},
        Fault{"the disk full", {{-1, ENOSPC}}, false, "No space left on device"},
        Fault{"an I/O error", {{-1, EIO}}, false, "Input/output error"},
        Fault{"interrupted, short, interrupted, then EIO",
              {{-1, EINTR}, {10}, {-1, EINTR}, {-1, EIO}},
              false,
              "Input/output error"}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(TapeRecord, CountsEveryEntryLostAndSaysSoEachTime) {
  Recorded r(Script{{1000}, {-1, ENOSPC}, {-1, ENOSPC}, {-1, ENOSPC}});
  r.record->startSession();
  // What a signal's way out would say after each of them.
  std::vector<std::string> told;
  for (const char* written : {"3", "4", "5"}) {
    r.record->entryConfirmed(written, 1);
    told.push_back(r.record->reportAtTheEnd());
  }
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0],
            "footinch: the tape tape.txt is incomplete: 1 entry was not recorded (No space left "
            "on device)\n");
  EXPECT_EQ(told[2],
            "footinch: the tape tape.txt is incomplete: 3 entries were not recorded (No space "
            "left on device)\n");
  EXPECT_EQ(r.bytes, kHeader);
}

TEST(TapeRecord, AHeaderLostIsSaidThoughEveryEntryWasRecorded) {
  Recorded r(Script{{-1, EIO}});
  r.record->startSession();
  r.record->entryConfirmed("3", 3);
  EXPECT_EQ(r.bytes, line("3", 3, 3));
  EXPECT_EQ(r.record->shortfallReport(),
            "footinch: the tape tape.txt is incomplete: every entry was recorded, but not every "
            "comment line (Input/output error)\n");
}

// A torn line that cannot be cut off stays, but the next entry starts on a
// line of its own, and the report says a torn line is left.
TEST(TapeRecord, ATornLineThatCannotBeCutOffIsEndedAndSaid) {
  Recorded r(Script{{1000}, {6}, {-1, ENOSPC}});
  r.scripted->cutFails = true;
  r.record->startSession();
  r.record->entryConfirmed("1234567'", 14814804);
  r.record->entryConfirmed("3", 3);
  EXPECT_EQ(r.bytes, kHeader + "123456\n" + line("3", 3, 14814807));
  EXPECT_NE(r.record->shortfallReport().find("a line cut short"), std::string::npos)
      << r.record->shortfallReport();
}

// ---------------------------------------------------------------------------
// Sessions and restarts

TEST(TapeRecord, StartsEachTapeWithAHeaderAfterACLineWhenItFollowsLines) {
  const struct {
    const char* name;
    std::string before;
    TapeRecord::Start start;
    std::string session;  // what the session's start adds
  } cases[] = {
      {"an empty file", "", {}, kHeader},
      {"a file of lines", "# cuts\n", {true, false}, "C\n" + kHeader},
      {"a last line without its end", "4'", {true, true}, "\nC\n" + kHeader},
  };
  for (const auto& c : cases) {
    Recorded r(Script{}, c.before, c.start);
    r.record->startSession();
    r.record->entryConfirmed("1", 1);
    r.record->tapeRestarted();
    r.record->entryConfirmed("2", 2);
    EXPECT_EQ(r.bytes, c.before + c.session + line("1", 1, 1) + "C\n" + kHeader + line("2", 2, 2))
        << c.name;
  }
}

TEST(TapeRecord, CarriesOnALastSessionWithItsTotalAndNoHeader) {
  const std::string before = kHeader + line("1'", 12, 12);
  Recorded r(Script{}, before, {true, false, true, 12});
  r.record->startSession();
  r.record->entryConfirmed("3", 3);
  EXPECT_EQ(r.bytes, before + line("3", 3, 15));

  // A carried session whose last line has no line end goes on after one.
  Recorded open(Script{}, kHeader + "# note", {true, true, true, 0});
  open.record->startSession();
  open.record->entryConfirmed("3", 3);
  EXPECT_EQ(open.bytes, kHeader + "# note\n" + line("3", 3, 3));
}

// ---------------------------------------------------------------------------
// Opening a real file

using Scratch = testing::ScratchDir;

TEST(OpenTapeRecord, RefusesWhatIsNoRegularFile) {
  Scratch scratch;
  const std::string fifo = scratch.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string terminalName = ptsname(terminal);
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {fifo, "a FIFO"},
      {scratch.path(""), "a directory"},
      {terminalName, "a terminal"},
      {"/dev/zero", "a character device"},
  };
  for (const auto& c : cases) {
    for (const bool resume : {false, true}) {
      const OpenedRecord opened = openTapeRecord(c.path, resume, kClock);
      EXPECT_EQ(opened.record, nullptr);
      EXPECT_EQ(opened.refusal,
                (resume ? "cannot carry on the tape " : "cannot write the tape to ") + c.path +
                    ": it is " + c.kind + ", not a regular file");
    }
  }
  close(terminal);
}

TEST(OpenTapeRecord, TakesDevNullAsNoRecord) {
  const OpenedRecord opened = openTapeRecord("/dev/null", false, kClock);
  EXPECT_EQ(opened.record, nullptr);
  EXPECT_EQ(opened.refusal, "");
  // Nothing there to carry on.
  const OpenedRecord resumed = openTapeRecord("/dev/null", true, kClock);
  EXPECT_NE(resumed.refusal.find("holds no session"), std::string::npos) << resumed.refusal;
}

TEST(OpenTapeRecord, RefusesASecondRecorderUntilTheFirstIsDone) {
  Scratch scratch;
  const std::string path = scratch.path("two.txt");
  OpenedRecord first = openTapeRecord(path, false, kClock);
  ASSERT_NE(first.record, nullptr) << first.refusal;
  for (const bool resume : {false, true}) {
    const OpenedRecord second = openTapeRecord(path, resume, kClock);
    EXPECT_EQ(second.record, nullptr);
    EXPECT_EQ(second.refusal, path + " is being recorded by another footinch");
  }
  first.record.reset();
  EXPECT_NE(openTapeRecord(path, false, kClock).record, nullptr);
}

TEST(OpenTapeRecord, SaysAtTheEndWhenTheFileWasDeletedOrReplaced) {
  const struct {
    const char* name;
    const char* done;  // what happens to the file while it is recorded
    const char* said;  // in the report at the end; empty: nothing
  } cases[] = {
      {"kept", "", ""},
      {"deleted", "rm tape.txt", "was deleted or replaced while footinch ran"},
      {"moved away", "mv tape.txt old.txt", "no longer names the tape footinch recorded"},
      {"replaced", "echo 1 > other.txt && mv other.txt tape.txt",
       "was deleted or replaced while footinch ran"},
      {"moved away and replaced", "mv tape.txt old.txt && echo 1 > tape.txt",
       "no longer names the tape footinch recorded"},
  };
  for (const auto& c : cases) {
    Scratch scratch;
    const std::string path = scratch.path("tape.txt");
    OpenedRecord opened = openTapeRecord(path, false, kClock);
    ASSERT_NE(opened.record, nullptr) << opened.refusal;
    opened.record->startSession();
    const std::string act = "cd '" + scratch.path("") + "' && " + c.done;
    if (*c.done != '\0') {
      ASSERT_EQ(std::system(act.c_str()), 0) << act;
    }
    opened.record->entryConfirmed("3", 3);
    const std::string report = opened.record->reportAtTheEnd();
    if (*c.said == '\0') {
      EXPECT_EQ(report, "") << c.name;
      EXPECT_EQ(Scratch::read(path), kHeader + line("3", 3, 3));
    } else {
      EXPECT_TRUE(report.starts_with("footinch: ")) << report;
      EXPECT_NE(report.find(c.said), std::string::npos) << c.name << ": " << report;
    }
  }
}

TEST(OpenTapeRecord, CarriesOnTheLastSessionOfAFile) {
  Scratch scratch;
  const std::string before =
      kHeader + line("9", 9, 9) + "C\n" + kHeader + line("1'", 12, 12) + line("-3", -3, 9);
  const std::string path = scratch.write("tape.txt", before);
  OpenedRecord opened = openTapeRecord(path, true, kClock);
  ASSERT_NE(opened.record, nullptr) << opened.refusal;
  EXPECT_EQ(opened.resumed, (std::vector<double>{12, -3}));
  opened.record->startSession();
  opened.record->entryConfirmed("1", 1);
  EXPECT_EQ(Scratch::read(path), before + line("1", 1, 10));
  EXPECT_EQ(opened.record->reportAtTheEnd(), "");

  // A file that cannot be carried on is left as it was, and a missing one is not made.
  const std::string list = scratch.write("list.txt", "3\n4\n");
  const OpenedRecord refused = openTapeRecord(list, true, kClock);
  EXPECT_EQ(refused.record, nullptr);
  EXPECT_TRUE(refused.refusal.starts_with("cannot carry on the tape " + list + ": "))
      << refused.refusal;
  EXPECT_EQ(Scratch::read(list), "3\n4\n");
  const std::string missing = scratch.path("missing.txt");
  EXPECT_EQ(openTapeRecord(missing, true, kClock).refusal,
            "cannot carry on the tape " + missing + ": No such file or directory");
  EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace footinch
