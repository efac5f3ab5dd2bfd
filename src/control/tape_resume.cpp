#include "control/tape_resume.h"

#include "control/tape_listing.h"
#include "dimension/tape_line.h"

namespace footinch {
namespace {

// The lines of `text`, without their line ends; a last line without one
// counts too.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == text.npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text).append(1, '"');
  return out;
}

}  // namespace

LastSession readLastSession(std::string_view record) {
  const std::vector<std::string_view> lines = linesOf(record);
  // The session's lines follow its header, the last in the file.
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (isSessionHeader(lines[i])) start = i + 1;

  LastSession session;
  if (start == 0) {
    session.refusal = "it holds no session of footinch's (no line \"# footinch ..., tape of ...\")";
    return session;
  }
  for (std::size_t i = start; i < lines.size(); ++i) {
    const ListLine read = readListLine(lines[i]);
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    switch (read.kind) {
      case ListLine::Kind::NoEntry:
        if (!read.hasFigures) continue;  // a blank line or a comment
        session.refusal = where + "figures without a dimension";
        return session;
      case ListLine::Kind::Restart:  // read as a list reads it: the tape begins again
        session.entries.clear();
        session.total = 0;
        continue;
      case ListLine::Kind::Bad:
        session.refusal = where + read.complaint;
        return session;
      case ListLine::Kind::Entry:
        break;
    }
    if (!read.hasFigures) {
      session.refusal = where + quoted(read.written) +
                        " has no \"#=\" figures: it is no line footinch wrote whole";
      return session;
    }
    if (!read.figuresMatch) {
      session.refusal = where + "the figures are not those of " + quoted(read.written);
      return session;
    }
    session.entries.push_back(read.entry);
    session.total += read.entry;
    // The total shown must be the one the session reaches here: else a line
    // was taken out, added or edited, and the tape carried on would not be
    // the one the screen showed.
    std::string figures;
    appendEntryHalf(figures, read.entry);
    appendTotalHalf(figures, session.total);
    if (lines[i].find(figures) == std::string_view::npos) {
      session.refusal = where + "its total is not the running total of the lines before it";
      return session;
    }
  }
  return session;
}

}  // namespace footinch
