#include "console/screen_buffer.h"

#include <algorithm>

namespace footinch {

ScreenBuffer::ScreenBuffer() { clear(); }

void ScreenBuffer::clear() {
  cells_.fill(inCurrentColours(' '));
  row_ = 1;
  column_ = 1;
  ++generation_;
}

void ScreenBuffer::setColour(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
}

void ScreenBuffer::setCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void ScreenBuffer::writeText(std::string_view text) {
  // A text longer than what is left of the row starts on the next row,
  // unless the cursor is already at column 1. Ending exactly in column 80 fits.
  const int left = kColumns + 1 - column_;
  if (static_cast<int>(text.size()) > left && column_ != 1) lineEnd();
  writeField(text);
}

void ScreenBuffer::writeLine(std::string_view text) {
  writeText(text);
  lineEnd();
}

void ScreenBuffer::writeField(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void ScreenBuffer::put(std::uint8_t code) {
  if (column_ > kColumns) lineEnd();
  cells_[index(row_, column_)] = inCurrentColours(code);
  ++column_;
  ++generation_;
}

void ScreenBuffer::lineEnd() {
  column_ = 1;
  if (row_ >= kScrollRows) {
    // From row 42 or 43 the scroll region moves up and the cursor lands on 42.
    scrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void ScreenBuffer::scrollUp() {
  const auto rowBegin = [this](int row) { return cells_.begin() + index(row, 1); };
  std::copy(rowBegin(2), rowBegin(kScrollRows + 1), rowBegin(1));
  std::fill(rowBegin(kScrollRows), rowBegin(kScrollRows + 1), inCurrentColours(' '));
  ++generation_;
}

}  // namespace footinch
