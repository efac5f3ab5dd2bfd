// A console that draws into a ScreenBuffer. The six drawing calls are the
// same for every console: the terminal console shows the buffer on the
// terminal, the tests' console lets them read it.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace footinch {

class BufferedConsole : public Console {
 public:
  void clearConsole() override { screen.clear(); }
  void setColour(int foreground, int background) override {
    screen.setColour(foreground, background);
  }
  void setCursor(int row, int column) override { screen.setCursor(row, column); }
  void writeText(std::string_view text) override { screen.writeText(text); }
  void writeLine(std::string_view text) override { screen.writeLine(text); }
  void writeField(std::string_view text) override { screen.writeField(text); }

  // Everything drawn so far.
  ScreenBuffer screen;
};

}  // namespace footinch
