// The tape record: every confirmed entry of a full-screen session appended to
// a file at once, one write an entry on a file opened for appending and locked
// against a second footinch, so that a killed program or a closed terminal
// loses no confirmed entry and two machines never mix their tapes.
//
// A write that stops short is cut back off the file, so that no torn line is
// left to read as another dimension; the entry counts as not recorded.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/tape_observer.h"

namespace footinch {

// What became of the record's file while it was written.
enum class RecordFate {
  Kept,
  Deleted,  // no name links to it any more (removed, or another file moved over it)
  Moved,    // it is linked elsewhere, its name naming another file or none
};

// The file a record writes to, as the record uses it: on disk, or in a test
// the bytes of a file that fails as the test asks.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Appends some of `bytes` at the file's end, as write(2) does on a file
  // opened for appending: how many were written, or -1 with errno's value in
  // `error`.
  virtual long append(std::string_view bytes, int& error) = 0;
  // The file's size now; -1 with errno's value in `error` when it is unknown.
  virtual long long size(int& error) = 0;
  // Cuts the file back to `size` bytes: 0, or errno's value.
  virtual int cutTo(long long size) = 0;
  virtual RecordFate fate() = 0;
};

// The local time of day, for a session's first line.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::tm localTime() const = 0;
};

// The system's clock, in the local time zone.
const Clock& systemClock();

class TapeRecord : public TapeObserver {
 public:
  // What the file held when it was opened.
  struct Start {
    bool holdsLines = false;       // it is not empty
    bool endsInsideALine = false;  // its last line has no line end
    bool carriesOn = false;        // its last session goes on (--resume)
    double total = 0;              // when carrying on: that session's running total
  };

  // `name` is the file's name as given, for the messages.
  TapeRecord(std::unique_ptr<RecordFile> file, const Clock& clock, std::string name, Start start);
  TapeRecord(const TapeRecord&) = delete;
  TapeRecord& operator=(const TapeRecord&) = delete;

  // Starts the session, once the machine can start: its first comment line,
  // after a C line in a file that already holds lines. A session carried on
  // gets no line: its entries follow the ones before them.
  void startSession();

  void entryConfirmed(std::string_view written, double entry) override;
  void tapeRestarted() override;

  // "footinch: the tape NAME is incomplete: ..." and a line end, when entries
  // or comment lines could not be written; else empty.
  std::string shortfallReport() const;
  // What to say once the terminal is given back: the shortfall report and
  // whether the file was deleted or its name now names another; empty when
  // all is well.
  std::string reportAtTheEnd();

 private:
  // Writes the comment line that starts a tape, after a C line when it
  // follows another tape.
  void startTape(bool afterATape);
  // Writes `text` whole, or nothing of it; false (and the reason kept) when
  // it cannot.
  bool append(std::string text);

  std::unique_ptr<RecordFile> file_;
  const Clock& clock_;
  std::string name_;
  Start start_;
  double total_ = 0;  // the running total of the tape being recorded, past the 38th entry too
  int entriesLost_ = 0;
  int otherLinesLost_ = 0;
  bool lineOpen_ = false;      // the file ends inside a line
  bool tornLineLeft_ = false;  // a write stopped short and could not be cut back
  std::string reason_;         // why the last write failed
};

// A record opened by name, before the terminal is touched.
struct OpenedRecord {
  std::unique_ptr<TapeRecord> record;  // none for /dev/null: a deliberate no-record
  std::vector<double> resumed;         // with --resume: the last session's entries
  std::string refusal;                 // why there is no record; empty when all is well
};

// Opens (or, unless resuming, creates, mode 0666 less the umask) the regular
// file `path` for appending, without blocking, and takes its lock. Refused for
// what is no regular file (a FIFO, a terminal, a directory), for a file
// another footinch records, and, when `resume`, for a file whose last session
// cannot be carried on.
OpenedRecord openTapeRecord(const std::string& path, bool resume, const Clock& clock);

}  // namespace footinch
