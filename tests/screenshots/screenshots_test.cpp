// The README's pictures in docs/ against what footinch shows now: the job is
// typed again, the pictures written into a temporary folder and compared with
// the committed ones, cell by cell, then byte by byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "console/screen_layout.h"
#include "dimension/tape.h"
#include "screenshots/screenshot_job.h"
#include "screenshots/svg_screen.h"
#include "support/text.h"

namespace footinch::screenshots {
namespace {

namespace fs = std::filesystem;

// Gives nullopt for a file that cannot be opened, so that a missing picture is told apart from an
// empty one. Binary mode keeps the bytes as they are on disk, which the byte comparison of the
// pictures needs.
std::optional<std::string> contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture runs the program once for a whole suite and lets the tests share the result.
// GoogleTest treats the TEST_P tests ("Pictures/Screenshots") and the TEST_F test ("Screenshots")
// as two suites, so set-up and tear-down run once for each of them.
class Screenshots : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "footinch-shots-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` is the new
    // folder's real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      // The reason is kept instead of thrown. Each test must assert that failure_ is null before
      // it follows shots_ or folder_, which may still be null.
      failure_ = new std::string("no temporary folder at " + pattern);
      return;
    }
    folder_ = new fs::path(pattern);
    try {
      shots_ = new std::vector<Shot>(takeShots(FOOTINCH_PROGRAM));
      writeShots(*shots_, *folder_);
    } catch (const std::exception& e) {
      // folder_ is already set here, so the tear-down removes the folder even when the job failed
      // halfway.
      failure_ = new std::string(e.what());
    }
  }

  static void TearDownTestSuite() {
    if (folder_) fs::remove_all(*folder_);
    delete folder_;
    delete shots_;
    delete failure_;
    // Back to null for the next suite that uses this fixture: a failure_ left over would fail its
    // tests.
    folder_ = nullptr;
    shots_ = nullptr;
    failure_ = nullptr;
  }

  // The pointer leads into *shots_ and holds until the tear-down; null when no shot has that name.
  static const Shot* shot(const std::string& file) {
    for (const Shot& s : *shots_)
      if (s.file == file) return &s;
    return nullptr;
  }

  static inline fs::path* folder_ = nullptr;
  static inline std::vector<Shot>* shots_ = nullptr;
  static inline std::string* failure_ = nullptr;
};

TEST_P(Screenshots, InDocsShowWhatTheProgramShows) {
  // The message after << is evaluated only when the assertion fails, so failure_ is not null where
  // it is followed.
  ASSERT_EQ(failure_, nullptr) << "the pictures could not be taken: " << *failure_;
  const std::string file = GetParam();
  const std::string name = "docs/" + file;
  const std::optional<std::string> committed = contentsOf(fs::path(FOOTINCH_DOCS) / file);
  ASSERT_TRUE(committed) << name << " is missing: run `make screenshots`";
  const std::optional<std::string> fresh = contentsOf(*folder_ / file);
  ASSERT_TRUE(fresh) << "the picture just taken, " << file << ", is missing";

  const testing::GoldenScreen shown = screenFromSvg(*committed, name);
  const testing::GoldenScreen now = screenFromSvg(*fresh, file);
  // Compared before the cells, so that the lambda below is asked only about screens of equal
  // height.
  ASSERT_EQ(shown.rows(), now.rows()) << name << " has " << shown.rows() << " rows, the terminal "
                                      << now.rows() << ": run `make screenshots`";
  const std::string report =
      testing::compareScreen(shown, [&now](int row, int column) { return now.cell(row, column); });
  if (!report.empty())
    FAIL() << name << " no longer shows what footinch shows; run `make screenshots` and look at "
           << "the new picture. Expected is the committed picture, actual the screen now:\n"
           << report;
  // A plain truth check, because EXPECT_EQ would print both whole pictures when they differ.
  EXPECT_TRUE(*committed == *fresh)
      << name << " shows the right cells but is not the picture the generator writes now: run "
      << "`make screenshots`";
}

INSTANTIATE_TEST_SUITE_P(Pictures, Screenshots, ::testing::ValuesIn(kShotFiles),
                         [](const auto& info) {
                           return testing::identifier(info.param.substr(0, info.param.find('.')));
                         });

// What the README says of its first picture: a tape of entries, one of them
// subtracted and shown in red, and a length being typed.
TEST_F(Screenshots, TheMainScreenShowsATapeWithARedLine) {
  ASSERT_EQ(failure_, nullptr) << "the pictures could not be taken: " << *failure_;
  const Shot* main = shot("main-screen.svg");
  ASSERT_NE(main, nullptr);
  const testing::GoldenScreen& screen = main->screen;
  int lines = 0;
  int redLines = 0;
  // A slot counts once, however many of its cells are written. Blanks are left out of the colour
  // test, since a space shows nothing of its foreground.
  for (int slot = 1; slot <= Tape::kLastShownSlot; ++slot) {
    const int row = layout::tapeRow(slot);
    bool written = false;
    bool red = false;
    for (int column = layout::kTapeColumn; column < layout::kTapeColumn + layout::kTapeLineWidth;
         ++column) {
      const testing::GoldenCell& cell = screen.cell(row, column);
      written = written || cell.glyph != U' ';
      red = red || (cell.glyph != U' ' && cell.foreground == 4 && cell.background == 7);
    }
    lines += written;
    redLines += red;
  }
  EXPECT_GE(lines, 10);
  EXPECT_GE(redLines, 1);
  // The display window: the next length, white on blue.
  const testing::GoldenCell first = screen.cell(layout::kFieldRow, layout::kFieldColumn);
  EXPECT_NE(first.glyph, U' ');
  EXPECT_EQ(first.foreground, 15);
  EXPECT_EQ(first.background, 1);
}

}  // namespace
}  // namespace footinch::screenshots
