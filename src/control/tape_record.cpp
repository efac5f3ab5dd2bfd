#include "control/tape_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/tape_listing.h"
#include "control/tape_resume.h"

namespace footinch {
namespace {

class SystemClock : public Clock {
 public:
  std::tm localTime() const override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }
};

// The record's file on disk, its descriptor open for appending and locked.
class FileOnDisk : public RecordFile {
 public:
  FileOnDisk(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Closing the descriptor lets the lock go.
  ~FileOnDisk() override { ::close(fd_); }
  FileOnDisk(const FileOnDisk&) = delete;
  FileOnDisk& operator=(const FileOnDisk&) = delete;

  int fd() const { return fd_; }

  long append(std::string_view bytes, int& error) override {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) error = errno;
    return static_cast<long>(n);
  }
  long long size(int& error) override {
    struct stat info {};
    if (::fstat(fd_, &info) == 0) return static_cast<long long>(info.st_size);
    error = errno;
    return -1;
  }
  int cutTo(long long size) override {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
  }
  RecordFate fate() override {
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) != 0) return RecordFate::Kept;  // nothing known: nothing to say
    if (held.st_nlink == 0) return RecordFate::Deleted;
    if (::stat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino)
      return RecordFate::Moved;
    return RecordFate::Kept;
  }

 private:
  int fd_;
  std::string path_;
};

bool isDevNull(const struct stat& info) {
  struct stat null {};
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         null.st_rdev == info.st_rdev;
}

// Why a file that is no regular file cannot hold a tape.
std::string noRegularFile(const struct stat& info, int fd) {
  const char* kind = "no regular file";
  if (S_ISFIFO(info.st_mode)) kind = "a FIFO";
  if (S_ISDIR(info.st_mode)) kind = "a directory";
  if (S_ISCHR(info.st_mode))
    kind = fd >= 0 && ::isatty(fd) == 1 ? "a terminal" : "a character device";
  if (S_ISBLK(info.st_mode)) kind = "a block device";
  if (S_ISSOCK(info.st_mode)) kind = "a socket";
  return std::string("it is ") + kind + ", not a regular file";
}

// The whole file, read from its start; false with errno's value in `error`.
bool readWhole(int fd, std::string& text, int& error) {
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::pread(fd, block, sizeof block, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    text.append(block, static_cast<std::size_t>(n));
  }
}

// Whether the file's last byte, at `size` - 1, is no line end. When it cannot
// be read, a blank line may be added before the session's: harmless in a
// list, where a line joined to the session's would not be.
bool endsInsideALine(const std::string& path, long long size) {
  char last = 0;
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const bool read = reader >= 0 && ::pread(reader, &last, 1, static_cast<off_t>(size - 1)) == 1;
  if (reader >= 0) ::close(reader);
  return !read || last != '\n';
}

}  // namespace

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

OpenedRecord openTapeRecord(const std::string& path, bool resume, const Clock& clock) {
  OpenedRecord opened;
  const std::string cannot =
      (resume ? "cannot carry on the tape " : "cannot write the tape to ") + path + ": ";
  // Without blocking: a FIFO without a reader must not hang footinch before
  // its screen. A record to carry on is read first, so it must be there.
  const int flags =
      (resume ? O_RDWR : O_WRONLY | O_CREAT) | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    const bool named = ::stat(path.c_str(), &info) == 0;
    opened.refusal =
        cannot + (named && !S_ISREG(info.st_mode) && !isDevNull(info) ? noRegularFile(info, -1)
                                                                      : std::strerror(error));
    return opened;
  }
  auto file = std::make_unique<FileOnDisk>(fd, path);

  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    opened.refusal = cannot + std::strerror(errno);
    return opened;
  }
  if (isDevNull(info)) {
    // A deliberate no-record: nothing locked, nothing written, nothing lost;
    // and no session there to carry on.
    if (resume) opened.refusal = cannot + readLastSession({}).refusal;
    return opened;
  }
  if (!S_ISREG(info.st_mode)) {
    opened.refusal = cannot + noRegularFile(info, fd);
    return opened;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    opened.refusal = errno == EWOULDBLOCK
                         ? path + " is being recorded by another footinch"
                         : "cannot lock the tape " + path + ": " + std::strerror(errno);
    return opened;
  }

  int error = 0;
  const long long size = file->size(error);
  if (size < 0) {
    opened.refusal = cannot + std::strerror(error);
    return opened;
  }
  TapeRecord::Start start;
  start.holdsLines = size > 0;
  if (resume) {
    std::string text;
    if (!readWhole(fd, text, error)) {
      opened.refusal = cannot + std::strerror(error);
      return opened;
    }
    LastSession session = readLastSession(text);
    if (!session.refusal.empty()) {
      opened.refusal = cannot + session.refusal;
      return opened;
    }
    start.endsInsideALine = !text.ends_with('\n');
    start.carriesOn = true;
    start.total = session.total;
    opened.resumed = std::move(session.entries);
  } else if (start.holdsLines) {
    start.endsInsideALine = endsInsideALine(path, size);
  }
  opened.record = std::make_unique<TapeRecord>(std::move(file), clock, path, start);
  return opened;
}

TapeRecord::TapeRecord(std::unique_ptr<RecordFile> file, const Clock& clock, std::string name,
                       Start start)
    : file_(std::move(file)),
      clock_(clock),
      name_(std::move(name)),
      start_(start),
      total_(start.carriesOn ? start.total : 0),
      lineOpen_(start.endsInsideALine) {}

// A session appended after lines already in the file starts a new tape, so
// that the file read as a list totals each session from 0, as it was shown.
void TapeRecord::startSession() {
  if (!start_.carriesOn) startTape(start_.holdsLines);
}

void TapeRecord::startTape(bool afterATape) {
  std::string text = afterATape ? "C\n" : "";
  total_ = 0;
  text += sessionHeader(clock_.localTime());
  if (append(std::move(text))) return;
  ++otherLinesLost_;
}

void TapeRecord::entryConfirmed(std::string_view written, double entry) {
  // The figures the machine computed for the keys, never a re-reading of them.
  total_ += entry;
  std::string text;
  appendTapeText(text, written, entry, total_, {});
  if (append(std::move(text))) return;
  ++entriesLost_;
}

void TapeRecord::tapeRestarted() { startTape(true); }

bool TapeRecord::append(std::string text) {
  // After a line left without its line end, end it first, so that the next
  // entry stands on a line of its own.
  if (lineOpen_) text.insert(text.begin(), '\n');
  int error = 0;
  // The lock keeps other footinches off, so the file ends here when the
  // write begins.
  const long long before = file_->size(error);
  std::size_t done = 0;
  while (done < text.size()) {
    const long n = file_->append(std::string_view(text).substr(done), error);
    if (n < 0 && error == EINTR) continue;
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    reason_ = n < 0 ? std::strerror(error) : "a write took no bytes";
    // A part of a line would read back as another dimension (123456 of
    // 1234567'): it goes, and the file is as it was.
    if (done > 0 && (before < 0 || file_->cutTo(before) != 0)) {
      tornLineLeft_ = true;
      lineOpen_ = true;
    }
    return false;
  }
  lineOpen_ = false;
  return true;
}

std::string TapeRecord::shortfallReport() const {
  if (entriesLost_ == 0 && otherLinesLost_ == 0) return {};
  std::string what;
  if (entriesLost_ == 1) {
    what = "1 entry was not recorded";
  } else if (entriesLost_ > 1) {
    what = std::to_string(entriesLost_) + " entries were not recorded";
  } else {
    what = "every entry was recorded, but not every comment line";
  }
  std::string report =
      "footinch: the tape " + name_ + " is incomplete: " + what + " (" + reason_ + ")";
  if (tornLineLeft_) report += "; a line cut short could not be taken off its end";
  return report + "\n";
}

std::string TapeRecord::reportAtTheEnd() {
  std::string report = shortfallReport();
  switch (file_->fate()) {
    case RecordFate::Kept:
      break;
    case RecordFate::Deleted:
      report +=
          "footinch: the tape " + name_ +
          " was deleted or replaced while footinch ran: the entries recorded in it are gone\n";
      break;
    case RecordFate::Moved:
      report += "footinch: " + name_ +
                " no longer names the tape footinch recorded: it was moved or replaced while "
                "footinch ran\n";
      break;
  }
  return report;
}

}  // namespace footinch
