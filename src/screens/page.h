// A full screen as data: rows of coloured runs, drawn top-down by one routine.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace footinch {

struct Run {
  std::string text;  // code page 437 codes
  int foreground;
  int background;
};

using PageRow = std::vector<Run>;

// Rows 1 to 42 of a screen; each row's runs fill columns 1 to 80.
struct Page {
  std::vector<PageRow> rows;
};

// Clears the console, then writes rows 1 to 41 each ending with a line end and
// row 42 without one, setting the colours where they change. Nothing is
// written on row 43 and nothing scrolls.
void drawPage(Console& console, const Page& page);

const Page& mainScreen();
const Page& helpPage();
const Page& infoPage();

}  // namespace footinch
