#include "control/list_run.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "control/tape_listing.h"

namespace footinch {
namespace {

constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kWriteBlock = 1 << 18;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A line is cut off once it holds this many bytes more than the longest line
// can: room for a byte order mark before it and the CR of a CR LF after it.
constexpr std::size_t kLineSlack = kByteOrderMark.size() + 1;
// A write that took no byte and gave no error number.
constexpr int kTookNothing = -1;

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

std::string reasonFor(int error) {
  return error == kTookNothing ? "it took none of the bytes" : std::strerror(error);
}

// Writes all of `data`: a short write goes on from where it stopped, EINTR is
// tried again and EAGAIN waited out. Returns the error that ended it, or 0.
int writeAll(ByteSink& sink, std::string_view data) {
  while (!data.empty()) {
    const Transfer done = sink.write(data.data(), data.size());
    if (done.bytes > 0) {
      data.remove_prefix(std::min(done.bytes, data.size()));
    } else if (done.error == EINTR) {
      continue;
    } else if (wouldBlock(done.error)) {
      sink.waitUntilWritable();
    } else {
      return done.error != 0 ? done.error : kTookNothing;
    }
  }
  return 0;
}

// One run of a list: the adder, the output not yet written, and whether a
// line was refused.
class ListRun {
 public:
  ListRun(const Arguments& arguments, ListWorld& world)
      : world_(world),
        adder_(arguments.csv ? ListAdder::Format::Csv : ListAdder::Format::Text,
               arguments.total ? ListAdder::Shows::TapeTotals : ListAdder::Shows::EveryLine),
        lineByLine_(world.outputIsTerminal()) {
    // Room for a full block and the line that fills it, made at the start, so
    // that what is produced is held without asking for more memory.
    output_.reserve(kWriteBlock + 2 * kLongestListLine);
    adder_.begin(output_);
  }

  bool anyRefused() const { return anyRefused_; }

  // Adds one line or argument; false when it is refused.
  bool add(std::string_view line, const char* what, long number) {
    if (adder_.add(line, output_, complaint_)) return true;
    refuse(what, number, complaint_);
    return false;
  }

  void refuse(const char* what, long number, std::string_view why) {
    anyRefused_ = true;
    say(std::string(what).append(" ").append(std::to_string(number)).append(": ").append(why));
  }

  // One line on standard error. On a terminal the output of the lines before
  // comes first, so that the two stay in order.
  void say(std::string_view message) {
    if (lineByLine_) flush();
    std::string line = "footinch: ";
    line.append(message).append("\n");
    writeAll(world_.errors(), line);
  }

  // After each line: a terminal gets it at once, anything else in blocks.
  // False once the output cannot be written.
  bool lineDone() { return (!lineByLine_ && output_.size() < kWriteBlock) || flush(); }

  // The end of the list: with --total, the last tape's total; then all of it written.
  bool finish() {
    adder_.end(output_);
    return flush();
  }

  // Writes what is held; false, having said why, when the output fails.
  bool flush() {
    if (output_.empty()) return true;
    const int error = writeAll(world_.output(), output_);
    output_.clear();
    if (error == 0) return true;
    writeFailed_ = true;
    say("cannot write the output: " + reasonFor(error));
    return false;
  }

  // After an allocation failed: what is held written, and one line said,
  // without asking for memory.
  void outOfMemory() {
    if (!writeFailed_) writeAll(world_.output(), output_);
    output_.clear();
    writeAll(world_.errors(), "footinch: out of memory\n");
  }

  ListWorld& world() { return world_; }

 private:
  ListWorld& world_;
  ListAdder adder_;
  bool lineByLine_;
  std::string output_;
  std::string complaint_;
  bool anyRefused_ = false;
  bool writeFailed_ = false;
};

// The lines of the input, added one by one. `lineNumber` counts the lines
// read. False when the run must end: the input could not be read, or the
// output not written.
bool addInput(ListRun& run, long& lineNumber) {
  ByteSource& input = run.world().input();
  // A line of the input. A file saved on Windows ends its lines in CR LF, and
  // that CR is part of the line end, not of the dimension; a spreadsheet's
  // "UTF-8 text" may begin with a byte order mark, which is no character of
  // the first line.
  const auto addLine = [&](std::string_view line) {
    ++lineNumber;
    if (lineNumber == 1 && line.starts_with(kByteOrderMark))
      line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > kLongestListLine) {
      run.refuse("line", lineNumber, "longer than 65536 bytes, skipped");
    } else {
      run.add(line, "line", lineNumber);
    }
    return run.lineDone();
  };

  std::string carried;    // the start of a line that runs on into the next block
  bool skipping = false;  // in a line found too long: read on to its end
  std::string block(kReadBlock, '\0');
  for (;;) {
    const Transfer got = input.read(block.data(), block.size());
    if (got.bytes == 0 && got.error == EINTR) continue;
    if (got.bytes == 0 && wouldBlock(got.error)) {
      input.waitUntilReadable();
      continue;
    }
    if (got.bytes == 0 && got.error != 0) {
      if (!run.flush()) return false;
      run.say(std::string("cannot read standard input: ") + std::strerror(got.error));
      return false;
    }
    if (got.bytes == 0) break;

    std::string_view data(block.data(), std::min(got.bytes, block.size()));
    while (!data.empty()) {
      const std::size_t end = data.find('\n');
      const std::string_view piece = data.substr(0, end);
      data.remove_prefix(end == data.npos ? data.size() : end + 1);
      if (!skipping && carried.size() + piece.size() > kLongestListLine + kLineSlack) {
        // Said once, as soon as it is known; the rest of the line is dropped.
        run.refuse("line", lineNumber + 1, "longer than 65536 bytes, skipped");
        skipping = true;
        carried.clear();
        carried.shrink_to_fit();
      }
      if (skipping) {
        if (end == std::string_view::npos) continue;
        skipping = false;
        ++lineNumber;
        if (!run.lineDone()) return false;
      } else if (end == std::string_view::npos) {
        carried.append(piece);
      } else if (carried.empty()) {
        if (!addLine(piece)) return false;
      } else {
        carried.append(piece);
        if (!addLine(carried)) return false;
        carried.clear();
      }
    }
  }
  if (skipping) {
    ++lineNumber;
  } else if (!carried.empty()) {
    if (!addLine(carried)) return false;
  }
  return true;
}

// An argument refused that names a file: the way to add up its lines.
void hintAtTheFile(ListRun& run, const std::string& argument) {
  if (!run.world().isFile(argument)) return;
  run.say("to add up the lines of the file " + argument + ": footinch < " + shellWord(argument));
}

int addUp(const Arguments& arguments, RunKind kind, ListRun& run) {
  long lineNumber = 0;
  if (kind == RunKind::AddArguments) {
    long position = arguments.firstDimension;
    for (const std::string& dimension : arguments.dimensions) {
      if (dimension == "-") {
        if (!addInput(run, lineNumber)) return 1;
      } else {
        if (!run.add(dimension, "argument", position)) hintAtTheFile(run, dimension);
        if (!run.lineDone()) return 1;
      }
      ++position;
    }
  } else if (!addInput(run, lineNumber)) {
    return 1;
  }
  return run.finish() && !run.anyRefused() ? 0 : 1;
}

// Waits until `fd` is ready for `events`: a standard stream left non-blocking
// by whoever shares it (a terminal left so, a pipe from a program that set it)
// is waited for, not given up on, and its flags stay as they are.
void waitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  Transfer read(char* buffer, std::size_t size) override {
    const ssize_t n = ::read(fd_, buffer, size);
    return n < 0 ? Transfer{0, errno} : Transfer{static_cast<std::size_t>(n), 0};
  }
  void waitUntilReadable() override { waitUntilReady(fd_, POLLIN); }

 private:
  int fd_;
};

class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  Transfer write(const char* data, std::size_t size) override {
    const ssize_t n = ::write(fd_, data, size);
    return n < 0 ? Transfer{0, errno} : Transfer{static_cast<std::size_t>(n), 0};
  }
  void waitUntilWritable() override { waitUntilReady(fd_, POLLOUT); }

 private:
  int fd_;
};

class StandardStreams final : public ListWorld {
 public:
  ByteSource& input() override { return input_; }
  ByteSink& output() override { return output_; }
  ByteSink& errors() override { return errors_; }
  bool outputIsTerminal() override { return ::isatty(STDOUT_FILENO) == 1; }
  bool isFile(const std::string& name) override {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }

 private:
  DescriptorSource input_{STDIN_FILENO};
  DescriptorSink output_{STDOUT_FILENO};
  DescriptorSink errors_{STDERR_FILENO};
};

}  // namespace

int addUpList(const Arguments& arguments, RunKind kind, ListWorld& world) {
  ListRun run(arguments, world);
  try {
    return addUp(arguments, kind, run);
  } catch (const std::bad_alloc&) {
    run.outOfMemory();
    return 1;
  }
}

int addUpList(const Arguments& arguments, RunKind kind) {
  StandardStreams streams;
  return addUpList(arguments, kind, streams);
}

std::string shellWord(const std::string& text) {
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
  };
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return text;
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'')
      word += "'\\''";
    else
      word += c;
  }
  return word + "'";
}

}  // namespace footinch
