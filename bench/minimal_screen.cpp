// The reference for start-up time: a minimal ncursesw program that starts,
// draws one 80x43 screen of coloured box glyphs and ends on a key. The
// benchmark builds it and times it exactly as it times footinch.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, 19, 37);  // blue on cyan
  attron(COLOR_PAIR(1));
  cchar_t corner, line;
  const wchar_t cornerText[] = {L'\u255D', 0};
  const wchar_t lineText[] = {L'\u2550', 0};
  setcchar(&corner, cornerText, 0, 1, nullptr);
  setcchar(&line, lineText, 0, 1, nullptr);
  for (int row = 0; row < 42; ++row)
    for (int column = 0; column < 80; ++column) mvadd_wch(row, column, &line);
  mvadd_wch(41, 79, &corner);
  refresh();
  getch();
  endwin();
  return 0;
}
