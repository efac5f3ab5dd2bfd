// The reference beside footinch: a minimal C++ ncursesw program, built like
// footinch (the C++ runtime as a shared library, the same hardening), that
// starts, draws one 80x43 screen of coloured box glyphs and then echoes keys
// as footinch's input field does: a digit is added to a line, Backspace takes
// the last one away, and each key repaints 22 cells on row 10 from column 12
// with the line written over them. q ends it. The benchmark runs it exactly
// as it runs footinch.
#include <curses.h>

#include <clocale>
#include <string>
#include <vector>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, 19, 37);   // blue on cyan
  init_pair(2, 231, 19);  // white on blue, as the field's typed text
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
  std::string typed;
  for (int key; (key = getch()) != 'q' && key != ERR;) {
    if (key >= '0' && key <= '9')
      typed += static_cast<char>(key);
    else if ((key == 127 || key == 8) && !typed.empty())
      typed.pop_back();
    attrset(COLOR_PAIR(2));
    mvaddstr(9, 11, "                      ");
    mvaddstr(9, 11, typed.c_str());
    refresh();
  }
  endwin();
  return 0;
}
