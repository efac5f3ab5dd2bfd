// The keyboard's bytes read from a descriptor (here a pipe): what ends the
// input for good, and what does not.
#include "console/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

namespace footinch {
namespace {

class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(ends_, O_CLOEXEC), 0);
    input_.emplace(ends_[0], KeyDecoder::Settings{});
  }
  void TearDown() override {
    for (const int fd : ends_)
      if (fd >= 0) close(fd);
  }
  void send(const char* bytes) {
    ASSERT_EQ(write(ends_[1], bytes, std::char_traits<char>::length(bytes)),
              static_cast<ssize_t>(std::char_traits<char>::length(bytes)));
  }
  void hangUp() {
    close(ends_[1]);
    ends_[1] = -1;
  }

  int ends_[2] = {-1, -1};
  std::optional<TerminalInput> input_;
};

TEST_F(TerminalInputTest, ReadsTheBytesThereAreAsKeys) {
  send("6'");
  input_->read();
  EXPECT_EQ(input_->next(), Decoded(Key{'6', 0}));
  EXPECT_EQ(input_->next(), Decoded(Key{'\'', 0}));
  EXPECT_EQ(input_->next(), std::nullopt);
  EXPECT_FALSE(input_->closed());
}

// The end of the bytes (a terminal hung up reads so) ends the input for
// good; an Esc read last is the Esc key then, without waiting.
TEST_F(TerminalInputTest, TheEndOfTheBytesEndsTheInputAndAnEscReadLastIsTheKey) {
  send("\x1b");
  input_->read();
  hangUp();
  input_->read();
  EXPECT_TRUE(input_->closed());
  EXPECT_EQ(input_->next(), Decoded(Key{27, 0}));
  EXPECT_EQ(input_->wait(0, ends_[0]).input, false) << "a closed input is never waited for";
}

// Nothing to read on a descriptor left non-blocking is no end.
TEST_F(TerminalInputTest, NothingToReadYetIsNoEnd) {
  ASSERT_EQ(fcntl(ends_[0], F_SETFL, O_NONBLOCK), 0);
  input_->read();
  EXPECT_FALSE(input_->closed());
  send("7");
  input_->read();
  EXPECT_EQ(input_->next(), Decoded(Key{'7', 0}));
}

TEST_F(TerminalInputTest, WaitsForTheInputOrTheOtherDescriptor) {
  int other[2];
  ASSERT_EQ(pipe2(other, O_CLOEXEC), 0);
  EXPECT_EQ(input_->wait(0, other[0]).input, false);
  ASSERT_EQ(write(other[1], "", 1), 1);
  const TerminalInput::Ready signalled = input_->wait(0, other[0]);
  EXPECT_FALSE(signalled.input);
  EXPECT_TRUE(signalled.other);
  send("1");
  EXPECT_TRUE(input_->wait(0, other[0]).input);
  close(other[0]);
  close(other[1]);
}

}  // namespace
}  // namespace footinch
