#include "control/tape_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace footinch {

std::unique_ptr<TapeRecord> TapeRecord::open(const std::string& path, std::string& whyNot) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    whyNot = "cannot write the tape to " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto record = std::unique_ptr<TapeRecord>(new TapeRecord(fd, path));
  record->takeInWhatTheFileHolds();
  return record;
}

void TapeRecord::takeInWhatTheFileHolds() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
  followsLines_ = true;
  // A file whose last line has no line end (a list saved so, or a record
  // whose last write stopped short) gets one before the session's lines. When
  // the last byte cannot be read, a blank line may be added: harmless in a
  // list, where a line joined to the session's would not be.
  char last = 0;
  const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  const bool read = reader >= 0 && ::pread(reader, &last, 1, info.st_size - 1) == 1;
  if (reader >= 0) ::close(reader);
  lineOpen_ = !read || last != '\n';
}

// A session appended after lines already in the file starts a new tape, so
// that the file read as a list totals each session from 0, as it was shown.
void TapeRecord::startSession() { startTape(followsLines_); }

TapeRecord::TapeRecord(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

TapeRecord::~TapeRecord() { ::close(fd_); }

void TapeRecord::startTape(bool afterATape) {
  std::string text = afterATape ? "C\n" : "";
  total_ = 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  text += sessionHeader(local);
  if (!append(std::move(text))) ++otherLinesLost_;
}

void TapeRecord::entryConfirmed(std::string_view written, double entry) {
  // The figures the machine computed for the keys, never a re-reading of them.
  total_ += entry;
  std::string text;
  appendTapeText(text, written, entry, total_, {});
  if (!append(std::move(text))) ++entriesLost_;
}

void TapeRecord::tapeRestarted() { startTape(true); }

bool TapeRecord::append(std::string text) {
  // After a write that stopped short, end the broken line first, so that the
  // next entry stands on a line of its own.
  if (lineOpen_) text.insert(text.begin(), '\n');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastError_ = n < 0 ? errno : EIO;
      // Nothing of it written leaves the file as it was.
      if (done > 0) lineOpen_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  lineOpen_ = false;
  return true;
}

std::string TapeRecord::shortfall() const {
  if (entriesLost_ == 0 && otherLinesLost_ == 0) return {};
  std::string what;
  if (entriesLost_ == 1) {
    what = "1 entry was not recorded";
  } else if (entriesLost_ > 1) {
    what = std::to_string(entriesLost_) + " entries were not recorded";
  } else {
    what = "every entry was recorded, but not every comment line";
  }
  return "the tape " + path_ + " is incomplete: " + what + " (" + std::strerror(lastError_) + ")";
}

}  // namespace footinch
