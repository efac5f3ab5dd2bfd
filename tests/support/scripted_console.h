// A console for tests: the screen is a ScreenBuffer, the keyboard a queue of
// keys given in advance. When the queue runs dry the keyboard counts as gone,
// so a key loop under test ends by itself.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace footinch::testing {

class ScriptedConsole : public Console {
 public:
  // Each character of `keys` is one key with that character.
  void type(std::string_view keys) {
    for (char c : keys) keys_.push_back(std::string(1, c));
  }
  // One key without a character, named by `code` (for example 72, the up arrow).
  void typeExtended(char code) { keys_.push_back(std::string{'\0', code}); }
  std::size_t keysLeft() const { return keys_.size(); }

  bool setConsoleSize(int columns, int rows) override {
    ++sizeCalls;
    return columns <= availableColumns && rows <= availableRows;
  }
  void clearConsole() override { screen.clear(); }
  void setColour(int foreground, int background) override {
    screen.setColour(foreground, background);
  }
  void setCursor(int row, int column) override { screen.setCursor(row, column); }
  void writeText(std::string_view text) override { screen.writeText(text); }
  void writeLine(std::string_view text) override { screen.writeLine(text); }
  void writeField(std::string_view text) override { screen.writeField(text); }

  std::optional<char> readKey() override {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key.size() == 1 ? key[0] : '\0';
  }
  std::optional<std::string> pollKey() override {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void waitForInput(int) override {}
  void endProgram(int status) override { endStatus = status; }

  ScreenBuffer screen;
  int availableColumns = 80;
  int availableRows = 43;
  int sizeCalls = 0;
  std::optional<int> endStatus;

 private:
  std::deque<std::string> keys_;
};

}  // namespace footinch::testing
