// The one wait for footinch's start in a pseudo-terminal, for the end-to-end
// tests and the screenshot job alike.
#pragma once

#include "console/screen_layout.h"
#include "e2e/pty_terminal.h"

namespace footinch::e2e {

// How the first screen looks once it is all drawn, on the terminal at hand.
struct StartLook {
  // The Linux console has no alternate screen to tell the start by.
  bool alternateScreen = true;
  // The frame's bottom right corner, the last cell of the first screen
  // ("╝", or its stand-in outside a UTF-8 locale).
  char32_t corner = U'\u255D';
  // A VT100 cannot hide the cursor.
  bool hidesCursor = true;
};

// Waits until the program has taken over the terminal (the alternate screen,
// the cursor hidden) and drawn its first screen down to the corner; nothing
// of the first screen follows that cell. False after `timeout`.
inline bool waitForStart(PtyTerminal& t, Milliseconds timeout, const StartLook& look = {}) {
  return t.waitUntil(
      [&] {
        return (!look.alternateScreen || t.altScreen()) &&
               (!look.hidesCursor || !t.cursorVisible()) && t.rows() >= layout::kPageRows &&
               t.columns() >= layout::kScreenColumns &&
               t.cell(layout::kPageRows, layout::kScreenColumns).codePoint == look.corner;
      },
      timeout);
}

}  // namespace footinch::e2e
