// The tape record: every confirmed entry of a full-screen session appended to
// a file at once, one write(2) an entry on a file opened for appending, so
// that a killed program or a closed terminal loses no confirmed entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "control/tape_listing.h"
#include "control/tape_observer.h"

namespace footinch {

class TapeRecord : public TapeObserver {
 public:
  // Opens (or creates, mode 0666 less the umask) `path` for appending;
  // nullptr with the reason in `whyNot` when it cannot be opened.
  static std::unique_ptr<TapeRecord> open(const std::string& path, std::string& whyNot);

  // Writes the session's first comment line, once the machine can start; in
  // a file that already holds lines, a C line before it.
  void startSession();
  ~TapeRecord() override;
  TapeRecord(const TapeRecord&) = delete;
  TapeRecord& operator=(const TapeRecord&) = delete;

  void entryConfirmed(std::string_view written, double entry) override;
  void tapeRestarted() override;

  // Empty when every line was written; else what to say once the terminal
  // is given back (how many entries are missing, and why).
  std::string shortfall() const;

 private:
  TapeRecord(int fd, std::string path);
  // Notes whether the file already holds lines, and whether its last line
  // lacks a line end.
  void takeInWhatTheFileHolds();
  // Writes the comment line that starts a tape, after a C line when it
  // follows another tape.
  void startTape(bool afterATape);
  // Writes `text` whole; false (and the reason kept) when it cannot.
  bool append(std::string text);

  int fd_;
  std::string path_;
  double total_ = 0;  // the running total of the tape being recorded, past the 38th entry too
  int entriesLost_ = 0;
  int otherLinesLost_ = 0;
  bool lineOpen_ = false;      // the file ends inside a line (a write stopped short)
  bool followsLines_ = false;  // the file held lines before this session
  int lastError_ = 0;
};

}  // namespace footinch
