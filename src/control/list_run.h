// Adding up a list without a terminal: the dimensions given as arguments, or
// the lines of standard input, added up and the tape written to standard
// output in large blocks, or line by line to a terminal.
//
// The streams are small interfaces, so that tests feed the run a list split
// at any byte, reads that must wait or fail, and writes that take part of
// what they are given, nothing, or fail.
#pragma once

#include <cstddef>
#include <string>

#include "control/command_line.h"

namespace footinch {

// What one read or write did: `bytes` moved, or `error` (an errno value:
// EINTR, EAGAIN, EIO, ENOSPC...) when it moved nothing and failed.
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};

// The list's input: standard input, or a test's script.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most `size` bytes; 0 bytes and no error at the end of the input.
  virtual Transfer read(char* buffer, std::size_t size) = 0;
  // After EAGAIN: waits until a read has something to give.
  virtual void waitUntilReadable() = 0;
};

// Standard output or standard error, or a test's recorder.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes at most `size` bytes; may take fewer.
  virtual Transfer write(const char* data, std::size_t size) = 0;
  // After EAGAIN: waits until a write can take something.
  virtual void waitUntilWritable() = 0;
};

// What the list is read from and written to, and what decides how.
class ListWorld {
 public:
  virtual ~ListWorld() = default;
  virtual ByteSource& input() = 0;
  virtual ByteSink& output() = 0;
  virtual ByteSink& errors() = 0;
  // A terminal on standard output is written each line as soon as its input
  // line is read, not in large blocks.
  virtual bool outputIsTerminal() = 0;
  // Whether `name` names a file there is (for the hint after a refused argument).
  virtual bool isFile(const std::string& name) = 0;
};

// A line of the input longer than this many bytes, without its line end, is
// refused and skipped, so that memory stays bounded whatever comes.
inline constexpr std::size_t kLongestListLine = 64 * 1024;

// Runs the list and returns the exit status: 0, or 1 when a line was bad, the
// input could not be read or the output could not be written. An argument
// "-" alone stands for the lines of the input, as for cat.
int addUpList(const Arguments& arguments, RunKind kind, ListWorld& world);

// The same on the process's own standard streams.
int addUpList(const Arguments& arguments, RunKind kind);

// `text` as a word a POSIX shell reads back as it stands: as it is when it
// holds only characters no shell treats specially, else in single quotes.
std::string shellWord(const std::string& text);

}  // namespace footinch
