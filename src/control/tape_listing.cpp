#include "control/tape_listing.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/utf8.h"
#include "control/command_line.h"
#include "control/csv.h"
#include "dimension/parser.h"
#include "dimension/tape.h"
#include "dimension/tape_line.h"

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

// The character at text[i] as a complaint names it: 'x', or a control
// character by its number, or a byte that is no UTF-8 by its value.
std::string nameOfCharacter(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  char name[32];
  if (byte >= 0x80) {
    std::size_t next = i;
    if (const std::optional<char32_t> c = decodeUtf8At(text, next); c && *c >= 0xA0) {
      std::snprintf(name, sizeof name, " (U+%04X)", static_cast<unsigned>(*c));
      std::string named = "'";
      named.append(text.substr(i, next - i)).append("'").append(name);
      return named;
    }
    std::snprintf(name, sizeof name, "the byte 0x%02X", byte);
    return name;
  }
  if (byte < 0x20 || byte == 0x7F) {
    std::snprintf(name, sizeof name, "the control character %u", byte);
    return name;
  }
  return std::string{'\'', static_cast<char>(byte), '\''};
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

  std::string dimension;
  dimension.reserve(result.written.size());
  for (const char c : result.written)
    if (!isBlank(c)) dimension += c;
  if (dimension == "C" || dimension == "c") {
    result.kind = ListLine::Kind::Restart;
    return result;
  }
  for (std::size_t i = 0; i < result.written.size(); ++i) {
    const char c = result.written[i];
    if (isBlank(c) || isDimensionCharacter(c)) continue;
    result.kind = ListLine::Kind::Bad;
    result.complaint = nameOfCharacter(result.written, i) + " is no part of a dimension";
    return result;
  }

  const DimensionParts parts = parseDimension(dimension);
  if (!parts.hasEntry) return result;  // nothing but minus signs, or nothing at all
  result.entry = entryValue(parts);
  if (!std::isfinite(result.entry)) {
    result.kind = ListLine::Kind::Bad;
    result.complaint = "a number too large to hold";
    return result;
  }
  result.kind = ListLine::Kind::Entry;
  if (result.hasFigures) {
    std::string half;
    appendEntryHalf(half, result.entry);
    result.figuresMatch = figures.starts_with(half);
  }
  return result;
}

void appendTapeText(std::string& out, std::string_view written, double entry, double total,
                    std::string_view comment) {
  const std::size_t start = out.size();
  out += written;
  if (out.size() - start < kWrittenColumns) out.resize(start + kWrittenColumns, ' ');
  out += kFigures;
  appendEntryHalf(out, entry);
  appendTotalHalf(out, total);
  if (!comment.empty()) out.append(kCommentMark).append(comment);
  out += '\n';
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
    appendTapeText(out, read.written, read.entry, total_, read.comment);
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
