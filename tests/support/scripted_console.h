// A console for tests: the screen is a ScreenBuffer, the keyboard a queue of
// keys and pastes given in advance. When the queue runs dry the keyboard
// counts as gone, so a key loop under test ends by itself.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/buffered_console.h"

namespace footinch::testing {

class ScriptedConsole : public BufferedConsole {
 public:
  // Each character of `keys` is one key with that character.
  void type(std::string_view keys) {
    for (char c : keys) keys_.emplace_back(std::string(1, c));
  }
  // One key without a character, named by `code` (for example 72, the up arrow).
  void typeExtended(char code) { keys_.emplace_back(std::string{'\0', code}); }
  // Text pasted into the terminal, after the keys typed so far.
  void paste(std::string_view text) { keys_.emplace_back(Paste{std::string(text)}); }
  std::size_t keysLeft() const { return keys_.size(); }

  bool setConsoleSize(int columns, int rows) override {
    ++sizeCalls;
    return columns <= availableColumns && rows <= availableRows;
  }

  std::optional<KeyOrPaste> readKey() override {
    if (keys_.empty()) return std::nullopt;
    Input input = std::move(keys_.front());
    keys_.pop_front();
    if (Paste* paste = std::get_if<Paste>(&input)) return std::move(*paste);
    const std::string& key = std::get<std::string>(input);
    return key.size() == 1 ? key[0] : '\0';
  }
  // A paste counts as no key waiting, and is gone.
  std::optional<std::string> pollKey() override {
    if (keys_.empty()) return std::nullopt;
    Input input = std::move(keys_.front());
    keys_.pop_front();
    if (std::holds_alternative<Paste>(input)) return "";
    return std::get<std::string>(std::move(input));
  }
  void waitForInput(int) override {}
  void endProgram() override { ++endCalls; }

  int availableColumns = 80;
  int availableRows = 43;
  int sizeCalls = 0;
  int endCalls = 0;

 private:
  // A key as pollKey gives it, or a paste.
  using Input = std::variant<std::string, Paste>;
  std::deque<Input> keys_;
};

}  // namespace footinch::testing
