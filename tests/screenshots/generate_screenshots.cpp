// footinch_screenshots FOLDER: runs footinch in a pseudo-terminal, types a
// short job and writes main-screen.svg, help-page.svg and info-page.svg into
// FOLDER (make screenshots writes them into docs/).
#include <exception>
#include <filesystem>
#include <iostream>

#include "screenshots/screenshot_job.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    footinch::screenshots::writeShots(footinch::screenshots::takeShots(FOOTINCH_PROGRAM), folder);
    for (const auto& file : footinch::screenshots::kShotFiles)
      std::cout << (folder / file).string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
