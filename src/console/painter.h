// What the terminal shows, through ncursesw: the screen's cells in the
// colours, glyphs and styles this terminal can show, or lines of plain text
// in their place. ncurses is handed only the cells that changed since they
// were shown; it compares them with what the terminal has and sends only the
// difference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "console/terminal_size.h"

struct screen;  // ncurses' SCREEN

namespace footinch {

class Painter {
 public:
  // The largest window ncurses is given: footinch draws 80x43 at the top
  // left, and ncurses keeps several copies of every cell (and counts rows and
  // columns in 16 bits). Cells beyond this are never drawn.
  static constexpr TerminalSize kLargest{1000, 1000};

  // Starts ncurses for the terminal `term` on standard input and output, in
  // a window of `window` (as large as kLargest at most; {} when the terminal
  // cannot tell): the alternate screen, the cursor hidden, the colours
  // chosen. ncurses changes the line settings itself as it starts (no echo,
  // no line editing, no CR for a line feed); the raw mode footinch runs in is
  // set by its owner of the terminal. Throws std::runtime_error when it
  // cannot start.
  Painter(const char* term, TerminalSize window);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // ncurses ended: a terminal without an alternate screen blanked for the
  // shell that follows, with the cursor at the top left; the cursor shown
  // again. After leave() and no resume (a job that ends stopped or in the
  // background), only ncurses' memory is freed: the terminal may be another
  // program's by then. Nothing else is called afterwards.
  void end();

  // The line settings in force now are the ones ncurses puts back whenever
  // it takes the terminal again after leave() (its "program mode").
  void resumeInTheseModes();

  // The locale's characters are UTF-8: the glyphs are sent as themselves.
  bool utf8() const { return utf8_; }

  // The size ncurses takes the window to have.
  TerminalSize size() const;
  // The window has a new size: after a resize a terminal's cells may hold
  // anything, so everything is drawn again. Throws std::runtime_error when
  // ncurses cannot take the size.
  void resize(TerminalSize window);
  // The next show draws everything again, on a terminal cleared first, as
  // if nothing were shown (whatever else wrote to it is gone then).
  void repaint();

  // For a stop: the screen left and the cursor shown, as at the end, and
  // the line settings ncurses found at start put back.
  void leave();
  // Left, and not taken again since.
  bool left() const;
  // After the stop, in a window of `window`: the screen taken again and
  // everything drawn again.
  void resume(TerminalSize window);

  // Shows the screen at the window's top left: the cells it has changed
  // since they were shown (all of them after a repaint, a resize, a stop or
  // lines shown instead), which it then counts as shown.
  void showScreen(ScreenBuffer& screen);
  // Shows lines of text from the top left instead, if they differ from those shown.
  void showLines(const std::vector<std::string>& lines);

 private:
  enum class ColourDepth { Direct, Indexed256, Ansi16, Ansi8, None };

  void chooseColours();
  int pairOf(int foreground, int background) const;
  // The pair of a blank in background `colour`, any of the 16.
  static int blankPairOf(int colour);
  // How a glyph in these colours is drawn: its pair and attributes, and on
  // some terminals another glyph.
  struct Style;
  Style styleOf(const Cell& cell) const;
  wchar_t glyph(std::uint8_t code) const;
  void blank();

  ::screen* screen_ = nullptr;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::None;
  // A full block is drawn as a blank in its colour as the background.
  bool blocksAsBackground_ = false;

  // Whether the next show hands ncurses every cell of the screen: nothing of
  // it is on the terminal as the screen last had it.
  bool showWhole_ = true;
  std::optional<std::vector<std::string>> shownLines_;
};

}  // namespace footinch
