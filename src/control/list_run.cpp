#include "control/list_run.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "control/tape_listing.h"

namespace footinch {
namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kWriteBlock = 1 << 18;

// Waits until `fd` is ready for `events`: a standard stream left non-blocking
// by whoever shares it (a terminal left so, a pipe from a program that set it)
// is waited for, not given up on, and its flags stay as they are.
void waitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Standard output, written in large blocks.
class Output {
 public:
  std::string buffer;

  // Writes the buffer once it is large; false when the output fails.
  bool writeIfFull() { return buffer.size() < kWriteBlock || flush(); }

  bool flush() {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = ::write(kOutput, buffer.data() + done, buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && wouldBlock(errno)) {
        waitUntilReady(kOutput, POLLOUT);
        continue;
      }
      if (n <= 0) {
        std::fprintf(stderr, "footinch: cannot write the output: %s\n",
                     std::strerror(n < 0 ? errno : EIO));
        buffer.clear();
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return true;
  }
};

struct Progress {
  ListAdder adder;
  Output output;
  std::string complaint;
  bool anyBad = false;

  explicit Progress(bool csv) : adder(csv ? ListAdder::Format::Csv : ListAdder::Format::Text) {
    adder.begin(output.buffer);
  }

  void add(std::string_view line, const char* what, long number) {
    if (adder.add(line, output.buffer, complaint)) return;
    anyBad = true;
    std::fprintf(stderr, "footinch: %s %ld: %s\n", what, number, complaint.c_str());
  }
};

}  // namespace

int addUpList(const Arguments& arguments, RunKind kind) {
  Progress progress(arguments.csv);
  if (kind == RunKind::AddArguments) {
    long position = arguments.firstDimension;
    for (const std::string& dimension : arguments.dimensions) {
      progress.add(dimension, "argument", position++);
      if (!progress.output.writeIfFull()) return 1;
    }
    return progress.output.flush() && !progress.anyBad ? 0 : 1;
  }

  std::string carried;  // the start of a line that runs on into the next block
  long lineNumber = 0;
  // A line of the input. A file saved on Windows ends its lines in CR LF, and
  // that CR is part of the line end, not of the dimension; a spreadsheet's
  // "UTF-8 text" may begin with a byte order mark, which is no character of
  // the first line.
  const auto addLine = [&](std::string_view line) {
    if (lineNumber == 0 && line.starts_with(kByteOrderMark))
      line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    progress.add(line, "line", ++lineNumber);
  };

  std::string block(kReadBlock, '\0');
  for (;;) {
    const ssize_t n = ::read(kInput, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && wouldBlock(errno)) {
      waitUntilReady(kInput, POLLIN);
      continue;
    }
    if (n < 0) {
      const int error = errno;
      progress.output.flush();
      std::fprintf(stderr, "footinch: cannot read standard input: %s\n", std::strerror(error));
      return 1;
    }
    if (n == 0) break;
    std::string_view data(block.data(), static_cast<std::size_t>(n));
    for (std::size_t end; (end = data.find('\n')) != data.npos; data.remove_prefix(end + 1)) {
      if (carried.empty()) {
        addLine(data.substr(0, end));
      } else {
        carried.append(data.substr(0, end));
        addLine(carried);
        carried.clear();
      }
      if (!progress.output.writeIfFull()) return 1;
    }
    carried.append(data);
  }
  if (!carried.empty()) addLine(carried);
  return progress.output.flush() && !progress.anyBad ? 0 : 1;
}

}  // namespace footinch
