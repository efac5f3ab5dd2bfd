// The reference for start-up time: a minimal C++ ncursesw program, built like
// footinch (the C++ runtime as a shared library, the same hardening), that
// starts, draws one 80x43 screen of coloured box glyphs and ends on a key. The
// benchmark builds it and times it exactly as it times footinch.
#include <curses.h>

#include <clocale>
#include <vector>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, 19, 37);  // blue on cyan
  cchar_t corner, line;
  const wchar_t cornerText[] = {L'\u255D', 0};
  const wchar_t lineText[] = {L'\u2550', 0};
  setcchar(&corner, cornerText, 0, 1, nullptr);
  setcchar(&line, lineText, 0, 1, nullptr);
  // A row of cells from the C++ runtime's allocator, so that this program
  // needs libstdc++ at start as footinch does.
  std::vector<cchar_t> row(80, line);
  for (int y = 0; y < 42; ++y) mvadd_wchnstr(y, 0, row.data(), static_cast<int>(row.size()));
  mvadd_wch(41, 79, &corner);
  refresh();
  getch();
  endwin();
  return 0;
}
