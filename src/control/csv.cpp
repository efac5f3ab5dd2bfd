#include "control/csv.h"

#include <algorithm>

namespace footinch {

void appendCsvField(std::string& out, std::string_view field) {
  // One pass over the field's characters (a list of a million lines writes
  // six fields a row), then the text appended in runs between double quotes.
  const auto mustQuote = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(field.begin(), field.end(), mustQuote)) {
    out += field;
    return;
  }
  out += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quote = field.find('"', start);
    if (quote == std::string_view::npos) {
      out += field.substr(start);
      break;
    }
    out += field.substr(start, quote + 1 - start);
    out += '"';
    start = quote + 1;
  }
  out += '"';
}

void appendCsvRow(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += ',';
    first = false;
    appendCsvField(out, field);
  }
  out += "\r\n";
}

}  // namespace footinch
