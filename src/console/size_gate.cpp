#include "console/size_gate.h"

#include <algorithm>
#include <sstream>

namespace footinch {
namespace {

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

void SizeGate::startSizeIfUnknown(TerminalSize size) {
  if (size_ == TerminalSize{}) size_ = start_ = size;
}

std::optional<TerminalSize> SizeGate::sizeToAskFor(TerminalSize wanted) {
  wanted_ = wanted;
  shown_ = fits();
  if (shown_) return std::nullopt;
  return TerminalSize{std::max(size_.columns, wanted.columns), std::max(size_.rows, wanted.rows)};
}

bool SizeGate::holdsScreenAfterWait() {
  shown_ = fits();
  stopped_ = !shown_;
  return shown_;
}

std::string SizeGate::stopReason() const {
  if (!stopped_) return "";
  // The line that says why, then how to get a window that size (tmux's
  // status line takes a row of the outer window), then the screenless way.
  return "footinch: needs a terminal of at least " + figures(wanted_) + "; this one is " +
         figures(size_) + "\n  try xterm -geometry " + figures(wanted_) + ", a taller window, or " +
         std::to_string(wanted_.rows + 1) +
         " rows in tmux;\n  footinch --help shows how to add up a list without a screen\n";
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
