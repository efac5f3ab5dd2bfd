#include "dimension/written_length.h"

#include <cmath>

#include "dimension/parser.h"
#include "dimension/tape.h"

namespace footinch {

// For now the machine's notation alone, blanks skipped.
WrittenLength readWrittenLength(std::string_view text) {
  WrittenLength result;
  std::string dimension;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (!isDimensionCharacter(c)) {
      result.kind = WrittenLength::Kind::Refused;
      result.column = i + 1;
      result.complaint = std::string("'") + c + "' is no part of a dimension";
      return result;
    }
    dimension += c;
  }
  const DimensionParts parts = parseDimension(dimension);
  if (!parts.hasEntry) return result;
  result.entry = entryValue(parts);
  if (!std::isfinite(result.entry)) {
    result.kind = WrittenLength::Kind::Refused;
    result.complaint = "a number too large to hold";
    return result;
  }
  result.kind = WrittenLength::Kind::Length;
  result.notation = dimension;
  return result;
}

}  // namespace footinch
