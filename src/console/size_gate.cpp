#include "console/size_gate.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string_view>

namespace footinch {
namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone takes nothing more
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// xterm's window-size request; many terminals ignore it.
std::string sizeRequest(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

std::string figures(TerminalSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// Breaks a text into lines of at most `width` cells at the spaces; a word
// longer than that is cut.
std::vector<std::string> wrap(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    lines.push_back(line);
    line.clear();
  };
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > w) endLine();
    for (; word.size() > w; word.erase(0, w)) {
      if (!line.empty()) endLine();
      lines.push_back(word.substr(0, w));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty() || lines.empty()) endLine();
  return lines;
}

// Every paragraph wrapped to the window's width, as many lines as it has rows.
std::vector<std::string> laidOut(const std::vector<std::string>& paragraphs, TerminalSize window) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs)
    for (std::string& line : wrap(paragraph, window.columns)) lines.push_back(std::move(line));
  if (lines.size() > static_cast<std::size_t>(std::max(window.rows, 0)))
    lines.resize(static_cast<std::size_t>(std::max(window.rows, 0)));
  return lines;
}

}  // namespace

SizeGate::SizeGate(int fd) : fd_(fd), size_(measure()), start_(size_) {}

void SizeGate::assume(TerminalSize size) {
  if (size_ == TerminalSize{}) size_ = start_ = size;
}

SizeGate::~SizeGate() {
  if (asked_) writeAll(fd_, sizeRequest(start_));
  if (stopped_)
    writeAll(STDERR_FILENO, "footinch: needs a terminal of at least " + figures(wanted_) +
                                "; this one is " + figures(size_) + "\n");
}

TerminalSize SizeGate::measure() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {};
}

bool SizeGate::request(TerminalSize wanted) {
  wanted_ = wanted;
  open_ = fits();
  if (open_) return true;
  // Ask for more, never for less: a wide window keeps its width.
  writeAll(fd_, sizeRequest(
                    {std::max(size_.columns, wanted.columns), std::max(size_.rows, wanted.rows)}));
  asked_ = true;
  return false;
}

bool SizeGate::decide() {
  open_ = fits();
  stopped_ = !open_;
  return open_;
}

std::optional<std::vector<std::string>> SizeGate::linesInstead() const {
  if (stopped_) return laidOut(stopReport(), size_);
  if (!fits()) return laidOut(tooSmallNotice(), size_);
  return std::nullopt;
}

std::vector<std::string> SizeGate::tooSmallNotice() const {
  const std::vector<std::string> notice{
      "footinch needs a window of " + std::to_string(wanted_.columns) + " columns and " +
          std::to_string(wanted_.rows) + " rows;",
      "this one has " + std::to_string(size_.columns) + " columns and " +
          std::to_string(size_.rows) + " rows."};
  std::size_t lines = 0;
  for (const std::string& paragraph : notice) lines += wrap(paragraph, size_.columns).size();
  // A tiny window gets the short form, so that both sizes still show.
  if (lines > static_cast<std::size_t>(size_.rows))
    return {"needs " + figures(wanted_), "has " + figures(size_)};
  return notice;
}

std::vector<std::string> SizeGate::stopReport() const {
  return {"Illegal function call", "Hit any key to return to system", "",
          "The terminal needs at least " + std::to_string(wanted_.columns) + " columns and " +
              std::to_string(wanted_.rows) + " rows; it has " + std::to_string(size_.columns) +
              " columns and " + std::to_string(size_.rows) + " rows now."};
}

}  // namespace footinch
