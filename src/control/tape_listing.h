// Adding up a list: each line of a list (or each argument) read as a length
// as people write it, added by the machine's own tape arithmetic, and the
// tape written out as text lines or CSV rows. The same text lines make the
// tape record of a full-screen session.
//
// A text line is the dimension as written, padded to 20 columns, "#= ", the
// 33 columns of the tape line as the screen shows it, and "  # " and the
// comment when there is one. Read back, the figures after "#=" tell which
// reading made them, so the output is itself a valid list.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace footinch {

// What one line of a list holds.
struct ListLine {
  enum class Kind {
    NoEntry,  // empty, minus signs only, or a comment only: copied as it is
    Entry,
    Restart,  // C or c alone: the totals begin again from 0
    Bad,      // no reading, or two: refused
  };
  Kind kind = Kind::NoEntry;
  std::string_view written;  // the dimension as written, without blanks at its ends
  std::string_view comment;  // the comment's text without blanks at its ends; empty when none
  double entry = 0;          // for Entry: the value the machine's tape stores
  // footinch's own line: it carries "#=" and the tape line's figures. Where
  // the machine's reading of its dimension characters and the written
  // reading differ, the one whose tape line the figures show is taken; where
  // neither is (the line was edited), the line is read as hand-written.
  bool hasFigures = false;
  // For Entry with figures: the entry half of the figures is the tape line of
  // `entry` (so the figures were made from this reading of the line).
  bool figuresMatch = false;
  // For Entry with figuresMatch: the entry half of the figures, which is the
  // tape line's entry half of `entry` as text, so that it is not made again.
  std::string_view entryHalf;
  // For Bad: "column N: " and what is wrong, naming the character, or both
  // readings and how to write the one meant.
  std::string complaint;
};

ListLine readListLine(std::string_view line);

// The text line of an entry, with its line end.
void appendTapeText(std::string& out, std::string_view written, double entry, double total,
                    std::string_view comment);

// The comment line that starts a session's tape record, with its line end:
// "# footinch X.Y.Z, tape of YYYY-MM-DD HH:MM".
std::string sessionHeader(const std::tm& localTime);
// Whether `line` is such a session's first line, of any version of footinch.
bool isSessionHeader(std::string_view line);

// A list being added up, line by line, into text or CSV: every line, or
// (with --total) only each tape's total.
//
// CSV rows: one for each entry, one for each C line and one for each line
// that holds only a comment (its text in the comment field), so that a cut
// list's section names survive. With --total, the text is the TOTAL half of
// each tape's last line without its leading blanks, and the CSV the row of
// each tape's last entry; a tape without entries gives nothing.
class ListAdder {
 public:
  enum class Format { Text, Csv };
  enum class Shows { EveryLine, TapeTotals };
  explicit ListAdder(Format format, Shows shows = Shows::EveryLine)
      : format_(format), shows_(shows) {}

  // The CSV header row; nothing for text.
  void begin(std::string& out) const;
  // Adds one line (without its line end) and appends what it gives to `out`.
  // For a bad line, returns false with what is wrong in `complaint`.
  bool add(std::string_view line, std::string& out, std::string& complaint);
  // The end of the list: with --total, the last tape's total.
  void end(std::string& out);

 private:
  void appendCsvEntry(std::string& out, std::string_view written, double entry,
                      std::string_view comment);
  // With --total: the tape that ends here, when it had entries.
  void endTape(std::string& out);

  Format format_;
  Shows shows_;
  double total_ = 0;
  std::string halves_;  // a CSV row's two tape halves, kept from row to row
  // With --total: the tape's last entry, kept until the tape ends.
  bool tapeHasEntries_ = false;
  double lastEntry_ = 0;
  std::string lastWritten_, lastComment_;
};

}  // namespace footinch
