#include "console/screen_buffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace footinch {

ScreenBuffer::ScreenBuffer() { clear(); }

void ScreenBuffer::clear() {
  fill(0, kCells, ' ');
  row_ = 1;
  column_ = 1;
  showWhole_ = true;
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
  if (static_cast<long long>(text.size()) > left && column_ != 1) lineEnd();
  writeField(text);
}

void ScreenBuffer::writeLine(std::string_view text) {
  writeText(text);
  lineEnd();
}

// Character by character, the text fills the rest of the cursor's row (none
// of it when the cursor stands after column 80), then whole rows, each after
// a line end; from row 42 (or 43) on, every line end scrolls. A row scrolled
// off the top takes its text with it, so only the text that stays on the
// screen is placed: after the scrolling, all of it at once, each row's run
// where the scrolls that followed it have moved it. A long line costs what
// it leaves on the screen, not what it passed through.
void ScreenBuffer::writeField(std::string_view text) {
  if (text.empty()) return;
  using Count = long long;
  const Count length = static_cast<Count>(text.size());
  const Count first = std::min<Count>(length, kColumns + 1 - column_);
  const Count lineEnds = (length - first + kColumns - 1) / kColumns;
  const int startRow = row_;
  // The cursor's row after `ends` line ends, and how many of them scrolled.
  const auto rowAfter = [startRow](Count ends) -> int {
    if (startRow == kRows) return ends == 0 ? kRows : kScrollRows;
    return static_cast<int>(std::min<Count>(startRow + ends, kScrollRows));
  };
  const auto scrollsAfter = [startRow](Count ends) -> Count {
    if (startRow == kRows) return ends;
    return std::max<Count>(0, ends - (kScrollRows - startRow));
  };
  const Count scrolls = scrollsAfter(lineEnds);
  scrollUp(scrolls);
  // Of the runs after the first, only the last 42 can be left on the screen.
  const Count firstKept = std::max<Count>(1, lineEnds - kScrollRows + 1);
  for (Count run = 0; run <= lineEnds; run = run == 0 ? firstKept : run + 1) {
    const int rowWritten = rowAfter(run);
    // Row 43 never scrolls; a row of the scroll region moves up once for
    // every scroll after its run was written.
    const Count rowNow = rowWritten == kRows ? kRows : rowWritten - (scrolls - scrollsAfter(run));
    if (rowNow < 1) continue;
    const Count offset = run == 0 ? 0 : first + (run - 1) * kColumns;
    const Count count = run == 0 ? first : std::min<Count>(kColumns, length - offset);
    place(static_cast<int>(rowNow), run == 0 ? column_ : 1,
          text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
  }
  const Count lastCount = lineEnds == 0 ? first : length - first - (lineEnds - 1) * kColumns;
  column_ = static_cast<int>((lineEnds == 0 ? column_ : 1) + lastCount);
  row_ = rowAfter(lineEnds);
}

void ScreenBuffer::place(int row, int column, std::string_view text) {
  if (text.empty()) return;
  const std::size_t at = index(row, column);
  std::array<std::uint8_t, kColumns> foregrounds, backgrounds;
  foregrounds.fill(static_cast<std::uint8_t>(foreground_));
  backgrounds.fill(static_cast<std::uint8_t>(background_));
  // The same text in the same colours again, as a line rewritten whole for
  // each key mostly is, leaves the row as it was.
  if (std::memcmp(&now_.codes[at], text.data(), text.size()) == 0 &&
      std::memcmp(&now_.foregrounds[at], foregrounds.data(), text.size()) == 0 &&
      std::memcmp(&now_.backgrounds[at], backgrounds.data(), text.size()) == 0)
    return;
  std::memcpy(&now_.codes[at], text.data(), text.size());
  std::memcpy(&now_.foregrounds[at], foregrounds.data(), text.size());
  std::memcpy(&now_.backgrounds[at], backgrounds.data(), text.size());
  changedRows_[static_cast<std::size_t>(row - 1)] = true;
}

void ScreenBuffer::fill(std::size_t at, std::size_t count, std::uint8_t code) {
  const auto from = static_cast<std::ptrdiff_t>(at);
  std::fill_n(now_.codes.begin() + from, count, code);
  std::fill_n(now_.foregrounds.begin() + from, count, static_cast<std::uint8_t>(foreground_));
  std::fill_n(now_.backgrounds.begin() + from, count, static_cast<std::uint8_t>(background_));
}

void ScreenBuffer::lineEnd() {
  column_ = 1;
  if (row_ >= kScrollRows) {
    // From row 42 or 43 the scroll region moves up and the cursor lands on 42.
    scrollUp(1);
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void ScreenBuffer::scrollUp(long long rows) {
  if (rows <= 0) return;
  const int moved = static_cast<int>(std::min<long long>(rows, kScrollRows));
  const auto from = static_cast<std::ptrdiff_t>(index(1 + moved, 1));
  const auto end = static_cast<std::ptrdiff_t>(index(kScrollRows + 1, 1));
  for (Layer* layer : now_.all())
    std::copy(layer->begin() + from, layer->begin() + end, layer->begin());
  const std::size_t blank = index(kScrollRows + 1 - moved, 1);
  fill(blank, static_cast<std::size_t>(end) - blank, ' ');
  std::fill(changedRows_.begin(), changedRows_.begin() + kScrollRows, true);
}

std::pair<int, int> ScreenBuffer::differingColumns(int row) const {
  int first = kColumns + 1;
  int last = 0;
  const auto begin = static_cast<std::ptrdiff_t>(index(row, 1));
  for (std::size_t n = 0; n < 3; ++n) {
    const auto now = now_.all()[n]->begin() + begin;
    const auto shown = shown_.all()[n]->begin() + begin;
    const auto firstDiffering = std::mismatch(now, now + kColumns, shown).first;
    if (firstDiffering == now + kColumns) continue;
    const auto lastDiffering =
        std::mismatch(std::make_reverse_iterator(now + kColumns), std::make_reverse_iterator(now),
                      std::make_reverse_iterator(shown + kColumns))
            .first.base();
    first = std::min(first, static_cast<int>(firstDiffering - now) + 1);
    last = std::max(last, static_cast<int>(lastDiffering - now));
  }
  if (last == 0) return {0, 0};
  return {first, last};
}

std::vector<CellRun> ScreenBuffer::changes() const {
  std::vector<CellRun> runs;
  for (int row = 1; row <= kRows; ++row) {
    if (showWhole_) {
      runs.push_back({row, 1, kColumns});
    } else if (changedRows_[static_cast<std::size_t>(row - 1)]) {
      const auto [first, last] = differingColumns(row);
      if (last != 0) runs.push_back({row, first, last});
    }
  }
  return runs;
}

void ScreenBuffer::markShown() {
  for (int row = 1; row <= kRows; ++row) {
    if (!showWhole_ && !changedRows_[static_cast<std::size_t>(row - 1)]) continue;
    const auto begin = static_cast<std::ptrdiff_t>(index(row, 1));
    for (std::size_t n = 0; n < 3; ++n) {
      const auto now = now_.all()[n]->begin() + begin;
      std::copy(now, now + kColumns, shown_.all()[n]->begin() + begin);
    }
  }
  changedRows_.fill(false);
  showWhole_ = false;
}

}  // namespace footinch
