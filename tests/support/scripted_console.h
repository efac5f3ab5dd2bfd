// A console for tests: the screen is a ScreenBuffer, the keyboard a queue of
// keys given in advance. When the queue runs dry the keyboard counts as gone,
// so a key loop under test ends by itself.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/buffered_console.h"

namespace footinch::testing {

class ScriptedConsole : public BufferedConsole {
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
  void endProgram() override { ++endCalls; }

  int availableColumns = 80;
  int availableRows = 43;
  int sizeCalls = 0;
  int endCalls = 0;

 private:
  std::deque<std::string> keys_;
};

}  // namespace footinch::testing
