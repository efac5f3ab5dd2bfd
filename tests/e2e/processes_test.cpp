// The scan of the processes that finds a program's child: real processes, and
// a tree of its own where processes end at every step of the scan.
#include "e2e/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace footinch::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Processes, FindAChildAndItsParentUntilItHasEnded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  EXPECT_EQ(childOf(getpid()), child);
  EXPECT_EQ(parentOf(child), getpid());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(childOf(getpid()), std::nullopt);
  EXPECT_EQ(procFile(child, "stat"), "");
  EXPECT_EQ(parentOf(child), -1);
}

// A listing as /proc gives it, with processes that ended while it was read:
// one before its stat file was opened (the file is gone), one after (the
// file is there and fails to read, as a directory does).
class ProcessesEndingMidScan : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("footinch-processes-" + std::to_string(getpid()));
    fs::remove_all(root_);
    process(1, "1 (init) S 0 1 1");
    process(42, "42 (a (b) c) R 7 42 7");  // the name holds blanks and parentheses
    process(50, "50 (sh) S 1 50 50");
    fs::create_directories(root_ / "17");
    fs::create_directories(root_ / "23" / "stat");
    fs::create_directories(root_ / "self");
  }
  void TearDown() override { fs::remove_all(root_); }

  void process(int pid, const std::string& stat) {
    fs::create_directories(root_ / std::to_string(pid));
    std::ofstream(root_ / std::to_string(pid) / "stat") << stat << "\n";
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST_F(ProcessesEndingMidScan, AreSkipped) {
  EXPECT_EQ(childOf(7, root()), 42);
  EXPECT_EQ(childOf(1, root()), 50);
  EXPECT_EQ(childOf(17, root()), std::nullopt);
  EXPECT_EQ(childOf(23, root()), std::nullopt);
}

TEST_F(ProcessesEndingMidScan, HaveNothingToRead) {
  EXPECT_EQ(procFile(42, "stat", root()), "42 (a (b) c) R 7 42 7\n");
  EXPECT_EQ(parentOf(42, root()), 7);
  for (const pid_t ended : {17, 23, 99}) {
    EXPECT_EQ(procFile(ended, "stat", root()), "") << ended;
    EXPECT_EQ(parentOf(ended, root()), -1) << ended;
  }
}

}  // namespace
}  // namespace footinch::e2e
