#include "control/tape_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "control/command_line.h"
#include "control/csv.h"
#include "dimension/parser.h"
#include "dimension/tape.h"
#include "dimension/tape_line.h"
#include "dimension/written_length.h"

namespace footinch {
namespace {

// The dimension as written takes at least this many columns before "#= ".
constexpr std::size_t kWrittenColumns = 20;
constexpr std::string_view kFigures = "#= ";
constexpr std::string_view kCommentMark = "  # ";
// A session's first line: "# footinch X.Y.Z, tape of YYYY-MM-DD HH:MM".
constexpr std::string_view kHeaderStart = "# ";
constexpr std::string_view kHeaderTapeOf = ", tape of ";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The dimension characters of `text`, the others left out: what the
// machine's input line holds after the same keys.
std::string dimensionCharacters(std::string_view text) {
  std::string kept;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && isDimensionCharacter(text[run])) ++run;
    kept.append(text.substr(i, run - i));
    while (run < text.size() && !isDimensionCharacter(text[run])) ++run;
    i = run;
  }
  return kept;
}

// The width of a text in columns: a character a column, whatever its bytes.
std::size_t columnsOf(std::string_view text) {
  std::size_t continuations = 0;
  for (const char c : text) continuations += (static_cast<unsigned char>(c) >> 6) == 2;
  return text.size() - continuations;
}

// The shortest decimal text that reads back to `value`, in `text`.
std::string_view shortestDecimal(double value, std::array<char, 32>& text) {
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

// A half of the tape line without the blanks it starts with.
std::string_view withoutLeadingBlanks(std::string_view half) {
  while (!half.empty() && half.front() == ' ') half.remove_prefix(1);
  return half;
}

}  // namespace

ListLine readListLine(std::string_view line) {
  ListLine result;
  std::string_view figures;
  std::string_view body = line;
  const std::size_t mark = line.find('#');
  if (mark != line.npos) {
    body = line.substr(0, mark);
    std::string_view rest = line.substr(mark + 1);
    if (rest.starts_with('=')) {
      // footinch's own figures, up to the comment that may follow them.
      result.hasFigures = true;
      const std::size_t comment = rest.find('#');
      figures = rest.substr(1, comment == rest.npos ? rest.npos : comment - 1);
      if (figures.starts_with(' ')) figures.remove_prefix(1);
      rest = comment == rest.npos ? std::string_view{} : rest.substr(comment + 1);
    }
    result.comment = trimmed(rest);
  }
  result.written = trimmed(body);
  if (result.written == "C" || result.written == "c") {
    result.kind = ListLine::Kind::Restart;
    return result;
  }

  WrittenLength written = readWrittenLength(body);
  const auto take = [&](double entry) {
    result.kind = ListLine::Kind::Entry;
    result.entry = entry;
  };
  if (result.hasFigures) {
    // footinch's own line: its figures tell which reading made them, the
    // machine's (a record of keys typed, 5'-9 or 1'2'3) or the written one (a
    // list's output, 5'-9"). A line whose figures neither gives was edited,
    // and is read as written.
    // The half last compared, kept: once it is the entry's, the line is
    // written with it.
    std::string half;
    const auto figuresAre = [&](double entry) {
      half.clear();
      appendEntryHalf(half, entry);
      return figures.starts_with(half);
    };
    const bool readsAsWritten = written.kind == WrittenLength::Kind::Length;
    std::optional<double> machine;
    if (readsAsWritten && written.machineNotation) {
      machine = written.entry;
    } else if (const DimensionParts parts = parseDimension(dimensionCharacters(result.written));
               parts.hasEntry && std::isfinite(entryValue(parts))) {
      machine = entryValue(parts);
    }
    const bool same = readsAsWritten && machine && *machine == written.entry &&
                      std::signbit(*machine) == std::signbit(written.entry);
    if (readsAsWritten && (same || figuresAre(written.entry))) {
      take(written.entry);
      result.figuresMatch = same ? figuresAre(written.entry) : true;
      if (result.figuresMatch) result.entryHalf = figures.substr(0, half.size());
      return result;
    }
    if (machine && figuresAre(*machine)) {
      take(*machine);
      result.figuresMatch = true;
      result.entryHalf = figures.substr(0, half.size());
      return result;
    }
  }
  switch (written.kind) {
    case WrittenLength::Kind::Nothing:
      break;
    case WrittenLength::Kind::Length:
      take(written.entry);
      break;
    case WrittenLength::Kind::Refused:
      result.kind = ListLine::Kind::Bad;
      result.complaint = written.column == 0 ? std::move(written.complaint)
                                             : "column " + std::to_string(written.column) + ": " +
                                                   written.complaint;
      break;
  }
  return result;
}

namespace {

// The text line of an entry, with its line end; the entry half made from
// `entry`, or, when given, `entryHalf` as it stands.
void appendTextLine(std::string& out, std::string_view written, double entry,
                    std::string_view entryHalf, double total, std::string_view comment) {
  // The common line, a short written form and two halves of whole
  // sixteenths, is made in one piece and appended at once.
  constexpr std::size_t kShortWritten = 64;
  if (written.size() <= kShortWritten && entryHalf.size() <= kQuickHalfSize) {
    char line[kShortWritten + kWrittenColumns + kFigures.size() + 2 * kQuickHalfSize + 1];
    std::memcpy(line, written.data(), written.size());
    char* o = line + written.size();
    // The padding, stored as a whole and taken as far as it is needed.
    std::memset(o, ' ', kWrittenColumns);
    const std::size_t columns = columnsOf(written);
    if (columns < kWrittenColumns) o += kWrittenColumns - columns;
    o = std::copy(kFigures.begin(), kFigures.end(), o);
    if (entryHalf.empty()) {
      o = writeEntryHalfQuickly(o, entry);
    } else {
      o = std::copy(entryHalf.begin(), entryHalf.end(), o);
    }
    if (o != nullptr) o = writeTotalHalfQuickly(o, total);
    if (o != nullptr) {
      if (comment.empty()) *o++ = '\n';
      out.append(line, static_cast<std::size_t>(o - line));
      if (!comment.empty()) out.append(kCommentMark).append(comment).append("\n");
      return;
    }
  }
  out += written;
  const std::size_t columns = columnsOf(written);
  if (columns < kWrittenColumns) out.append(kWrittenColumns - columns, ' ');
  out += kFigures;
  if (entryHalf.empty()) {
    appendEntryHalf(out, entry);
  } else {
    out += entryHalf;
  }
  appendTotalHalf(out, total);
  if (!comment.empty()) out.append(kCommentMark).append(comment);
  out += '\n';
}

}  // namespace

void appendTapeText(std::string& out, std::string_view written, double entry, double total,
                    std::string_view comment) {
  appendTextLine(out, written, entry, {}, total, comment);
}

std::string sessionHeader(const std::tm& localTime) {
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &localTime);
  std::string header(kHeaderStart);
  header.append(versionText()).append(kHeaderTapeOf).append(when).append("\n");
  return header;
}

bool isSessionHeader(std::string_view line) {
  // The program's name as the version text gives it, whatever its version.
  const std::string version = versionText();
  const std::string_view name = std::string_view(version).substr(0, version.find(' ') + 1);
  if (!line.starts_with(kHeaderStart)) return false;
  line.remove_prefix(kHeaderStart.size());
  return line.starts_with(name) && line.find(kHeaderTapeOf) != line.npos;
}

void ListAdder::begin(std::string& out) const {
  if (format_ == Format::Csv)
    appendCsvRow(out, {"input", "entry_inches", "total_inches", "entry", "total", "comment"});
}

bool ListAdder::add(std::string_view line, std::string& out, std::string& complaint) {
  if (format_ == Format::Text && shows_ == Shows::EveryLine) {
    // Most lines are a length in the machine's notation and nothing else (a
    // comment's "#" ends that reading): read in one pass and written at once.
    PlainLength plain;
    if (readPlainLength(line, plain)) {
      total_ += plain.entry;
      appendTapeText(out, plain.written, plain.entry, total_, {});
      return true;
    }
  }
  ListLine read = readListLine(line);
  const bool text = format_ == Format::Text;
  const bool everyLine = shows_ == Shows::EveryLine;
  switch (read.kind) {
    case ListLine::Kind::NoEntry:
    case ListLine::Kind::Bad:
      if (everyLine && text) {
        out.append(line).append("\n");
      } else if (everyLine && read.kind == ListLine::Kind::NoEntry && !read.comment.empty()) {
        appendCsvRow(out, {"", "", "", "", "", read.comment});
      }
      if (read.kind == ListLine::Kind::NoEntry) return true;
      complaint = std::move(read.complaint);
      return false;
    case ListLine::Kind::Restart:
      if (!everyLine) {
        endTape(out);
      } else if (text) {
        out.append(line).append("\n");
      } else {
        appendCsvRow(out, {"C", "", "", "", "", read.comment});
      }
      total_ = 0;
      return true;
    case ListLine::Kind::Entry:
      break;
  }
  total_ += read.entry;
  if (!everyLine) {
    tapeHasEntries_ = true;
    lastEntry_ = read.entry;
    lastWritten_.assign(read.written);
    lastComment_.assign(read.comment);
  } else if (text) {
    // An own line's entry half is the one its figures show, made already.
    appendTextLine(out, read.written, read.entry, read.entryHalf, total_, read.comment);
  } else {
    appendCsvEntry(out, read.written, read.entry, read.comment);
  }
  return true;
}

void ListAdder::end(std::string& out) {
  if (shows_ == Shows::TapeTotals) endTape(out);
}

void ListAdder::endTape(std::string& out) {
  if (!tapeHasEntries_) return;
  tapeHasEntries_ = false;
  if (format_ == Format::Csv) {
    appendCsvEntry(out, lastWritten_, lastEntry_, lastComment_);
    return;
  }
  halves_.clear();
  appendTotalHalf(halves_, total_);
  out.append(withoutLeadingBlanks(halves_)).append("\n");
}

void ListAdder::appendCsvEntry(std::string& out, std::string_view written, double entry,
                               std::string_view comment) {
  // The fields are made in buffers kept from row to row: a list of a million
  // lines would otherwise allocate four strings a row.
  std::array<char, 32> entryInches, totalInches;
  halves_.clear();
  appendEntryHalf(halves_, entry);
  const std::size_t entryEnd = halves_.size();
  appendTotalHalf(halves_, total_);
  const std::string_view halves = halves_;
  appendCsvRow(out,
               {written, shortestDecimal(entry, entryInches), shortestDecimal(total_, totalInches),
                withoutLeadingBlanks(halves.substr(0, entryEnd)),
                withoutLeadingBlanks(halves.substr(entryEnd)), comment});
}

}  // namespace footinch
