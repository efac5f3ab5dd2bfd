// Text pasted into the terminal, which a terminal with bracketed paste marks
// as such (ESC [ 200 ~ before it, ESC [ 201 ~ after it): no keys, but the
// bytes as they came, line ends and all.
#pragma once

#include <string>

namespace footinch {

struct Paste {
  std::string text;
  friend bool operator==(const Paste&, const Paste&) = default;
};

}  // namespace footinch
