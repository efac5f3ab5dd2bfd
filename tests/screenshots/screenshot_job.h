// The README's pictures: the real footinch in an 80x43 pseudo-terminal, a
// short job typed at it, and what the terminal shows taken as pictures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"

namespace footinch::screenshots {

struct Shot {
  std::string file;   // "main-screen.svg"
  std::string title;  // the picture's title
  testing::GoldenScreen screen;
};

// The files `takeShots` makes, in its order.
inline const std::vector<std::string> kShotFiles = {"main-screen.svg", "help-page.svg",
                                                    "info-page.svg"};

// Starts `program` in a pseudo-terminal of 80x43 (TERM=xterm-256color,
// LANG=C.UTF-8), types the help page's six examples and a small framing job
// with one length subtracted, and takes the main screen once it has settled,
// then the help page (H) and the information page (S); then quits. Throws
// std::runtime_error, with the screen as it stood, when the program does not
// show what is expected in time.
std::vector<Shot> takeShots(const std::string& program);

// Writes each shot as an SVG picture into `folder`, which must exist.
void writeShots(const std::vector<Shot>& shots, const std::filesystem::path& folder);

}  // namespace footinch::screenshots
